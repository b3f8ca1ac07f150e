/*
 * Fills the shared icon-and-text layout with a GIF from the main bundle and a localized hint, and
 * hands starting and stopping on to the icon view. Construction leaves the animation stopped, so
 * the owner has to call startAnimating.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshingStateView.h"

#include "NSBundle+QVBluetoothUI.h"
#include "SDWebImage/UIImage+GIF.h"
#include "uikit/UIImageView.h"
#include "uikit/SetIfChanged.h"
#include "uikit/UILabel.h"

QVWRefreshingStateView::QVWRefreshingStateView(const CGRect& frame)
    : QVWRefreshStateView(frame, 35, 35, "B6B6B6")
{
    // The sync animation is the host application's own file.
    if (auto path = NSBundle::mainBundle()->pathForResource("loading2", "gif")) {
        // Without the file or its data the icon gets no image, but the hint below is still set.
        if (auto data = Data::dataWithContentsOfFile(*path))
            iconView()->setImage(sd_animatedGIFWithData(*data));
    }
    // It plays only while the control refreshes.
    iconView()->stopAnimating();
    setMessage(qv_localizedStringForKey("xlistview_header_hint_loading"));
}

void QVWRefreshingStateView::setMessage(std::optional<std::string> message)
{
    // The label reads m_message because the argument has been moved from.
    if (setIfChanged(m_message, std::move(message)))
        textLabel()->setText(m_message);
}

void QVWRefreshingStateView::startAnimating()
{
    iconView()->startAnimating();
}

void QVWRefreshingStateView::stopAnimating()
{
    iconView()->stopAnimating();
}
