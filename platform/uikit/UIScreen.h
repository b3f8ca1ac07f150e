#pragma once

#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>

// The device's screen: 375 x 667 points at scale 2 unless a test or the host sets another.
class UIScreen : public NSObject {
public:
    static UIScreen& mainScreen();

    const CGRect& bounds() const { return m_bounds; }
    void setBounds(const CGRect& bounds) { m_bounds = bounds; }
    CGFloat scale() const { return m_scale; }
    // Also the scale of image contexts that ask for the screen's.
    void setScale(CGFloat scale);
    // True for the tall screens with a sensor housing and a home indicator (812 points and up).
    bool hasSensorHousing() const;
    // The status bar's or sensor housing's height at the top, the home indicator's at the bottom.
    UIEdgeInsets safeAreaInsets(bool statusBarHidden) const;

private:
    CGRect m_bounds { { 0, 0 }, { 375, 667 } };
    CGFloat m_scale { 2 };
};
