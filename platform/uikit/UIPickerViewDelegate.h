#pragma once

#include "graphics/CGGeometry.h"
#include "graphics/NSAttributedString.h"

#include <memory>
#include <optional>
#include <string>

class UIPickerView;
class UIView;

// Every method is optional. A row shows the delegate's view if it gives one, else its
// attributed title, else its title, else nothing.
class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::optional<CGFloat> pickerViewWidthForComponent(UIPickerView&, long) { return std::nullopt; }
    virtual std::optional<CGFloat> pickerViewRowHeightForComponent(UIPickerView&, long) { return std::nullopt; }
    virtual std::optional<std::string> pickerViewTitleForRowForComponent(UIPickerView&, long, long) { return std::nullopt; }
    virtual std::shared_ptr<NSAttributedString> pickerViewAttributedTitleForRowForComponent(UIPickerView&, long, long) { return nullptr; }
    // The view may be one that scrolled out of sight, to be reused.
    virtual std::shared_ptr<UIView> pickerViewViewForRowForComponentReusingView(UIPickerView&, long, long, const std::shared_ptr<UIView>&)
    {
        return nullptr;
    }
    // After the user turned a wheel and it came to rest on the row.
    virtual void pickerViewDidSelectRowInComponent(UIPickerView&, long, long) { }
};
