#pragma once

#include "uikit/UITextField.h"

#include <memory>

// A text field for keys only: it offers no edit menu, so nothing can be pasted, copied or
// selected in it.
class QVWRCIVInputOnlyTextField : public UITextField {
public:
    static std::shared_ptr<QVWRCIVInputOnlyTextField> make() { return std::make_shared<QVWRCIVInputOnlyTextField>(); }
    using UITextField::UITextField;

    bool canPerformAction(const std::string&, NSObject*) const override { return false; }
};
