#pragma once

#include "layout/NSLayoutConstraint.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads the visual format language ("H:|-[a]-8-[b(==a)]-|", "V:|[a][b(40)]|") into
// constraints, which are returned inactive. Standard spacing is 8 between views and 20 to
// the superview's edges.
class VisualFormatParser {
public:
    VisualFormatParser(std::string format, NSLayoutFormatOptions options, const std::map<std::string, CGFloat>& metrics,
        const std::map<std::string, LayoutItem*>& views);

    // Empty, with error() saying where, for a format that does not parse.
    std::optional<std::vector<std::shared_ptr<NSLayoutConstraint>>> parse();
    const std::string& error() const { return m_error; }

private:
    struct Predicate {
        NSLayoutRelation relation { NSLayoutRelation::Equal };
        CGFloat constant { 0 };
        LayoutItem* view { nullptr };
        UILayoutPriority priority { UILayoutPriorityRequired };
    };
    using Predicates = std::vector<Predicate>;

    std::nullopt_t fail(const std::string& message);
    bool consume(char c);
    bool atEnd() const { return m_position >= m_format.size(); }
    char peek() const { return atEnd() ? '\0' : m_format[m_position]; }
    std::optional<std::string> identifier();
    std::optional<CGFloat> number();
    std::optional<CGFloat> constantOrMetric();
    // A connection after a view or edge: nothing (flush), "-" (standard) or "-predicates-".
    std::optional<Predicates> connection(bool fromEdge);
    std::optional<Predicates> predicateList(bool allowViews);
    std::optional<Predicate> predicate(bool allowViews);
    std::optional<LayoutItem*> view();
    bool add(LayoutItem* a, NSLayoutAttribute attributeA, LayoutItem* b, NSLayoutAttribute attributeB, const Predicate& predicate);

    std::string m_format;
    NSLayoutFormatOptions m_options;
    const std::map<std::string, CGFloat>& m_metrics;
    const std::map<std::string, LayoutItem*>& m_views;
    std::size_t m_position { 0 };
    bool m_vertical { false };
    std::string m_error;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_constraints;
};
