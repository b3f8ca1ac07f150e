#pragma once

#include "uikit/UICollectionViewController.h"

#include <memory>

// A collection screen for the host: default bar look on load, an empty-titled back item,
// portrait only, plain cells under "Cell" and no sections.
class QVWBaseCollectionViewController : public UICollectionViewController {
public:
    static constexpr const char* kCellIdentifier = "Cell";

    using UICollectionViewController::UICollectionViewController;

    void viewDidLoad() override;

    long numberOfSectionsInCollectionView(UICollectionView&) override { return 0; }
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return 0; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

    bool shouldAutorotate() const override { return false; }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskPortrait; }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return UIInterfaceOrientation::Portrait; }
};
