/*
 * Lets a delegate vary flow layout metrics by item or section. UICollectionViewFlowLayout finds it
 * by a dynamic cast of the collection view's delegate and asks for the metrics on each
 * prepareLayout, not while scrolling through prepared lines.
 */
#pragma once

#include "UICollectionViewDelegate.h"

#include <optional>

class UICollectionViewLayout;

// Per-item and per-section metrics for a flow layout; where a method answers nothing the
// layout's own property is used.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    // Asked once per item in every prepareLayout, so a slow answer is multiplied by the item
    // count.
    virtual std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    // A zero size removes this section's header, whereas nullopt falls back to
    // headerReferenceSize.
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
    virtual std::optional<CGSize> collectionViewLayoutReferenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&, long)
    {
        return std::nullopt;
    }
};
