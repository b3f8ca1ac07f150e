/*
 * Feeds a collection view from a single list of cards, acting both as its data source and as the
 * size delegate of its waterfall layout. The item count is read from the list at each call, and
 * cells and sizes are asked for by index path, so the list and the view have to change together.
 */
#pragma once

#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayoutDelegate.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

// The host's own activity wall: cards of the week's walks and runs in two columns of the UI
// kit's waterfall layout, each as tall as its text needs. Main thread only.
class DemoWaterfallScreen : public UIViewController, public UICollectionViewDataSource, public FYRCollectionViewWaterfallLayoutDelegate {
public:
    void viewDidLoad() override;

    // Refers to the member itself, so it is null until the collection view has been set.
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }

    long numberOfSectionsInCollectionView(UICollectionView&) override { return 1; }
    // The section argument can be ignored because there is just one section.
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return static_cast<long>(m_cards.size()); }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override;
    std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView& view,
        const std::string& kind, const NSIndexPath& path) override;

    CGSize collectionViewLayoutSizeForGlobalHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath&) override
    {
        // A zero size leaves the wall without a global header.
        return CGSizeZero;
    }
    CGSize collectionViewLayoutSizeForHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath&) override
    {
        return CGSizeZero;
    }
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath& path) override;

private:
    // Text and height sit in one entry, so a single index finds both.
    struct Card {
        std::string text;
        CGFloat height;
    };
    std::vector<Card> m_cards;
    std::shared_ptr<UICollectionView> m_collectionView;
};
