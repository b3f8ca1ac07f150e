#pragma once

#include <memory>

class UILabel;

// The look of the placeholder's texts: 15 pt system font, grey, centred.
struct QVWGSTVBVLabelStyle {
    static constexpr double kFontSize = 15;
    static constexpr double kLineHeight = 15;
    static constexpr const char* kTextColorHex = "B6B6B6";
    // A text keeps this far from either side, so that a long one wraps rather than touch the edges.
    static constexpr double kTextMargin = 30;

    static std::shared_ptr<UILabel> makeLabel();
};
