#pragma once

#include "layout/LayoutItem.h"
#include "layout/NSLayoutConstraint.h"
#include "layout/SimplexSolver.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The constraint solver of one tree, kept on its root between passes so that a changed
// constant or a few added constraints cost an incremental update, not a rebuild.
//
// Every item that constraints mention, every item that does not translate its frame into
// constraints, and their ancestors take part. Positions are solved in the root's coordinates;
// a translating item is pinned to its frame within its superitem, the root to its own size.
class LayoutEngine {
public:
    LayoutEngine() = default;
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Brings the solver in line with the constraints of root's tree and writes the frames
    // that changed. root keeps its own frame.
    void layout(LayoutItem& root);
    // The size of item's subtree closest to target that its constraints allow; no frame changes.
    static CGSize fittingSize(LayoutItem& item, CGSize target);

private:
    using ConstraintId = SimplexSolver::ConstraintId;
    using Variable = SimplexSolver::Variable;

    // A constraint the engine makes itself, remembering what it was made from.
    struct OwnConstraint {
        std::optional<ConstraintId> id; // empty while broken
        bool made { false };
        double constant { 0 };
        float priority { 0 };
    };
    enum Edge { Left, Top, Width, Height };
    enum IntrinsicBound { WidthHugging, WidthCompression, HeightHugging, HeightCompression };
    struct ItemRecord {
        LayoutItem* item { nullptr }; // valid during a pass only
        std::weak_ptr<void> lifetime;
        std::array<Variable, 4> variables {};
        std::uint64_t superIdentifier { 0 }; // this pass
        std::uint64_t frameTiedTo { 0 }; // the superitem the frame constraints were made against
        std::array<OwnConstraint, 4> frame;
        std::array<OwnConstraint, 4> intrinsic;
        CGSize intrinsicSize { UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric };
        CGFloat measuredWidth { -1 };
        // A scrolling item's content width and height, each held where it was by a stay.
        std::optional<std::array<Variable, 2>> content;
        std::array<OwnConstraint, 2> contentStays;
        std::uint64_t pass { 0 };
    };
    struct ConstraintRecord {
        std::shared_ptr<NSLayoutConstraint> constraint;
        std::optional<ConstraintId> id;
        double constant { 0 };
        float priority { 0 };
        std::uint64_t ancestorIdentifier { 0 };
        std::uint64_t pass { 0 };
        // When the engine first saw it: the order in which records are gone through, so that
        // where addresses lie in memory never changes a layout.
        std::uint64_t serial { 0 };
    };
    struct Tree {
        std::vector<LayoutItem*> items; // parents before children
        std::vector<std::shared_ptr<NSLayoutConstraint>> constraints; // those whose items are all here
    };

    // The items taking part, parents first.
    std::vector<LayoutItem*> solve(LayoutItem& root);
    Tree collect(LayoutItem& root) const;
    std::vector<LayoutItem*> participants(const Tree& tree, LayoutItem& root) const;
    void setBroken(ConstraintRecord& record, bool broken);
    bool isMember(const LayoutItem* item) const { return item && item->m_memberOfPass == m_pass; }
    bool usable(const NSLayoutConstraint& constraint) const;
    bool hasFixedFrame(const LayoutItem& item, const LayoutItem& root) const;

    // Stamps the records of what takes part in this pass and drops the others from the solver.
    std::vector<ConstraintRecord*> forgetDeparted(const std::vector<LayoutItem*>& items, const Tree& tree);
    void syncFrame(ItemRecord& record, LayoutItem& root);
    void syncIntrinsic(ItemRecord& record, LayoutItem& root, bool refresh);
    void applyIntrinsicSize(ItemRecord& record, CGSize size);
    void syncContent(ItemRecord& record);
    void syncConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint, ConstraintRecord& record);
    void retryBrokenConstraints();
    bool measureWrappingItems(const std::vector<LayoutItem*>& items, LayoutItem& root);
    void writeFrames(const std::vector<LayoutItem*>& items, LayoutItem& root);

    void setOwnConstraint(OwnConstraint& own, std::vector<SimplexSolver::Term> terms, double constant,
        SimplexSolver::Relation relation, float priority, const char* what, double strength = 1);
    void removeOwnConstraint(OwnConstraint& own);
    std::optional<ConstraintId> addItemConstraint(const NSLayoutConstraint& constraint, LayoutItem* ancestor);
    // other: the constraint's other item, which decides whether a scrolling item's far
    // edges are those of its frame or of its content.
    void appendAttribute(std::vector<SimplexSolver::Term>& terms, LayoutItem& item, NSLayoutAttribute attribute,
        double factor, LayoutItem* ancestor, const LayoutItem* other) const;
    double value(const ItemRecord& record, Edge edge) const { return m_solver.value(record.variables[edge]); }

    SimplexSolver m_solver;
    // Unique across engines, so that marks left on items by another engine never match.
    std::uint64_t m_pass { 0 };
    static std::uint64_t s_lastPass;
    std::unordered_map<std::uint64_t, ItemRecord> m_items;
    std::unordered_map<const NSLayoutConstraint*, ConstraintRecord> m_constraints;
    std::uint64_t m_lastSerial { 0 };
    // By serial: retried in the order they were first seen.
    std::map<std::uint64_t, const NSLayoutConstraint*> m_broken;
    // Something was removed or moved this pass, so constraints broken earlier may fit now.
    bool m_systemLoosened { false };
    // Measuring for systemLayoutSizeFittingSize: the root's size is only a wish.
    std::optional<CGSize> m_fittingTarget;
};
