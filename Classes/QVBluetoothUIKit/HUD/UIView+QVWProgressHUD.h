#pragma once

#include <memory>
#include <optional>
#include <string>

class QVWProgressHUD;
class UIView;

// HUDs on any view. The last one these helpers showed stays in one process-wide slot, so that
// one call hides it wherever it is.

// A timed text hint drawn in a white label of its own on a dark panel, measured within the
// screen's width less 90 and at most 100 high.
std::shared_ptr<QVWProgressHUD> showWithTime(UIView& view, double seconds, std::optional<std::string> title);
// Starts hiding the spinner in the slot, then shows a new one with the title on this view.
std::shared_ptr<QVWProgressHUD> showActivityIndicatorViewWithTitle(UIView& view, std::optional<std::string> title);
// Hides the HUD in the slot, on whatever view it is; nothing when the slot is empty.
void hideActivityIndicatorView(UIView& view);
