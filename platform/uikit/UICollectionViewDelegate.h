/*
 * Lets one object steer and follow a collection view's items, along with the scroll callbacks it
 * inherits. Questions default to yes and notifications to doing nothing, so an implementer
 * overrides only what it needs.
 */
#pragma once

#include "NSIndexPath.h"
#include "UICollectionViewCell.h"
#include "UIScrollViewDelegate.h"

// A forward declaration is enough, because the methods take it only by reference.
class UICollectionView;

// Every method is optional; the defaults are what an absent method means.
class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool collectionViewShouldHighlightItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual bool collectionViewShouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { }
    virtual void collectionViewDidDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { }
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) { }
    virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) { }
};
