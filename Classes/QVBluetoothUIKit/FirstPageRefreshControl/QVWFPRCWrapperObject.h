/*
 * Carries a scroll view through a delayed call without keeping it alive, so whoever runs the call
 * must check scrollView() for null.
 */
#pragma once

#include "runtime/NSObject.h"
#include "uikit/UIScrollView.h"

#include <memory>

// The scroll view a pending finishing step is for, held weakly.
class QVWFPRCWrapperObject : public NSObject {
public:
    static std::shared_ptr<QVWFPRCWrapperObject> make(const std::shared_ptr<UIScrollView>& scrollView)
    {
        return std::make_shared<QVWFPRCWrapperObject>(scrollView);
    }
    explicit QVWFPRCWrapperObject(const std::shared_ptr<UIScrollView>& scrollView) : m_scrollView(scrollView) { }

    std::shared_ptr<UIScrollView> scrollView() const { return m_scrollView.lock(); }
    // False once the scroll view is gone, since a null pointer never equals the address of a live
    // object.
    bool holds(const UIScrollView& scrollView) const { return m_scrollView.lock().get() == &scrollView; }

private:
    std::weak_ptr<UIScrollView> m_scrollView;
};
