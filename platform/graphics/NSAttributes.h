#pragma once

#include "graphics/NSParagraphStyle.h"
#include "graphics/NSTextAttachment.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <memory>
#include <optional>

enum class NSUnderlineStyle {
    None = 0,
    Single = 1,
    Thick = 2,
    Double = 9,
};

enum class NSAttributedStringKey {
    Font,
    ForegroundColor,
    ParagraphStyle,
    UnderlineStyle,
    Attachment,
};

inline constexpr NSAttributedStringKey NSFontAttributeName = NSAttributedStringKey::Font;
inline constexpr NSAttributedStringKey NSForegroundColorAttributeName = NSAttributedStringKey::ForegroundColor;
inline constexpr NSAttributedStringKey NSParagraphStyleAttributeName = NSAttributedStringKey::ParagraphStyle;
inline constexpr NSAttributedStringKey NSUnderlineStyleAttributeName = NSAttributedStringKey::UnderlineStyle;
inline constexpr NSAttributedStringKey NSAttachmentAttributeName = NSAttributedStringKey::Attachment;

// The attributes of a run of text; an empty field is an absent attribute. Absent ones draw as
// the system font of 12, black, the default paragraph style and no underline.
struct NSAttributes {
    std::shared_ptr<UIFont> font;
    std::shared_ptr<UIColor> foregroundColor;
    std::shared_ptr<const NSParagraphStyle> paragraphStyle;
    std::optional<NSUnderlineStyle> underlineStyle;
    std::shared_ptr<NSTextAttachment> attachment;

    static constexpr CGFloat kDefaultFontSize = 12;

    // Font and colour, nothing else.
    static NSAttributes withFont(std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color = nullptr)
    {
        NSAttributes attributes;
        attributes.font = std::move(font);
        attributes.foregroundColor = std::move(color);
        return attributes;
    }

    void remove(NSAttributedStringKey key);
    // Takes every attribute the other has.
    void merge(const NSAttributes& other);

    // Fonts, colours and paragraph styles compare by value, attachments by identity.
    bool operator==(const NSAttributes& other) const;
};
