/*
 * Builds attributed strings by laying attributes over a text or by joining pieces, and measures
 * texts with throwaway labels. The highlighters share highlightWithRegular, and composeWithIcon
 * splits a string and leaves the joining to jointAttributedStringWithItems. The sizeLabelWidth
 * overloads set up a label that never enters a view hierarchy and ask it for its fitting size.
 * Nothing is kept between calls, so each result belongs to the caller.
 */
#include "QVBluetoothUIKit/FoundationExtension/QVWAttributedUtil.h"

#include "foundation/NSRegularExpression.h"
#include "foundation/NSString.h"
#include "graphics/NSTextAttachment.h"
#include "uikit/UILabel.h"

namespace {

// The first alternative needs at least two digits, with an optional point between them, and so
// takes "12.5" whole. The second catches what is left, a single digit or a number with a leading
// point, such as "3" or ".5". A trailing point stays out: "5." matches just "5". In "1.2.3" the
// matches are "1.2" and ".3".
constexpr const char* kDigitPattern = R"(([0-9]{1,}\.?[0-9]{1,})|(\.?[0-9]{1,}))";

// The height offered when measuring; the width is the real limit.
constexpr CGFloat kMeasuringHeight = 1000;

std::shared_ptr<UILabel> measuringLabel(CGFloat width)
{
    return UILabel::make(CGRectMake(0, 0, width, kMeasuringHeight));
}

CGSize sizeThatFitsBounds(const UILabel& label)
{
    return label.sizeThatFits(label.bounds().size);
}

NSRange wholeRange(const NSAttributedString& string)
{
    return { 0, string.length() };
}

template<typename T>
std::shared_ptr<T> itemAt(const std::vector<std::shared_ptr<T>>& items, std::size_t index)
{
    // Lets the style lists be shorter than the text list: with three texts and two colours, index
    // 2 gives nullptr and the third text gets no colour.
    return index < items.size() ? items[index] : nullptr;
}

}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::hightlightDigitString(const std::string& string,
    const NSAttributes& highlightAttrs, const NSAttributes& attrs)
{
    return highlightWithRegular(kDigitPattern, string, highlightAttrs, attrs);
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::highlightWithRegular(const std::string& regular, const std::string& string,
    const NSAttributes& highlightAttrs, const NSAttributes& attrs)
{
    // The base attributes cover the whole string first. A match then overrides those that
    // highlightAttrs also sets and keeps the rest, for example the base font under a highlight
    // that has only a colour.
    auto result = NSMutableAttributedString::make(string, attrs);
    auto expression = NSRegularExpression::regularExpressionWithPattern(regular, NSRegularExpressionCaseInsensitive);
    if (!expression)
        return result;
    for (const NSTextCheckingResult& match : expression->matchesInString(string))
        result->addAttributes(highlightAttrs, match.range());
    return result;
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::composeWithIcon(const std::shared_ptr<NSAttributedString>& icon,
    const std::string& symbol, const std::string& string, const NSAttributes& attrs)
{
    std::vector<std::shared_ptr<NSAttributedString>> items;
    // An empty symbol can't split anything, so the string stays one piece and no icon appears.
    // Otherwise n symbols give n + 1 pieces: "a#b#" split at "#" gives "a", "b" and "".
    std::vector<std::string> pieces = symbol.empty() ? std::vector<std::string> { string } : componentsSeparatedByString(string, symbol);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // An icon goes before each piece but the first, so it stands exactly where a symbol was.
        // The empty last piece of "a#b#" still brings its icon. A null icon is dropped when the
        // items are joined, which removes the symbols without a replacement.
        if (i > 0)
            items.push_back(icon);
        items.push_back(NSAttributedString::make(pieces[i], attrs));
    }
    return jointAttributedStringWithItems(items);
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::attributedStringWithText(const std::string& text,
    const std::shared_ptr<UIColor>& textColor, const std::shared_ptr<UIFont>& textFont)
{
    return attributedStringWithText(text, textColor, textFont, false, 0, 0);
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::attributedStringWithText(const std::string& text,
    const std::shared_ptr<UIColor>& textColor, const std::shared_ptr<UIFont>& textFont, bool hasUnderlineStyle,
    CGFloat lineSpacing, CGFloat paragraphSpacing)
{
    auto style = NSMutableParagraphStyle::make();
    style->setAlignment(NSTextAlignment::Center);
    style->setLineSpacing(lineSpacing);
    style->setParagraphSpacing(paragraphSpacing);
    NSAttributes attributes;
    attributes.paragraphStyle = style;
    attributes.foregroundColor = textColor;
    attributes.font = textFont;
    // Left unset rather than set to a "none" style, so the text carries no underline attribute.
    if (hasUnderlineStyle)
        attributes.underlineStyle = NSUnderlineStyle::Single;
    return NSMutableAttributedString::make(text, attributes);
}

std::shared_ptr<NSAttributedString> QVWAttributedUtil::attributedStringWithImage(const std::shared_ptr<UIImage>& image, CGRect imageBounds)
{
    auto attachment = NSTextAttachment::make();
    attachment->setImage(image);
    // The bounds are relative to the text baseline, so a negative y lowers the image: y = -3 puts
    // its bottom edge 3 points below the baseline.
    attachment->setBounds(imageBounds);
    return NSAttributedString::attributedStringWithAttachment(attachment);
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::jointAttributedStringWithItems(const std::vector<std::shared_ptr<NSAttributedString>>& items)
{
    // An empty list, or one of nulls alone, gives an empty string and not nullptr, unlike
    // attributedTextArray.
    auto result = NSMutableAttributedString::make();
    for (const auto& item : items) {
        if (item)
            result->appendAttributedString(*item);
    }
    return result;
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::attributedTextArray(const std::vector<std::string>& textArray,
    const std::vector<std::shared_ptr<UIColor>>& textColors, const std::vector<std::shared_ptr<UIFont>>& textfonts)
{
    if (textArray.empty())
        return nullptr;
    auto result = NSMutableAttributedString::make();
    for (std::size_t i = 0; i < textArray.size(); ++i) {
        NSAttributes attributes;
        attributes.foregroundColor = itemAt(textColors, i);
        attributes.font = itemAt(textfonts, i);
        result->appendAttributedString(NSAttributedString(textArray[i], attributes));
    }
    return result;
}

std::shared_ptr<NSMutableAttributedString> QVWAttributedUtil::attributedTextArray(const std::vector<std::string>& textArray,
    const std::vector<std::shared_ptr<UIColor>>& textColors, const std::vector<std::shared_ptr<UIFont>>& textfonts, CGFloat lineSpacing)
{
    auto result = attributedTextArray(textArray, textColors, textfonts);
    // The result is null for an empty text list and must be tested before it is dereferenced
    // below. With a spacing of 0 or less the text keeps no paragraph style at all.
    if (result && lineSpacing > 0) {
        auto style = NSMutableParagraphStyle::make();
        style->setLineSpacing(lineSpacing);
        NSAttributes attributes;
        attributes.paragraphStyle = style;
        // One style spans all the pieces, since a line may hold several of them. Adding it leaves
        // each piece's colour and font in place.
        result->addAttributes(attributes, wholeRange(*result));
    }
    return result;
}

CGSize QVWAttributedUtil::sizeLabelWidth(CGFloat width, const std::shared_ptr<NSAttributedString>& attributedText)
{
    if (width <= 0)
        return CGSizeZero;
    auto label = measuringLabel(width);
    label->setAttributedText(attributedText);
    // 0 lifts the limit on lines. UILabel's default is 1, which would measure a long text as a
    // single line.
    label->setNumberOfLines(0);
    return sizeThatFitsBounds(*label);
}

CGSize QVWAttributedUtil::sizeLabelWidth(CGFloat width, const std::string& text, const std::shared_ptr<UIFont>& font)
{
    if (width <= 0 || text.empty())
        return CGSizeZero;
    // The line count stays at UILabel's default of 1 here, so a long text isn't wrapped; the
    // overload with lineSpacing is the one that wraps.
    auto label = measuringLabel(width);
    label->setText(text);
    // Without a font the label measures in its own default one.
    if (font)
        label->setFont(font);
    return sizeThatFitsBounds(*label);
}

CGSize QVWAttributedUtil::sizeLabelWidth(CGFloat width, const std::string& text, const std::shared_ptr<UIFont>& font, CGFloat lineSpacing)
{
    if (width <= 0 || text.empty())
        return CGSizeZero;
    auto label = measuringLabel(width);
    label->setNumberOfLines(0);
    if (font)
        label->setFont(font);
    // Without a positive spacing no paragraph style is needed, and the text is measured plain but
    // still wrapped.
    if (lineSpacing <= 0) {
        label->setText(text);
    } else {
        auto style = NSMutableParagraphStyle::make();
        style->setLineSpacing(lineSpacing);
        NSAttributes attributes;
        attributes.paragraphStyle = style;
        label->setAttributedText(NSAttributedString::make(text, attributes));
    }
    return sizeThatFitsBounds(*label);
}

std::shared_ptr<NSMutableParagraphStyle> QVWAttributedUtil::paragraphStyleWithLineSpace(CGFloat lineSpace)
{
    return paragraphStyleWithAlignment(NSTextAlignment::Left, lineSpace);
}

std::shared_ptr<NSMutableParagraphStyle> QVWAttributedUtil::paragraphStyleWithAlignment(NSTextAlignment alignment, CGFloat lineSpace)
{
    // A new style on each call, so a caller may change the one it gets without affecting other
    // texts.
    auto style = NSMutableParagraphStyle::make();
    style->setLineBreakMode(NSLineBreakMode::ByWordWrapping);
    style->setAlignment(alignment);
    style->setFirstLineHeadIndent(0.05);
    style->setLineSpacing(lineSpace);
    style->setParagraphSpacing(0);
    return style;
}
