#pragma once

#include "graphics/CGGeometry.h"

#include <memory>
#include <string>

class QVWGradientView;
class UIButton;
class UIColor;

// The one look of the firmware-upgrade screens: white text and rounded white buttons with
// blue titles over a blue gradient. Texts come from the framework's strings table.

// RGB (0, 172, 255), the gradient's top and the buttons' titles.
std::shared_ptr<UIColor> qvw_otaBlueColor();
std::shared_ptr<QVWGradientView> qvw_otaGradientView();
// A white button with corner radius 22 and the text of the key as its blue title.
std::shared_ptr<UIButton> qvw_otaButton(const std::string& titleKey);
// The text of the key; "" when the language folder is missing.
std::string qvw_otaText(const std::string& key);
// The text with its first "%@" replaced by the argument. A resource text is never used as a
// format, so a stray "%d" or "%s" in a translation stays as it is.
std::string qvw_otaTextFilling(const std::string& text, const std::string& argument);
// Space under a bottom button: 34 on a phone whose screen's longer side is 812 points or
// more, 10 elsewhere.
CGFloat qvw_otaBottomButtonInset();
