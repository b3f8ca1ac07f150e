/*
 * Walks one format string by recursive descent: parse() goes from edge to view to edge, while the
 * smaller methods consume their piece at the shared m_position. A connection is read before the
 * view that follows it, so parse() holds its predicates until both ends are known; sizes in
 * parentheses become constraints at once. Failures are recorded in m_error and passed up as an
 * empty optional. parse() does not clear the error or constraints first, so each string needs its
 * own parser.
 */
#include "layout/VisualFormatParser.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr CGFloat kStandardSpacing = 8;
constexpr CGFloat kStandardEdgeSpacing = 20;

} // namespace

// Keeps references to metrics and views, so both maps must outlive the call to parse().
VisualFormatParser::VisualFormatParser(std::string format, NSLayoutFormatOptions options,
    const std::map<std::string, CGFloat>& metrics, const std::map<std::string, LayoutItem*>& views)
    : m_format(std::move(format))
    , m_options(options)
    , m_metrics(metrics)
    , m_views(views)
{
}

std::nullopt_t VisualFormatParser::fail(const std::string& message)
{
    // The first message wins, as the innermost method knows the cause. For "[a]-foo-[b]" with no
    // metric foo, constantOrMetric() reports the unknown metric and the later "Expected a spacing"
    // is ignored.
    if (m_error.empty())
        m_error = message + " at position " + std::to_string(m_position) + " of \"" + m_format + "\"";
    return std::nullopt;
}

bool VisualFormatParser::consume(char c)
{
    if (peek() != c)
        return false;
    ++m_position;
    return true;
}

std::optional<std::string> VisualFormatParser::identifier()
{
    std::size_t start = m_position;
    if (!std::isalpha(static_cast<unsigned char>(peek())) && peek() != '_')
        return std::nullopt;
    while (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')
        ++m_position;
    return m_format.substr(start, m_position - start);
}

std::optional<CGFloat> VisualFormatParser::number()
{
    std::size_t start = m_position;
    while (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.')
        ++m_position;
    if (start == m_position)
        return std::nullopt;
    // strtod sees only the digits and dots, so it can't read on into an exponent. It must use them
    // all: for "1.2.3" it stops after 1.2, and the position goes back as if nothing had been read.
    std::string text = m_format.substr(start, m_position - start);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) {
        m_position = start;
        return std::nullopt;
    }
    return value;
}

// Empty without an error when neither a number nor a name is here; the caller then reports what it
// expected.
std::optional<CGFloat> VisualFormatParser::constantOrMetric()
{
    if (auto value = number())
        return value;
    std::size_t start = m_position;
    if (auto name = identifier()) {
        auto metric = m_metrics.find(*name);
        if (metric != m_metrics.end())
            return metric->second;
        m_position = start;
        return fail("Unknown metric \"" + *name + "\"");
    }
    return std::nullopt;
}

// The relation is optional and defaults to Equal, so "40" means the same as "==40".
std::optional<VisualFormatParser::Predicate> VisualFormatParser::predicate(bool allowViews)
{
    Predicate result;
    if (consume('=')) {
        if (!consume('='))
            return fail("Expected \"==\"");
    } else if (consume('<')) {
        if (!consume('='))
            return fail("Expected \"<=\"");
        result.relation = NSLayoutRelation::LessThanOrEqual;
    } else if (consume('>')) {
        if (!consume('='))
            return fail("Expected \">=\"");
        result.relation = NSLayoutRelation::GreaterThanOrEqual;
    }
    std::size_t start = m_position;
    if (auto value = number()) {
        result.constant = *value;
    } else if (auto name = identifier()) {
        // Metrics are looked up before views, so a name in both gives the metric's number. In a
        // spacing allowViews is false, and a view's name fails as unknown.
        if (auto metric = m_metrics.find(*name); metric != m_metrics.end()) {
            result.constant = metric->second;
        } else if (auto view = m_views.find(*name); allowViews && view != m_views.end() && view->second) {
            result.view = view->second;
        } else {
            m_position = start;
            return fail("Unknown name \"" + *name + "\"");
        }
    } else {
        return fail("Expected a number, metric or view");
    }
    if (consume('@')) {
        auto priority = constantOrMetric();
        if (!priority)
            return fail("Expected a priority");
        result.priority = static_cast<UILayoutPriority>(*priority);
    }
    return result;
}

std::optional<VisualFormatParser::Predicates> VisualFormatParser::predicateList(bool allowViews)
{
    Predicates result;
    // Without parentheses only one number or metric is taken, as in "-8-". A relation, priority or
    // list needs them: "(>=8,<=20)" gives two predicates that both apply.
    if (!consume('(')) {
        auto single = constantOrMetric();
        if (!single)
            return fail("Expected a spacing");
        result.push_back({ NSLayoutRelation::Equal, *single, nullptr, UILayoutPriorityRequired });
        return result;
    }
    do {
        auto one = predicate(allowViews);
        if (!one)
            return std::nullopt;
        result.push_back(*one);
    } while (consume(','));
    if (!consume(')'))
        return fail("Expected \")\"");
    return result;
}

std::optional<VisualFormatParser::Predicates> VisualFormatParser::connection(bool fromEdge)
{
    // No hyphen means the neighbours touch: one default Predicate, Equal with constant 0, rather
    // than an empty list, so that a constraint is still made.
    if (!consume('-'))
        return Predicates { Predicate {} };
    // A view or edge right after the hyphen means standard spacing: "[a]-[b]" gives 8, while
    // "|-[a]" (through fromEdge) and "[a]-|" (through the next character) give 20.
    if (peek() == '[' || peek() == '|') {
        bool edge = fromEdge || peek() == '|';
        return Predicates { Predicate { NSLayoutRelation::Equal, edge ? kStandardEdgeSpacing : kStandardSpacing } };
    }
    auto predicates = predicateList(false);
    if (!predicates)
        return std::nullopt;
    if (!consume('-'))
        return fail("Expected \"-\" after a spacing");
    return predicates;
}

std::optional<LayoutItem*> VisualFormatParser::view()
{
    if (!consume('['))
        return fail("Expected \"[\"");
    std::size_t start = m_position;
    auto name = identifier();
    auto found = name ? m_views.find(*name) : m_views.end();
    if (found == m_views.end() || !found->second) {
        m_position = start;
        return fail("Unknown view");
    }
    LayoutItem* item = found->second;
    if (peek() == '(') {
        auto predicates = predicateList(true);
        if (!predicates)
            return std::nullopt;
        NSLayoutAttribute size = m_vertical ? NSLayoutAttribute::Height : NSLayoutAttribute::Width;
        // "[b(==a)]" ties b's width, or its height in a vertical format, to a's; "[b(40)]" has no
        // second item and uses the constant alone.
        for (const Predicate& p : *predicates) {
            if (p.view)
                add(item, size, p.view, size, p);
            else
                add(item, size, nullptr, NSLayoutAttribute::NotAnAttribute, p);
        }
    }
    if (!consume(']'))
        return fail("Expected \"]\"");
    return item;
}

// Relates attributeA of a to attributeB of b times 1 plus the constant. Callers here ignore the
// result, because a failure also stays in m_error, which parse() checks before returning.
bool VisualFormatParser::add(LayoutItem* a, NSLayoutAttribute attributeA, LayoutItem* b, NSLayoutAttribute attributeB,
    const Predicate& predicate)
{
    auto constraint = NSLayoutConstraint::constraintWithItem(a, attributeA, predicate.relation, b, attributeB, 1, predicate.constant);
    if (!constraint) {
        fail("Invalid constraint");
        return false;
    }
    constraint->setPriority(predicate.priority);
    m_constraints.push_back(std::move(constraint));
    return true;
}

std::optional<std::vector<std::shared_ptr<NSLayoutConstraint>>> VisualFormatParser::parse()
{
    if (m_format.starts_with("V:")) {
        m_vertical = true;
        m_position = 2;
    } else if (m_format.starts_with("H:")) {
        m_position = 2;
    }
    NSLayoutAttribute leading = m_vertical ? NSLayoutAttribute::Top : NSLayoutAttribute::Leading;
    NSLayoutAttribute trailing = m_vertical ? NSLayoutAttribute::Bottom : NSLayoutAttribute::Trailing;

    std::optional<Predicates> pending; // the connection from the previous view or the edge
    bool fromEdge = consume('|');
    if (fromEdge && !(pending = connection(true)))
        return std::nullopt;
    std::vector<LayoutItem*> items;
    while (peek() == '[') {
        auto item = view();
        if (!item)
            return std::nullopt;
        LayoutItem* superitem = (*item)->layoutSuperitem();
        if (items.empty() && fromEdge) {
            if (!superitem)
                return fail("The edge \"|\" needs a superview");
            for (const Predicate& p : *pending)
                add(*item, leading, superitem, leading, p);
        } else if (!items.empty()) {
            // The later view is the first item, so a positive constant is a gap: "[a]-8-[b]" gives
            // b.leading = a.trailing + 8.
            for (const Predicate& p : *pending)
                add(*item, leading, items.back(), trailing, p);
        }
        items.push_back(*item);
        if (!(pending = connection(false)))
            return std::nullopt;
        if (consume('|')) {
            if (!superitem)
                return fail("The edge \"|\" needs a superview");
            // Here the superview is the first item, again to make the constant a gap: "[a]-|"
            // gives superitem.trailing = a.trailing + 20.
            for (const Predicate& p : *pending)
                add(superitem, trailing, *item, trailing, p);
            break;
        }
    }
    if (items.empty())
        return fail("Expected a view");
    if (!atEnd())
        return fail("Unexpected text");

    // Each alignment option is the bit numbered by its attribute, so the loop relies on the enum's
    // order from Left to CenterY. Later views are aligned with the first one; a single view gets
    // no such constraint.
    for (int attribute = static_cast<int>(NSLayoutAttribute::Left); attribute <= static_cast<int>(NSLayoutAttribute::CenterY); ++attribute) {
        if (!(m_options & (1u << attribute)))
            continue;
        for (std::size_t i = 1; i < items.size(); ++i)
            add(items[i], static_cast<NSLayoutAttribute>(attribute), items[0], static_cast<NSLayoutAttribute>(attribute), Predicate {});
    }
    // Catches failed add() calls, whose results the loops above drop.
    if (!m_error.empty())
        return std::nullopt;
    return std::move(m_constraints);
}
