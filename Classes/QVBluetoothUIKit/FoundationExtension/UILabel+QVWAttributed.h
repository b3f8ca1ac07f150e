#pragma once

#include "uikit/UILabel.h"

#include <optional>
#include <string>

// The text with line spacing in the label's colour and font, on as many lines as it needs; a
// spacing below 0 sets plain text.
void qvw_labelText(UILabel& label, const std::optional<std::string>& text, CGFloat lineSpacing);
// The same with paragraph spacing; plain text when neither spacing is above 0.
void qvw_labelText(UILabel& label, const std::optional<std::string>& text, CGFloat sectionSpacing, CGFloat lineSpacing);
