/*
 * Runs the blocks stored on the recognizer's view under the touch-down and touch-up keys, and goes
 * to the Failed state once the touches are over.
 */
#include "QVBluetoothUIKit/FoundationExtension/QVWTouchBlockRecognizer.h"

#include "QVBluetoothUIKit/FoundationExtension/UIView+TappedBlcok.h"
#include "uikit/UIView.h"

QVWTouchBlockRecognizer::QVWTouchBlockRecognizer()
{
    setCancelsTouchesInView(false);
}

void QVWTouchBlockRecognizer::touchesBegan(const UITouchSet&, UIEvent*)
{
    if (UIView* target = view())
        makeBlockForkey(*target, &CCTouchDownTapBlockKey);
}

void QVWTouchBlockRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (UIView* target = view())
        makeBlockForkey(*target, &CCTouchUpTapBlcokKey);
    // Fingers may lift one by one: with two tracked and one lifted, 1 < 2 and watching goes on.
    if (touches.size() >= trackedTouches().size())
        setState(UIGestureRecognizerState::Failed);
}

void QVWTouchBlockRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    // Runs no block, so a touch-down isn't always followed by a touch-up.
    setState(UIGestureRecognizerState::Failed);
}
