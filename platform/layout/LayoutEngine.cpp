/*
 * Turns a tree of layout items and their constraints into frames through an incremental simplex
 * solver. Each pass collects the tree, picks the items that take part, removes what belongs to
 * departed items and constraints, and then brings the solver up to date with the rest; frames are
 * written last. Records of items and constraints live between passes, so only differences reach
 * the solver. An item constraint that cannot be met is logged and left out, and is tried again
 * when a pass loosens something. Solver positions are in the root's coordinates, with a variable
 * each for left, top, width and height.
 */
#include "layout/LayoutEngine.h"

#include "layout/LayoutLog.h"

#include <algorithm>
#include <cmath>

namespace {

using Relation = SimplexSolver::Relation;

// Content that would be cut wins an even trade against a constraint of the same priority,
// whatever order the two came in.
constexpr double kCompressionStrength = 1.001;
using Term = SimplexSolver::Term;

bool isStrictDescendant(const LayoutItem* item, const LayoutItem* ancestor)
{
    for (const LayoutItem* above = item ? item->layoutSuperitem() : nullptr; above; above = above->layoutSuperitem()) {
        if (above == ancestor)
            return true;
    }
    return false;
}

// Solutions carry rounding noise; frames are kept on a fine grid so equal layouts compare equal.
CGFloat snap(double value)
{
    double snapped = std::round(value * 1e6) / 1e6;
    return snapped == 0 ? 0 : snapped;
}

Relation solverRelation(NSLayoutRelation relation)
{
    switch (relation) {
    case NSLayoutRelation::LessThanOrEqual: return Relation::LessThanOrEqual;
    case NSLayoutRelation::GreaterThanOrEqual: return Relation::GreaterThanOrEqual;
    case NSLayoutRelation::Equal: break;
    }
    return Relation::Equal;
}

void logBroken(const std::string& what)
{
    layoutLog("Unable to simultaneously satisfy constraints.\nWill attempt to recover by breaking constraint\n" + what);
}

} // namespace

// Shared by all engines, so a pass mark that one engine left on an item does not match another
// engine's pass.
std::uint64_t LayoutEngine::s_lastPass = 0;

void LayoutEngine::layout(LayoutItem& root)
{
    writeFrames(solve(root), root);
}

CGSize LayoutEngine::fittingSize(LayoutItem& item, CGSize target)
{
    // A fresh engine keeps the trial out of the solver that holds the item's real layout. The
    // target makes the root's size a weak wish instead of a required one, so the content can
    // override it; the size is read back without writing a frame.
    LayoutEngine engine;
    engine.m_fittingTarget = target;
    engine.solve(item);
    const ItemRecord& record = engine.m_items.at(item.layoutIdentifier());
    return { snap(engine.value(record, Width)), snap(engine.value(record, Height)) };
}

std::vector<LayoutItem*> LayoutEngine::solve(LayoutItem& root)
{
    // The number has to be set first: collect and participants mark items with it, and the records
    // are kept or dropped by comparing it.
    m_pass = ++s_lastPass;
    m_systemLoosened = false;
    Tree tree = collect(root);
    std::vector<LayoutItem*> items = participants(tree, root);
    std::vector<ConstraintRecord*> records = forgetDeparted(items, tree);

    // Parents come before children here, because syncFrame ties a child to variables its parent
    // must already have.
    for (LayoutItem* item : items) {
        ItemRecord& record = m_items.at(item->layoutIdentifier());
        // A variable of 0 stands for a record that forgetDeparted has just created.
        bool added = record.variables[0] == 0;
        if (added) {
            for (Variable& variable : record.variables)
                variable = m_solver.addVariable();
            record.lifetime = item->layoutLifetime();
        }
        record.item = item;
        record.superIdentifier = item == &root ? 0 : item->layoutSuperitem()->layoutIdentifier();
        syncFrame(record, root);
        syncIntrinsic(record, root, added || item->layoutPropertiesChanged());
        syncContent(record);
        // A fitting pass leaves the flag set, since the engine that does the real layout still has
        // to see the change.
        if (!m_fittingTarget)
            item->clearLayoutPropertiesChanged();
    }
    // Comes after the loop above because a constraint may mention two items, and both need their
    // variables by now. records[i] belongs to constraints[i].
    for (std::size_t i = 0; i < tree.constraints.size(); ++i)
        syncConstraint(tree.constraints[i], *records[i]);
    // Room for a broken constraint appears only when another one was removed or changed, so a pass
    // that merely added some skips the retry.
    if (m_systemLoosened)
        retryBrokenConstraints();
    // Wrapping text is measured at the width just solved; a new height can change widths
    // elsewhere, so measure again a couple of times at most.
    for (int round = 0; round < 3 && measureWrappingItems(items, root); ++round) {
    }
    return items;
}

LayoutEngine::Tree LayoutEngine::collect(LayoutItem& root) const
{
    Tree tree;
    std::vector<LayoutItem*> stack { &root };
    while (!stack.empty()) {
        LayoutItem* item = stack.back();
        stack.pop_back();
        tree.items.push_back(item);
        item->m_memberOfPass = m_pass;
        // One engine at the root serves the whole tree, so engines of items below it are dropped;
        // a fitting pass is temporary and leaves them.
        if (item != &root && !m_fittingTarget)
            item->discardLayoutEngine();
        // Pushing the children in reverse makes the stack yield them in order, each parent ahead
        // of its subtree.
        std::vector<LayoutItem*> children = item->layoutSubitems();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // Runs once every item is marked, since usable() has to recognise items from anywhere in the
    // tree.
    for (LayoutItem* item : tree.items) {
        for (const auto& constraint : item->constraints()) {
            if (usable(*constraint))
                tree.constraints.push_back(constraint);
        }
    }
    return tree;
}

bool LayoutEngine::usable(const NSLayoutConstraint& constraint) const
{
    if (!isMember(constraint.firstItem()))
        return false;
    return constraint.secondAttribute() == NSLayoutAttribute::NotAnAttribute || isMember(constraint.secondItem());
}

bool LayoutEngine::hasFixedFrame(const LayoutItem& item, const LayoutItem& root) const
{
    // The root's frame is given from outside in a layout pass, but is what a fitting pass has to
    // find.
    return &item == &root ? !m_fittingTarget : item.translatesAutoresizingMaskIntoConstraints();
}

std::vector<LayoutItem*> LayoutEngine::participants(const Tree& tree, LayoutItem& root) const
{
    // Marks the item and its chain of superitems up to the root, because each record refers to its
    // superitem's record. It stops at an item already marked, whose chain is marked as well.
    auto choose = [&](LayoutItem* item) {
        while (item && item->m_chosenInPass != m_pass) {
            item->m_chosenInPass = m_pass;
            if (item == &root)
                break;
            item = item->layoutSuperitem();
        }
    };
    for (const auto& constraint : tree.constraints) {
        choose(constraint->firstItem());
        choose(constraint->secondItem());
    }
    // Items whose frame is free take part even without a constraint, since their size may come
    // from their content.
    for (LayoutItem* item : tree.items) {
        if (!hasFixedFrame(*item, root))
            choose(item);
    }
    std::vector<LayoutItem*> items;
    for (LayoutItem* item : tree.items) {
        if (item->m_chosenInPass == m_pass)
            items.push_back(item);
    }
    return items;
}

std::vector<LayoutEngine::ConstraintRecord*> LayoutEngine::forgetDeparted(const std::vector<LayoutItem*>& items, const Tree& tree)
{
    // Removals go first, so that what replaces a departed constraint does not meet it.
    std::vector<ConstraintRecord*> records;
    records.reserve(tree.constraints.size());
    for (const auto& constraint : tree.constraints) {
        ConstraintRecord& record = m_constraints[constraint.get()];
        if (record.serial == 0)
            record.serial = ++m_lastSerial;
        record.pass = m_pass;
        // These pointers are held while other entries are erased below, so m_constraints needs a
        // container whose erase leaves other elements in place.
        records.push_back(&record);
    }
    std::vector<std::pair<std::uint64_t, const NSLayoutConstraint*>> departed;
    for (const auto& [constraint, record] : m_constraints) {
        if (record.pass != m_pass)
            departed.emplace_back(record.serial, constraint);
    }
    // Serials follow the order in which constraints were first met, so removal does not depend on
    // their addresses.
    std::sort(departed.begin(), departed.end());
    for (const auto& [serial, constraint] : departed) {
        auto it = m_constraints.find(constraint);
        if (it->second.id) {
            m_solver.removeConstraint(*it->second.id);
            m_systemLoosened = true;
        }
        m_broken.erase(serial);
        m_constraints.erase(it);
    }

    for (const LayoutItem* item : items)
        m_items[item->layoutIdentifier()].pass = m_pass;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->second.pass == m_pass) {
            ++it;
            continue;
        }
        // The constraints go before the variables they are written in.
        for (OwnConstraint& own : it->second.frame)
            removeOwnConstraint(own);
        for (OwnConstraint& own : it->second.intrinsic)
            removeOwnConstraint(own);
        for (OwnConstraint& own : it->second.contentStays)
            removeOwnConstraint(own);
        for (Variable variable : it->second.variables)
            m_solver.removeVariable(variable);
        if (it->second.content) {
            for (Variable variable : *it->second.content)
                m_solver.removeVariable(variable);
        }
        it = m_items.erase(it);
    }
    return records;
}

void LayoutEngine::syncFrame(ItemRecord& record, LayoutItem& root)
{
    const auto& v = record.variables;
    LayoutItem& item = *record.item;
    if (&item == &root) {
        record.frameTiedTo = 0;
        // With the root pinned at 0, 0 every solved position is an offset from the root's corner.
        setOwnConstraint(record.frame[Left], { { v[Left], 1 } }, 0, Relation::Equal, SimplexSolver::kRequired, "root position");
        setOwnConstraint(record.frame[Top], { { v[Top], 1 } }, 0, Relation::Equal, SimplexSolver::kRequired, "root position");
        CGSize size = m_fittingTarget ? *m_fittingTarget : item.layoutFrame().size;
        float priority = m_fittingTarget ? UILayoutPriorityFittingSizeLevel : SimplexSolver::kRequired;
        // Constraints are stated as terms plus constant compared with 0, so a width of 320 becomes
        // width - 320 = 0.
        setOwnConstraint(record.frame[Width], { { v[Width], 1 } }, -size.width, Relation::Equal, priority, "root size");
        setOwnConstraint(record.frame[Height], { { v[Height], 1 } }, -size.height, Relation::Equal, priority, "root size");
        return;
    }
    if (!item.translatesAutoresizingMaskIntoConstraints()) {
        for (OwnConstraint& own : record.frame)
            removeOwnConstraint(own);
        return;
    }
    // setOwnConstraint compares only constant and priority. An item moved to another superitem
    // with the same frame would keep its tie to the old one if the slots were not cleared here.
    if (record.frameTiedTo != record.superIdentifier) {
        for (OwnConstraint& own : record.frame)
            removeOwnConstraint(own);
        record.frameTiedTo = record.superIdentifier;
    }
    const auto& s = m_items.at(record.superIdentifier).variables;
    CGRect frame = item.layoutFrame();
    constexpr float kRequired = SimplexSolver::kRequired;
    setOwnConstraint(record.frame[Left], { { v[Left], 1 }, { s[Left], -1 } }, -frame.origin.x, Relation::Equal, kRequired, "autoresizing frame");
    setOwnConstraint(record.frame[Top], { { v[Top], 1 }, { s[Top], -1 } }, -frame.origin.y, Relation::Equal, kRequired, "autoresizing frame");
    setOwnConstraint(record.frame[Width], { { v[Width], 1 } }, -frame.size.width, Relation::Equal, kRequired, "autoresizing frame");
    setOwnConstraint(record.frame[Height], { { v[Height], 1 } }, -frame.size.height, Relation::Equal, kRequired, "autoresizing frame");
}

void LayoutEngine::syncIntrinsic(ItemRecord& record, LayoutItem& root, bool refresh)
{
    if (hasFixedFrame(*record.item, root)) {
        for (OwnConstraint& own : record.intrinsic)
            removeOwnConstraint(own);
        record.intrinsicSize = { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
        record.measuredWidth = -1;
        return;
    }
    if (!refresh)
        return;
    // Forgetting the measured width makes measureWrappingItems ask for the height again.
    record.measuredWidth = -1;
    applyIntrinsicSize(record, record.item->intrinsicContentSize());
}

void LayoutEngine::applyIntrinsicSize(ItemRecord& record, CGSize size)
{
    record.intrinsicSize = size;
    const LayoutItem& item = *record.item;
    struct Axis {
        Edge edge;
        CGFloat extent;
        UILayoutConstraintAxis axis;
        IntrinsicBound hugging, compression;
    };
    for (const Axis& a : { Axis { Width, size.width, UILayoutConstraintAxis::Horizontal, WidthHugging, WidthCompression },
             Axis { Height, size.height, UILayoutConstraintAxis::Vertical, HeightHugging, HeightCompression } }) {
        // A negative extent means no intrinsic size on this axis. Otherwise the extent is bounded
        // from both sides, each at its own priority: for 100, hugging asks for at most 100 and
        // compression resistance for at least 100.
        if (a.extent < 0) {
            removeOwnConstraint(record.intrinsic[a.hugging]);
            removeOwnConstraint(record.intrinsic[a.compression]);
            continue;
        }
        std::vector<Term> terms { { record.variables[a.edge], 1 } };
        setOwnConstraint(record.intrinsic[a.hugging], terms, -a.extent, Relation::LessThanOrEqual,
            item.contentHuggingPriorityForAxis(a.axis), "content hugging");
        setOwnConstraint(record.intrinsic[a.compression], terms, -a.extent, Relation::GreaterThanOrEqual,
            item.contentCompressionResistancePriorityForAxis(a.axis), "content compression resistance", kCompressionStrength);
    }
}

void LayoutEngine::syncContent(ItemRecord& record)
{
    std::optional<CGSize> size = record.item->layoutContentSize();
    if (!size) {
        for (OwnConstraint& own : record.contentStays)
            removeOwnConstraint(own);
        return;
    }
    // The variables are made once and kept, since constraints of items inside may be written in
    // them.
    if (!record.content)
        record.content = { m_solver.addVariable(), m_solver.addVariable() };
    // Weaker than anything a layout states: only what the constraints leave open stays.
    constexpr float kStay = 1;
    const auto& c = *record.content;
    setOwnConstraint(record.contentStays[0], { { c[0], 1 } }, -size->width, Relation::Equal, kStay, "content size");
    setOwnConstraint(record.contentStays[1], { { c[1], 1 } }, -size->height, Relation::Equal, kStay, "content size");
}

bool LayoutEngine::measureWrappingItems(const std::vector<LayoutItem*>& items, LayoutItem& root)
{
    bool changed = false;
    for (LayoutItem* item : items) {
        if (hasFixedFrame(*item, root))
            continue;
        ItemRecord& record = m_items.at(item->layoutIdentifier());
        CGFloat width = snap(value(record, Width));
        if (width == record.measuredWidth)
            continue;
        record.measuredWidth = width;
        CGFloat height = item->intrinsicHeightForWidth(width);
        if (height < 0 || height == record.intrinsicSize.height)
            continue;
        applyIntrinsicSize(record, { record.intrinsicSize.width, height });
        changed = true;
    }
    return changed;
}

void LayoutEngine::syncConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint, ConstraintRecord& record)
{
    // Positions are compared in the closest common ancestor's coordinates, which matters
    // only when a multiplier scales a position.
    LayoutItem* ancestor = nullptr;
    // Example: an ancestor at left 100 holds an item at left 10 within it. Twice that position is
    // 20 in the ancestor, or 120 from the root, while doubling the root position 110 would give
    // 220. With a multiplier of 1 the ancestor's origin cancels out.
    if (constraint->multiplier() != 1 && !NSLayoutConstraint::isSize(constraint->firstAttribute()))
        ancestor = LayoutItem::closestCommonAncestor(constraint->firstItem(), constraint->secondItem());
    std::uint64_t ancestorIdentifier = ancestor ? ancestor->layoutIdentifier() : 0;
    double constant = -constraint->constant();
    float priority = constraint->priority();

    bool added = !record.constraint;
    // Items, attributes, relation and multiplier are not compared, so they are taken to stay the
    // same for the life of a record.
    if (!added && record.priority == priority && record.ancestorIdentifier == ancestorIdentifier) {
        if (record.constant == constant)
            return;
        record.constant = constant;
        // A broken constraint with a new constant has no id and falls through to be added afresh.
        if (record.id) {
            m_systemLoosened = true;
            if (m_solver.changeConstant(*record.id, constant))
                return;
            m_solver.removeConstraint(*record.id);
            record.id.reset();
            setBroken(record, true);
            logBroken(constraint->description());
            return;
        }
    } else if (record.id) {
        m_solver.removeConstraint(*record.id);
        m_systemLoosened = true;
    }
    record.constraint = constraint;
    record.constant = constant;
    record.priority = priority;
    record.ancestorIdentifier = ancestorIdentifier;
    record.id = addItemConstraint(*constraint, ancestor);
    setBroken(record, !record.id);
    if (!record.id)
        logBroken(constraint->description());
}

void LayoutEngine::setBroken(ConstraintRecord& record, bool broken)
{
    if (broken)
        m_broken[record.serial] = record.constraint.get();
    else
        m_broken.erase(record.serial);
}

std::optional<LayoutEngine::ConstraintId> LayoutEngine::addItemConstraint(const NSLayoutConstraint& constraint, LayoutItem* ancestor)
{
    // a.width = 0.5 * b.width + 10 reaches the solver as a.width - 0.5 * b.width - 10 = 0.
    std::vector<Term> terms;
    LayoutItem* second = constraint.secondAttribute() != NSLayoutAttribute::NotAnAttribute ? constraint.secondItem() : nullptr;
    appendAttribute(terms, *constraint.firstItem(), constraint.firstAttribute(), 1, ancestor, second);
    if (second)
        appendAttribute(terms, *second, constraint.secondAttribute(), -constraint.multiplier(), ancestor, constraint.firstItem());
    return m_solver.addConstraint(terms, -constraint.constant(), solverRelation(constraint.relation()), constraint.priority());
}

void LayoutEngine::appendAttribute(std::vector<Term>& terms, LayoutItem& item, NSLayoutAttribute attribute, double factor,
    LayoutItem* ancestor, const LayoutItem* other) const
{
    const ItemRecord& record = m_items.at(item.layoutIdentifier());
    const auto& v = record.variables;
    if (attribute == NSLayoutAttribute::Width || attribute == NSLayoutAttribute::Height) {
        terms.push_back({ v[attribute == NSLayoutAttribute::Width ? Width : Height], factor });
        return;
    }
    bool horizontal = NSLayoutConstraint::isHorizontal(attribute);
    Edge origin = horizontal ? Left : Top;
    Variable extent = v[horizontal ? Width : Height];
    // Seen from an item inside it, a container with content ends where its content ends, so
    // pinning a child's bottom to it can determine the content height. Widths, heights and centres
    // still use the visible frame.
    if (record.content && isStrictDescendant(other, &item))
        extent = (*record.content)[horizontal ? 0 : 1];
    if (&item != ancestor) {
        terms.push_back({ v[origin], factor });
        if (ancestor)
            terms.push_back({ m_items.at(ancestor->layoutIdentifier()).variables[origin], -factor });
    }
    // Far edges are origin + extent and centres origin + extent / 2: left 20 and width 100 give
    // right 120 and centre 70.
    switch (attribute) {
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Trailing:
    case NSLayoutAttribute::Bottom:
        terms.push_back({ extent, factor });
        break;
    case NSLayoutAttribute::CenterX:
    case NSLayoutAttribute::CenterY:
        terms.push_back({ v[horizontal ? Width : Height], factor / 2 });
        break;
    default:
        break;
    }
}

void LayoutEngine::setOwnConstraint(OwnConstraint& own, std::vector<Term> terms, double constant, Relation relation,
    float priority, const char* what, double strength)
{
    // Terms and relation are not compared, so a slot must be set with the same ones until it is
    // removed. A new constant is changed in place, while a new priority means removing and adding.
    if (own.made && own.priority == priority) {
        if (own.constant == constant)
            return;
        own.constant = constant;
        m_systemLoosened = true;
        if (own.id && m_solver.changeConstant(*own.id, constant))
            return;
        if (own.id) {
            m_solver.removeConstraint(*own.id);
            // The slot stays made with no id: the same values are then not tried at each pass,
            // while a new constant or priority adds the constraint again.
            own.id.reset();
            logBroken(what);
            return;
        }
    } else if (own.id) {
        m_solver.removeConstraint(*own.id);
        m_systemLoosened = true;
    }
    own.made = true;
    own.constant = constant;
    own.priority = priority;
    own.id = m_solver.addConstraint(terms, constant, relation, priority, strength);
    if (!own.id)
        logBroken(what);
}

void LayoutEngine::removeOwnConstraint(OwnConstraint& own)
{
    if (own.id) {
        m_solver.removeConstraint(*own.id);
        m_systemLoosened = true;
    }
    own = {};
}

void LayoutEngine::retryBrokenConstraints()
{
    // Already reported when they broke: retried quietly.
    for (auto it = m_broken.begin(); it != m_broken.end();) {
        // Entries in m_broken must not outlive their record, or this lookup throws; forgetDeparted
        // erases both together.
        ConstraintRecord& record = m_constraints.at(it->second);
        LayoutItem* ancestor = record.ancestorIdentifier == 0
            ? nullptr
            : LayoutItem::closestCommonAncestor(record.constraint->firstItem(), record.constraint->secondItem());
        record.id = addItemConstraint(*record.constraint, ancestor);
        it = record.id ? m_broken.erase(it) : std::next(it);
    }
}

void LayoutEngine::writeFrames(const std::vector<LayoutItem*>& items, LayoutItem& root)
{
    // Setting a frame runs the view side's code, which may take views away: items that are
    // gone by then are skipped.
    for (LayoutItem* item : items) {
        const ItemRecord& record = m_items.at(item->layoutIdentifier());
        if (!record.content || record.lifetime.expired())
            continue;
        CGSize content { snap(m_solver.value((*record.content)[0])), snap(m_solver.value((*record.content)[1])) };
        if (item->layoutContentSize() != content)
            item->setLayoutContentSize(content);
    }
    for (LayoutItem* item : items) {
        const ItemRecord& record = m_items.at(item->layoutIdentifier());
        // A fixed frame was an input to the solver and is not written back. That includes the
        // root, which has no superitem record to subtract.
        if (record.lifetime.expired() || hasFixedFrame(*item, root))
            continue;
        const ItemRecord& superRecord = m_items.at(record.superIdentifier);
        // From root coordinates to the superitem's: left 140 in a superitem at 100 is written as
        // 40.
        CGRect frame { { snap(value(record, Left) - value(superRecord, Left)), snap(value(record, Top) - value(superRecord, Top)) },
            { snap(value(record, Width)), snap(value(record, Height)) } };
        if (frame != item->layoutFrame())
            item->setLayoutFrame(frame);
    }
}
