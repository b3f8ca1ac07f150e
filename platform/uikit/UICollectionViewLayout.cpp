/*
 * Forwards a layout's invalidation to its collection view, if it has one.
 */
#include "UICollectionViewLayout.h"

#include "UICollectionView.h"

void UICollectionViewLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->layoutDidInvalidate();
}
