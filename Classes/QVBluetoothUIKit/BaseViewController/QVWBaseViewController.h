#pragma once

#include "uikit/UIViewController.h"

#include <memory>

// The base of the framework's screens: a screen pushed on top of it shows only the back
// arrow, and every appearance puts the bar back to the default white look. Subclasses that
// want another look restyle after calling through.
class QVWBaseViewController : public UIViewController {
public:
    static std::shared_ptr<QVWBaseViewController> make() { return std::make_shared<QVWBaseViewController>(); }
    QVWBaseViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
