#pragma once

#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIView.h"

#include <functional>

// Blocks run on taps, double taps, two-finger taps, long presses and touches of a view. Each
// kind holds one block per view; a new one replaces the last. Setting one turns user
// interaction on.
using QVWViewBlock = std::function<void()>;

extern const char CCSingleTapBlockKey;
extern const char CCDoubleTapBlockKey;
extern const char CCDoubleFingerTapBlockKey;
extern const char CCLongPressBlockKey;
extern const char CCTouchDownTapBlockKey;
extern const char CCTouchUpTapBlcokKey;

// A single tap waits for the view's double taps to fail; long presses wait for it to fail.
void whenTapped(UIView& view, QVWViewBlock block);
// The view's single taps wait for it to fail.
void whenDoubleTapped(UIView& view, QVWViewBlock block);
void whenDoubleFingerTapped(UIView& view, QVWViewBlock block);
// Runs once, when the press is recognized.
void whenLongPress(UIView& view, QVWViewBlock block);
// Run when a touch on the view (or a subview) begins and ends.
void whenTouchDown(UIView& view, QVWViewBlock block);
void whenTouchUp(UIView& view, QVWViewBlock block);

void singleTap(UIView& view);
void doubleTap(UIView& view);
void doubleFingerTap(UIView& view);
void longPress(UIView& view, const UILongPressGestureRecognizer& recognizer);

void setBlockForKey(UIView& view, const void* key, QVWViewBlock block);
void makeBlockForkey(UIView& view, const void* key);
