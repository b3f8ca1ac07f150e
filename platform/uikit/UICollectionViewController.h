#pragma once

#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UICollectionViewLayout.h"
#include "UIViewController.h"

#include <memory>

// A controller whose view is a collection view on its layout, fed and heard by itself.
// Without overrides it has no items.
class UICollectionViewController : public UIViewController, public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    explicit UICollectionViewController(std::shared_ptr<UICollectionViewLayout> layout) : m_layout(std::move(layout)) { }

    // Loads the view first.
    std::shared_ptr<UICollectionView> collectionView();
    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return m_layout; }

    void loadView() override;

    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return 0; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override { return nullptr; }

private:
    std::shared_ptr<UICollectionViewLayout> m_layout;
};
