/*
 * Puts timed text hints and spinners on any view and remembers the latest in one shared slot. Both
 * show helpers build a new HUD, set it up and store it in the slot, replacing what was there.
 * Hiding works on the slot alone and ignores the view it is given. The slot is not cleared by a
 * hide, so it keeps that HUD alive until the next one takes its place.
 */
#include "QVBluetoothUIKit/HUD/UIView+QVWProgressHUD.h"

#include "QVBluetoothUIKit/HUD/QVWHUDBackgroundView.h"
#include "QVBluetoothUIKit/HUD/QVWProgressHUD.h"
#include "graphics/NSString+Drawing.h"
#include "graphics/UIColor.h"
#include "graphics/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

#include <algorithm>

namespace {

constexpr CGFloat kHintMargin = 15;
constexpr CGFloat kHintFontSize = 16;
constexpr CGFloat kTitleSideRoom = 90;
constexpr CGFloat kTitleMaxHeight = 100;

// Main thread only; never destroyed, like the HUD it keeps after its hide.
std::shared_ptr<QVWProgressHUD>& slot()
{
    static auto* hud = new std::shared_ptr<QVWProgressHUD>();
    return *hud;
}

} // namespace

std::shared_ptr<QVWProgressHUD> showWithTime(UIView& view, double seconds, std::optional<std::string> title)
{
    auto hud = QVWProgressHUD::showHUDAddedTo(view, true);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setMode(QVWProgressHUDIndicatorMode::CustomView);
    hud->setMargin(kHintMargin);

    auto label = std::make_shared<UILabel>();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::whiteColor());
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(kHintFontSize));
    label->setText(title);
    NSAttributes attributes;
    attributes.font = label->font();
    CGSize limit { UIScreen::mainScreen().bounds().size.width - kTitleSideRoom, kTitleMaxHeight };
    // The text wraps within the limit, and the result is capped again below: a screen 390 wide
    // allows a label of at most 300 by 100.
    CGSize needed = boundingRectWithSize(title.value_or(""), limit,
        NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading, attributes).size;
    label->setBounds(CGRectMake(0, 0, std::min(needed.width, limit.width), std::min(needed.height, limit.height)));
    hud->setCustomView(label);
    // White text needs a dark panel: on the default light material it could not be read.
    hud->bezelView()->setStyle(QVWHUDBackgroundViewStyle::SolidColor);
    hud->bezelView()->setColor(UIColor::colorWithWhite(0, 0.8));

    slot() = hud;
    hud->showAnimated(true);
    // Must follow the show, because a show cancels a pending delayed hide.
    hud->hideAnimated(true, seconds);
    return hud;
}

std::shared_ptr<QVWProgressHUD> showActivityIndicatorViewWithTitle(UIView& view, std::optional<std::string> title)
{
    // Must run before the slot is overwritten below, or the earlier spinner could no longer be
    // reached through it.
    hideActivityIndicatorView(view);
    auto hud = QVWProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(QVWProgressHUDIndicatorMode::Indeterminate);
    hud->label()->setText(std::move(title));
    hud->setMargin(kHintMargin);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->showAnimated(true);
    slot() = hud;
    return hud;
}

void hideActivityIndicatorView(UIView&)
{
    if (auto& hud = slot())
        hud->hideAnimated(true);
}
