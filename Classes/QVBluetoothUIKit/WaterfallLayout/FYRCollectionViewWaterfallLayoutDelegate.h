#pragma once

#include "graphics/CGGeometry.h"
#include "uikit/NSIndexPath.h"

class FYRCollectionViewWaterfallLayout;
class UICollectionView;

// Sizes of the global header ([0]), of each section's header ((0, section); zero means none)
// and of each item.
class FYRCollectionViewWaterfallLayoutDelegate {
public:
    virtual ~FYRCollectionViewWaterfallLayoutDelegate() = default;
    virtual CGSize collectionViewLayoutSizeForGlobalHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath&) = 0;
    virtual CGSize collectionViewLayoutSizeForHeaderAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath&) = 0;
    virtual CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&, FYRCollectionViewWaterfallLayout&, const NSIndexPath&) = 0;
};
