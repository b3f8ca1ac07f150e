/*
 * Sets a label's text either plain or with spacing. Both overloads decide whether spacing applies
 * and leave the styled case to setSpacedText.
 */
#include "QVBluetoothUIKit/FoundationExtension/UILabel+QVWAttributed.h"

#include "graphics/NSParagraphStyle.h"

namespace {

void setSpacedText(UILabel& label, const std::string& text, CGFloat sectionSpacing, CGFloat lineSpacing)
{
    auto style = NSMutableParagraphStyle::make();
    style->setLineSpacing(lineSpacing);
    style->setParagraphSpacing(sectionSpacing);
    NSAttributes attributes;
    attributes.paragraphStyle = style;
    // The label's current colour and font go into the attributes, so set them on the label before
    // calling.
    attributes.foregroundColor = label.textColor();
    attributes.font = label.font();
    label.setNumberOfLines(0);
    label.setAttributedText(NSAttributedString::make(text, attributes));
}

}

void qvw_labelText(UILabel& label, const std::optional<std::string>& text, CGFloat lineSpacing)
{
    // A spacing of 0 still takes the styled path and lifts the line limit; plain text leaves the
    // label's line count alone.
    if (lineSpacing < 0 || !text) {
        label.setText(text);
        return;
    }
    setSpacedText(label, *text, 0, lineSpacing);
}

void qvw_labelText(UILabel& label, const std::optional<std::string>& text, CGFloat sectionSpacing, CGFloat lineSpacing)
{
    // One positive spacing is enough for the styled path, such as 8 between paragraphs and 0
    // between lines.
    if ((sectionSpacing <= 0 && lineSpacing <= 0) || !text) {
        label.setText(text);
        return;
    }
    setSpacedText(label, *text, sectionSpacing, lineSpacing);
}
