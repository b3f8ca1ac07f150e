#pragma once

#include "UILabel.h"

// The mark a cell draws for its accessory type (disclosure arrow, check mark, info sign).
// Its own class, so that code hiding a cell's accessories can find it by name.
class UITableViewCellDisclosureView : public UILabel {
public:
    using UILabel::UILabel;
};
