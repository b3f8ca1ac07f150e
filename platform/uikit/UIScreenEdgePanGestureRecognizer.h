#pragma once

#include "UIPanGestureRecognizer.h"
#include "UIRectEdge.h"

#include <memory>

// A pan that only starts from within a finger's width of one of the window's edges.
class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    static constexpr CGFloat kEdgeWidth = 20;

    template<typename T, typename Action>
    static std::shared_ptr<UIScreenEdgePanGestureRecognizer> initWithTarget(const std::shared_ptr<T>& target, Action action)
    {
        auto recognizer = std::make_shared<UIScreenEdgePanGestureRecognizer>();
        recognizer->addTarget(target, action);
        return recognizer;
    }

    UIRectEdge edges() const { return m_edges; }
    void setEdges(UIRectEdge edges) { m_edges = edges; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

private:
    UIRectEdge m_edges { UIRectEdgeNone };
};
