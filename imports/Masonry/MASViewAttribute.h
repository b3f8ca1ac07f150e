#pragma once

#include "layout/NSLayoutConstraint.h"

class UIView;

// One edge, centre line or size of a view, as the right side of a chain (mas_bottom(view)).
struct MASViewAttribute {
    UIView* view { nullptr };
    NSLayoutAttribute layoutAttribute { NSLayoutAttribute::NotAnAttribute };
};
