#pragma once

#include "layout/LayoutItem.h"

#include <memory>

// The constraint solver of one tree, kept on its root between passes so that a changed
// constant or a few added constraints cost an incremental update, not a rebuild.
class LayoutEngine {
public:
    LayoutEngine();
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Brings the solver in line with the constraints of root's tree and writes the frames
    // that changed. root keeps its own frame.
    void layout(LayoutItem& root);
    // The size of item's subtree closest to target that its constraints allow; no frame changes.
    static CGSize fittingSize(LayoutItem& item, CGSize target);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
