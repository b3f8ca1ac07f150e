/*
 * Removes, overlays and compares the optional attributes of a text run. An attribute is present
 * when its pointer or optional is set, and all three methods go by that.
 */
#include "graphics/NSAttributes.h"

// Removing an absent attribute changes nothing.
void NSAttributes::remove(NSAttributedStringKey key)
{
    switch (key) {
    case NSAttributedStringKey::Font: font.reset(); break;
    case NSAttributedStringKey::ForegroundColor: foregroundColor.reset(); break;
    case NSAttributedStringKey::ParagraphStyle: paragraphStyle.reset(); break;
    case NSAttributedStringKey::UnderlineStyle: underlineStyle.reset(); break;
    case NSAttributedStringKey::Attachment: attachment.reset(); break;
    }
}

// What the other lacks is kept. An underline style of None counts as present, so it replaces a
// Single.
void NSAttributes::merge(const NSAttributes& other)
{
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
    if (other.underlineStyle)
        underlineStyle = other.underlineStyle;
    if (other.attachment)
        attachment = other.attachment;
}

bool NSAttributes::operator==(const NSAttributes& other) const
{
    // The same object, or none on both sides, is equal at once. A style on one side only makes the
    // attributes differ.
    bool sameStyle = paragraphStyle == other.paragraphStyle
        || (paragraphStyle && other.paragraphStyle && paragraphStyle->isEqual(*other.paragraphStyle));
    return UIFontIsEqual(font, other.font) && UIColorIsEqual(foregroundColor, other.foregroundColor) && sameStyle
        && underlineStyle == other.underlineStyle && attachment == other.attachment;
}
