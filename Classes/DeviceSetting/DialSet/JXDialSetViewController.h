#pragma once

#include "BaseViewController/JXDeviceManagerViewController.h"
#include "uikit/UICollectionViewDataSource.h"
#include "uikit/UICollectionViewDelegate.h"

#include <memory>
#include <vector>

class JXDialSetModel;
class UICollectionView;

// The watch faces the device offers, two to a row; a tap sends the face, and the stored one
// is selected.
class JXDialSetViewController : public JXDeviceManagerViewController, public UICollectionViewDataSource, public UICollectionViewDelegate {
public:
    const std::shared_ptr<UICollectionView>& collectionView() const { return m_collectionView; }
    // One model per face of the device's properties, by style; built once.
    const std::vector<std::shared_ptr<JXDialSetModel>>& modelAry();

    void viewDidLoad() override;
    // Selects the stored face, none when no face has its style.
    void initSetData();
    // A refused face puts the selection back on the stored one.
    void updateUIWithResult(JXWriteResult result) override;

    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return static_cast<long>(modelAry().size()); }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

private:
    void createCollectionView();

    std::shared_ptr<UICollectionView> m_collectionView;
    std::vector<std::shared_ptr<JXDialSetModel>> m_modelAry;
    bool m_modelAryBuilt { false };
};
