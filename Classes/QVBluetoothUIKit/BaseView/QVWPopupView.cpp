/*
 * Shows and hides a full-screen container by changing its alpha and its place in the view tree.
 * The pop-up starts transparent, is attached and then made opaque, and is detached only after it
 * is transparent again, so the same object can be shown once more with a fade.
 */
#include "QVBluetoothUIKit/BaseView/QVWPopupView.h"

#include "uikit/UIApplication.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

QVWPopupView::QVWPopupView(const CGRect&)
    : UIView(UIScreen::mainScreen().bounds())
{
    m_backgroundView = UIView::make(bounds());
    m_contentView = UIView::make(bounds());
    // Both follow the pop-up's size whenever its frame changes.
    for (const auto& view : { m_backgroundView, m_contentView }) {
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        addSubview(view);
    }
    setAlpha(0);
}

std::shared_ptr<QVWPopupView> QVWPopupView::initWithFrame(const CGRect& frame)
{
    return std::make_shared<QVWPopupView>(frame);
}

void QVWPopupView::showInView(UIView& view, bool animation)
{
    // shared_from_this needs the pop-up to be owned by a shared_ptr already, as initWithFrame
    // arranges.
    view.addSubview(std::static_pointer_cast<UIView>(shared_from_this()));
    if (!animation) {
        setAlpha(1);
        return;
    }
    UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
}

void QVWPopupView::hiddenWithAnimation(bool animation)
{
    if (!animation) {
        setAlpha(0);
        removeFromSuperview();
        return;
    }
    // The blocks hold a strong reference, so the pop-up outlives the fade even if its owner lets
    // go meanwhile.
    auto self = std::static_pointer_cast<QVWPopupView>(shared_from_this());
    UIView::animateWithDuration(kFadeDuration, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void QVWPopupView::showInKeyWindow()
{
    showInKeyWindowWithAnimation(true);
}

void QVWPopupView::showInKeyWindowWithAnimation(bool animation)
{
    if (UIWindow* window = UIApplication::sharedApplication().keyWindow())
        showInView(*window, animation);
}
