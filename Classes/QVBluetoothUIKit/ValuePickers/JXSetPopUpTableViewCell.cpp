/*
 * Swaps the pictures in a table cell's edit control to match its selected state. Both layout and
 * selection changes lead to skinEditControl, after the base class has done its own work, so the
 * pictures set here come last.
 */
#include "QVBluetoothUIKit/ValuePickers/JXSetPopUpTableViewCell.h"

#include "NSBundle+QVBluetoothUI.h"
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UITableViewCellEditControl.h"

#include <typeinfo>

JXSetPopUpTableViewCell::JXSetPopUpTableViewCell(UITableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    // Turns off the row highlight, leaving the tick picture to show the selection.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

void JXSetPopUpTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    skinEditControl();
}

void JXSetPopUpTableViewCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    skinEditControl();
}

void JXSetPopUpTableViewCell::skinEditControl()
{
    const char* name = isSelected() ? "DB_ic_multiselect_gray" : "DB_ic_unselect_gray";
    for (const auto& subview : subviews()) {
        // Only the table's own tick mark, not a subclass a screen may have put there.
        const UIView& view = *subview;
        // typeid on a reference gives the object's real type, so this needs an exact match, where
        // dynamic_cast would also accept subclasses.
        if (typeid(view) != typeid(UITableViewCellEditControl))
            continue;
        for (const auto& inner : subview->subviews()) {
            if (auto imageView = std::dynamic_pointer_cast<UIImageView>(inner))
                imageView->setImage(qv_bluetoothUIImage(name));
        }
    }
}
