#pragma once

#include "UICollectionViewLayoutAttributes.h"
#include "graphics/CGGeometry.h"
#include "runtime/NSObject.h"

#include <memory>
#include <string>
#include <vector>

class UICollectionView;

// Decides where a collection view's cells and supplementary views go. The collection view
// calls prepareLayout before it asks anything else, again after invalidateLayout, and on every
// bounds change (scroll step) for which shouldInvalidateLayoutForBoundsChange says yes.
// This base class places nothing.
class UICollectionViewLayout : public NSObject {
public:
    // The collection view showing this layout; none before one takes it.
    UICollectionView* collectionView() const { return m_collectionView; }
    // Called by the collection view when it takes or leaves the layout.
    void setCollectionView(UICollectionView* collectionView) { m_collectionView = collectionView; }

    virtual void prepareLayout() { }
    virtual CGSize collectionViewContentSize() { return CGSizeZero; }
    virtual std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(const CGRect&) { return {}; }
    virtual std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath&) { return nullptr; }
    virtual std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string&, const NSIndexPath&)
    {
        return nullptr;
    }
    virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect&) { return false; }
    virtual CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed) { return proposed; }
    // Where a fling should rest; velocity in points per millisecond.
    virtual CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint) { return proposed; }
    // Asks the collection view to prepare this layout again before it next lays out.
    void invalidateLayout();

private:
    UICollectionView* m_collectionView { nullptr };
};
