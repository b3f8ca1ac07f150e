#include "UICollectionViewLayout.h"

#include "UICollectionView.h"
#include "runtime/ClassRegistry.h"

QV_REGISTER_CLASS(UICollectionViewLayout);

void UICollectionViewLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->layoutDidInvalidate();
}
