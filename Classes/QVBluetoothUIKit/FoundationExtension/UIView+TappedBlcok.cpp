/*
 * Blocks are stored on the view itself as associated objects, each kind under the address of its
 * own key. The tap and long-press functions add a recognizer whose target is the view's
 * UIViewTapBlockTarget; when it recognizes, the target calls the free function of the gesture's
 * name here, and that runs the stored block through makeBlockForkey. The two touch functions share
 * one QVWTouchBlockRecognizer instead of a target and action. Waiting between single taps, double
 * taps and long presses is set up when the recognizers are added, from those the view has at that
 * time.
 */
#include "QVBluetoothUIKit/FoundationExtension/UIView+TappedBlcok.h"

#include "QVBluetoothUIKit/FoundationExtension/QVWTouchBlockRecognizer.h"
#include "QVBluetoothUIKit/FoundationExtension/UIViewTapBlockTarget.h"
#include "uikit/UITapGestureRecognizer.h"

// The addresses are the keys, not the values: six separate objects have six different addresses
// although they all hold 0.
const char CCSingleTapBlockKey = 0;
const char CCDoubleTapBlockKey = 0;
const char CCDoubleFingerTapBlockKey = 0;
const char CCLongPressBlockKey = 0;
const char CCTouchDownTapBlockKey = 0;
const char CCTouchUpTapBlcokKey = 0;

namespace {

using TapAction = void (UIViewTapBlockTarget::*)(UITapGestureRecognizer*);

// Hands the recognizer back so that the caller can make it wait for others, or others for it.
std::shared_ptr<UITapGestureRecognizer> addTapRecognizerWithTaps(UIView& view, unsigned taps, unsigned touches, TapAction action)
{
    auto recognizer = UITapGestureRecognizer::initWithTarget(UIViewTapBlockTarget::targetOfView(view), action);
    recognizer->setNumberOfTapsRequired(taps);
    recognizer->setNumberOfTouchesRequired(touches);
    view.addGestureRecognizer(recognizer);
    return recognizer;
}

std::shared_ptr<UILongPressGestureRecognizer> addLongPressRecognizerWithTouches(UIView& view, unsigned touches)
{
    auto recognizer = UILongPressGestureRecognizer::initWithTarget(UIViewTapBlockTarget::targetOfView(view), &UIViewTapBlockTarget::longPress);
    recognizer->setNumberOfTouchesRequired(touches);
    view.addGestureRecognizer(recognizer);
    return recognizer;
}

// The view's other tap recognizers of the taps and touches.
template<typename Each>
void forEachTap(UIView& view, const UIGestureRecognizer* except, unsigned taps, unsigned touches, Each&& each)
{
    for (const auto& recognizer : view.gestureRecognizers()) {
        auto tap = std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer);
        // Both counts must match: a search for 1 tap with 1 touch passes over a two-finger tap,
        // which therefore does not wait for double taps.
        if (tap && tap.get() != except && tap->numberOfTapsRequired() == taps && tap->numberOfTouchesRequired() == touches)
            each(tap);
    }
}

// Touch down and touch up need the same recognizer, so the second request finds the first one's
// and adds nothing.
void watchTouches(UIView& view)
{
    for (const auto& recognizer : view.gestureRecognizers()) {
        if (std::dynamic_pointer_cast<QVWTouchBlockRecognizer>(recognizer))
            return;
    }
    view.addGestureRecognizer(std::make_shared<QVWTouchBlockRecognizer>());
}

}

void whenTapped(UIView& view, QVWViewBlock block)
{
    auto tap = addTapRecognizerWithTaps(view, 1, 1, &UIViewTapBlockTarget::singleTap);
    // Reaches the long presses that are on the view by now; whenLongPress sets up no waiting of
    // its own.
    for (const auto& recognizer : view.gestureRecognizers()) {
        if (std::dynamic_pointer_cast<UILongPressGestureRecognizer>(recognizer))
            recognizer->requireGestureRecognizerToFail(tap);
    }
    forEachTap(view, tap.get(), 2, 1, [&tap](const auto& doubleTap) { tap->requireGestureRecognizerToFail(doubleTap); });
    setBlockForKey(view, &CCSingleTapBlockKey, std::move(block));
}

void whenDoubleTapped(UIView& view, QVWViewBlock block)
{
    auto tap = addTapRecognizerWithTaps(view, 2, 1, &UIViewTapBlockTarget::doubleTap);
    // The counterpart of the search in whenTapped: whichever of the two is called first, the
    // single tap ends up waiting for the double tap.
    forEachTap(view, tap.get(), 1, 1, [&tap](const auto& singleTap) { singleTap->requireGestureRecognizerToFail(tap); });
    setBlockForKey(view, &CCDoubleTapBlockKey, std::move(block));
}

void whenDoubleFingerTapped(UIView& view, QVWViewBlock block)
{
    addTapRecognizerWithTaps(view, 1, 2, &UIViewTapBlockTarget::doubleFingerTap);
    setBlockForKey(view, &CCDoubleFingerTapBlockKey, std::move(block));
}

void whenLongPress(UIView& view, QVWViewBlock block)
{
    addLongPressRecognizerWithTouches(view, 1);
    setBlockForKey(view, &CCLongPressBlockKey, std::move(block));
}

void whenTouchDown(UIView& view, QVWViewBlock block)
{
    watchTouches(view);
    setBlockForKey(view, &CCTouchDownTapBlockKey, std::move(block));
}

void whenTouchUp(UIView& view, QVWViewBlock block)
{
    watchTouches(view);
    setBlockForKey(view, &CCTouchUpTapBlcokKey, std::move(block));
}

void singleTap(UIView& view)
{
    makeBlockForkey(view, &CCSingleTapBlockKey);
}

void doubleTap(UIView& view)
{
    makeBlockForkey(view, &CCDoubleTapBlockKey);
}

void doubleFingerTap(UIView& view)
{
    makeBlockForkey(view, &CCDoubleFingerTapBlockKey);
}

void longPress(UIView& view, const UILongPressGestureRecognizer& recognizer)
{
    // A long press goes on to report changes and its end; acting on Began alone gives one run per
    // press.
    if (recognizer.state() == UIGestureRecognizerState::Began)
        makeBlockForkey(view, &CCLongPressBlockKey);
}

void setBlockForKey(UIView& view, const void* key, QVWViewBlock block)
{
    // Views such as labels start with interaction off in UIKit and would get no touches.
    view.setUserInteractionEnabled(true);
    view.setAssociatedObject(key, std::move(block));
}

void makeBlockForkey(UIView& view, const void* key)
{
    // A copy, so that a block that replaces itself runs to its end.
    QVWViewBlock block;
    // Asks for the very type that setBlockForKey stores. With nothing stored the block stays
    // empty, and the test below skips it, since calling an empty std::function throws.
    if (auto* stored = view.associated<QVWViewBlock>(key))
        block = *stored;
    if (block)
        block();
}
