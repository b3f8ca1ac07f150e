#pragma once

#include "uikit/UITableViewController.h"

#include <memory>

// A table screen for the host: default bar look on load, portrait only, no sections.
class QVWBaseTableViewController : public UITableViewController {
public:
    using UITableViewController::UITableViewController;

    void viewDidLoad() override;

    long numberOfSectionsInTableView(UITableView&) override { return 0; }
    long tableViewNumberOfRowsInSection(UITableView&, long) override { return 0; }

    bool shouldAutorotate() const override { return false; }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskPortrait; }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return UIInterfaceOrientation::Portrait; }

    // Hooks a host screen may answer; the framework sends neither.
    virtual bool navigationShouldPopOnTappedBackButton() { return true; }
    virtual void navigationThisViewControllerDidPop() { }
};
