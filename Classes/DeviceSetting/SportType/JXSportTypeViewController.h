#pragma once

#include "BaseViewController/JXDeviceManagerViewController.h"

// The sport types screen: a titled, empty page for now.
class JXSportTypeViewController : public JXDeviceManagerViewController {
public:
    void viewDidLoad() override;
};
