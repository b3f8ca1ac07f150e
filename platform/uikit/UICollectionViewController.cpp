/*
 * Builds a collection view as the controller's view and makes the controller its data source and
 * delegate.
 */
#include "UICollectionViewController.h"

#include "UIScreen.h"

std::shared_ptr<UICollectionView> UICollectionViewController::collectionView()
{
    // Null if an override of loadView installed another kind of view.
    return std::dynamic_pointer_cast<UICollectionView>(view());
}

void UICollectionViewController::loadView()
{
    auto collection = UICollectionView::make(UIScreen::mainScreen().bounds(), m_layout);
    collection->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Needs a shared_ptr owner, so not from a constructor.
    auto self = std::static_pointer_cast<UICollectionViewController>(shared_from_this());
    collection->setDataSource(self);
    collection->setDelegate(self);
    setView(collection);
}
