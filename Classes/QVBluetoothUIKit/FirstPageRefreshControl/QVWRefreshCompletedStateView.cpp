/*
 * Loads the success animation once at construction, then replays it for each message; if the
 * resource can't be found or read, the view still works with its text alone.
 */
#include "QVBluetoothUIKit/FirstPageRefreshControl/QVWRefreshCompletedStateView.h"

#include "QVBluetoothUIKit/UIImage/UIImage+animatedGIF.h"
#include "foundation/NSBundle.h"
#include "uikit/UILabel.h"

QVWRefreshCompletedStateView::QVWRefreshCompletedStateView(const CGRect& frame)
    : QVWRefreshStateView(frame, 35, 35, "B6B6B6")
{
    if (auto path = NSBundle::mainBundle()->pathForResource("loading3", "gif")) {
        if (auto data = Data::dataWithContentsOfFile(*path))
            setPlayOnceImage(animatedImageWithAnimatedGIFData(*data));
    }
    // Starts blank, because the wording comes with each finished sync.
    textLabel()->setText(std::string());
}

void QVWRefreshCompletedStateView::setCompletedMessage(std::optional<std::string> message)
{
    replayIcon();
    textLabel()->setText(std::move(message));
}
