/*
 * Carries a recognizer's action over to the free function that runs the view's block. The view
 * holds its one target as an associated object, so later recognizers share it.
 */
#include "QVBluetoothUIKit/FoundationExtension/UIViewTapBlockTarget.h"

#include "QVBluetoothUIKit/FoundationExtension/UIView+TappedBlcok.h"

namespace {

const char s_targetKey = 0;

}

std::shared_ptr<UIViewTapBlockTarget> UIViewTapBlockTarget::targetOfView(UIView& view)
{
    if (auto* existing = view.associated<std::shared_ptr<UIViewTapBlockTarget>>(&s_targetKey))
        return *existing;
    // The view must already be owned by a shared_ptr, so this cannot run from a view's
    // constructor.
    auto target = std::make_shared<UIViewTapBlockTarget>(std::static_pointer_cast<UIView>(view.shared_from_this()));
    view.setAssociatedObject(&s_targetKey, target);
    return target;
}

void UIViewTapBlockTarget::singleTap(UITapGestureRecognizer*)
{
    // The leading :: picks the free function; without it the name would mean this method. The
    // locked pointer keeps the view alive while its block runs.
    if (auto view = m_view.lock())
        ::singleTap(*view);
}

void UIViewTapBlockTarget::doubleTap(UITapGestureRecognizer*)
{
    if (auto view = m_view.lock())
        ::doubleTap(*view);
}

void UIViewTapBlockTarget::doubleFingerTap(UITapGestureRecognizer*)
{
    if (auto view = m_view.lock())
        ::doubleFingerTap(*view);
}

void UIViewTapBlockTarget::longPress(UILongPressGestureRecognizer* recognizer)
{
    auto view = m_view.lock();
    if (view && recognizer)
        ::longPress(*view, *recognizer);
}
