#pragma once

#include "graphics/CGGeometry.h"
#include "graphics/PangoPtr.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>

using UIFontWeight = CGFloat;
inline constexpr UIFontWeight UIFontWeightUltraLight = -0.8;
inline constexpr UIFontWeight UIFontWeightThin = -0.6;
inline constexpr UIFontWeight UIFontWeightLight = -0.4;
inline constexpr UIFontWeight UIFontWeightRegular = 0;
inline constexpr UIFontWeight UIFontWeightMedium = 0.23;
inline constexpr UIFontWeight UIFontWeightSemibold = 0.3;
inline constexpr UIFontWeight UIFontWeightBold = 0.4;
inline constexpr UIFontWeight UIFontWeightHeavy = 0.56;
inline constexpr UIFontWeight UIFontWeightBlack = 0.62;

// An immutable font. The system font is Noto Sans CJK SC, so Chinese text has glyphs.
// Sizes are in points, which are the units of the coordinate space text is drawn in.
class UIFont : public NSObject {
public:
    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";

    UIFont(std::string familyName, CGFloat pointSize, UIFontWeight weight, bool italic = false);

    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size, UIFontWeight weight);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
    // Takes a PostScript name ("DINCond-Medium") or a family name. A font that is not
    // installed gives the system font of that size, whose fontName then tells the caller so.
    static std::shared_ptr<UIFont> fontWithName(const std::string& fontName, CGFloat size);

    std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

    // The PostScript name of the face that is drawn.
    const std::string& fontName() const { return m_fontName; }
    const std::string& familyName() const { return m_familyName; }
    CGFloat pointSize() const { return m_pointSize; }
    UIFontWeight weight() const { return m_weight; }
    bool isItalic() const { return m_italic; }

    CGFloat ascender() const { return m_ascender; }
    // Negative: below the baseline.
    CGFloat descender() const { return m_descender; }
    CGFloat lineHeight() const { return m_lineHeight; }
    CGFloat leading() const { return m_lineHeight - (m_ascender - m_descender); }

    const PangoFontDescription* pangoFontDescription() const { return m_description.get(); }

    bool isEqual(const UIFont& other) const;
    std::string description() const override;

private:
    std::string m_familyName;
    std::string m_fontName;
    CGFloat m_pointSize;
    UIFontWeight m_weight;
    bool m_italic;
    CGFloat m_ascender { 0 };
    CGFloat m_descender { 0 };
    CGFloat m_lineHeight { 0 };
    PangoPtr<PangoFontDescription> m_description;
};

bool UIFontIsEqual(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b);
