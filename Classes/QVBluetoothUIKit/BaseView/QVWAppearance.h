#pragma once

#include "graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIButton;
class UIColor;
class UIFont;
class UIView;

// The look the device screens share: the two blues, the height of the bars, the scale of the
// layouts, the medium font and the wide button at the foot of a list. A screen's own measures
// stay named in its file.

// RGB (30, 171, 225): switches when on, selected dots, the titles of bordered and alert buttons.
std::shared_ptr<UIColor> qvw_brandBlueColor();
// RGB (93, 141, 228): the filled bottom buttons and the titles of text buttons.
std::shared_ptr<UIColor> qvw_actionBlueColor();

// The navigation and status bars above the content: 88 on a tall phone, 64 elsewhere. A device
// that reports no interface idiom counts as a phone only when asked to.
CGFloat qvw_topBarHeight(bool unspecifiedIsPhone = false);
// The main screen's height against the 667-point screen the layouts were drawn for.
CGFloat qvw_heightScale();
// Medium weight where the system has it (8.2 on), bold before.
std::shared_ptr<UIFont> qvw_mediumSystemFontOfSize(CGFloat size);

// The wide rounded button at the foot of a list screen: a white 16-point title on the action blue.
std::shared_ptr<UIButton> qvw_bottomButton(const std::string& title);
// 70 in from either side of the container, 24 above its bottom (above the home indicator's strip
// where there is one), 50 high.
void qvw_pinBottomButton(UIButton& button, UIView& container);
