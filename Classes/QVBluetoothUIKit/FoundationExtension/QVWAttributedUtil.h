#pragma once

#include "graphics/NSAttributedString.h"
#include "graphics/NSMutableAttributedString.h"
#include "graphics/NSParagraphStyle.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "graphics/UIImage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Composition of attributed texts: highlighted matches, icons between pieces, centred
// styled texts, texts of several styles, and the paragraph styles they use. A missing colour
// or font leaves that attribute out.
class QVWAttributedUtil {
public:
    QVWAttributedUtil() = delete;

    // Every number in the text ("12.5", ".5", "3") gets highlightAttrs on top of attrs.
    static std::shared_ptr<NSMutableAttributedString> hightlightDigitString(const std::string& string,
        const NSAttributes& highlightAttrs, const NSAttributes& attrs);
    // The pattern matches case-insensitively; an invalid pattern highlights nothing.
    static std::shared_ptr<NSMutableAttributedString> highlightWithRegular(const std::string& regular, const std::string& string,
        const NSAttributes& highlightAttrs, const NSAttributes& attrs);
    // The pieces of the string between the symbols, with the icon between each two of them.
    static std::shared_ptr<NSMutableAttributedString> composeWithIcon(const std::shared_ptr<NSAttributedString>& icon,
        const std::string& symbol, const std::string& string, const NSAttributes& attrs);
    // Centred, in the colour and font, with line and paragraph spacing and a single underline.
    static std::shared_ptr<NSMutableAttributedString> attributedStringWithText(const std::string& text,
        const std::shared_ptr<UIColor>& textColor, const std::shared_ptr<UIFont>& textFont);
    static std::shared_ptr<NSMutableAttributedString> attributedStringWithText(const std::string& text,
        const std::shared_ptr<UIColor>& textColor, const std::shared_ptr<UIFont>& textFont, bool hasUnderlineStyle,
        CGFloat lineSpacing, CGFloat paragraphSpacing);
    static std::shared_ptr<NSAttributedString> attributedStringWithImage(const std::shared_ptr<UIImage>& image, CGRect imageBounds);
    // The items in order; missing ones are skipped.
    static std::shared_ptr<NSMutableAttributedString> jointAttributedStringWithItems(const std::vector<std::shared_ptr<NSAttributedString>>& items);
    // Each text in the colour and font of its index; nullptr for no texts. A text without a
    // colour or font of its own is appended without that attribute.
    static std::shared_ptr<NSMutableAttributedString> attributedTextArray(const std::vector<std::string>& textArray,
        const std::vector<std::shared_ptr<UIColor>>& textColors, const std::vector<std::shared_ptr<UIFont>>& textfonts);
    static std::shared_ptr<NSMutableAttributedString> attributedTextArray(const std::vector<std::string>& textArray,
        const std::vector<std::shared_ptr<UIColor>>& textColors, const std::vector<std::shared_ptr<UIFont>>& textfonts, CGFloat lineSpacing);

    // What a label of the width (and 1000 high) needs: the attributed text or the text with any
    // number of lines, the plain text in the font on one line. Zero for a width of 0 or below
    // or an empty text.
    static CGSize sizeLabelWidth(CGFloat width, const std::shared_ptr<NSAttributedString>& attributedText);
    static CGSize sizeLabelWidth(CGFloat width, const std::string& text, const std::shared_ptr<UIFont>& font);
    static CGSize sizeLabelWidth(CGFloat width, const std::string& text, const std::shared_ptr<UIFont>& font, CGFloat lineSpacing);

    static std::shared_ptr<NSMutableParagraphStyle> paragraphStyleWithLineSpace(CGFloat lineSpace);
    // Word wrapping, first-line head indent 0.05, no paragraph spacing.
    static std::shared_ptr<NSMutableParagraphStyle> paragraphStyleWithAlignment(NSTextAlignment alignment, CGFloat lineSpace);
};
