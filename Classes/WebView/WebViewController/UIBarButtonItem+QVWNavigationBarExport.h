#pragma once

#include <memory>

class NSObject;
class QVWCustomBarButtonViewItem;
class QVWNavigationBarButtonCfgV2;

// Bar items made from the buttons a page described. The item keeps its configuration, which
// is its target.

// A text item (no picture), a bundle picture with the text ("localImage" URL) or a network
// picture with the text; null when the picture's text makes no URL.
std::shared_ptr<QVWCustomBarButtonViewItem> QVWNBE_BarButtonViewItemWithButtonCfgV2(const std::shared_ptr<QVWNavigationBarButtonCfgV2>& buttonCfg);
// The configuration an item was made from; null for other items.
std::shared_ptr<QVWNavigationBarButtonCfgV2> QVWNBE_associatedButtonCfg(const NSObject& item);
