#pragma once

#include "graphics/NSAttributedString.h"
#include "graphics/NSParagraphStyle.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"

#include <memory>
#include <optional>
#include <string>

// A text in one font and colour over its whole length, optionally with a paragraph style of
// the line spacing and alignment (left when not given). nullptr when the text, the font or
// the colour is missing.
std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor);
std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor, CGFloat lineSpacing);
std::shared_ptr<NSAttributedString> qv_attributedStringWithString(const std::optional<std::string>& string,
    const std::shared_ptr<UIFont>& font, const std::shared_ptr<UIColor>& textColor, CGFloat lineSpacing, NSTextAlignment textAlignment);
