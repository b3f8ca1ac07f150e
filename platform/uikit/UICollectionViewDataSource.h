#pragma once

#include "NSIndexPath.h"
#include "UICollectionReusableView.h"
#include "UICollectionViewCell.h"

#include <memory>
#include <string>

class UICollectionView;

// Items and their views. The counts and the cells are required; a supplementary view the
// layout asks for and the data source does not give is left out.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual long numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual long collectionViewNumberOfItemsInSection(UICollectionView&, long section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) = 0;
    virtual std::shared_ptr<UICollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(UICollectionView&,
        const std::string&, const NSIndexPath&)
    {
        return nullptr;
    }
};
