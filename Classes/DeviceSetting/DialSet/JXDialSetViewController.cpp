#include "DeviceSetting/DialSet/JXDialSetViewController.h"

#include "DeviceSetting/DialSet/JXDialSetCollectionViewCell.h"
#include "DeviceSetting/DialSet/JXDialSetModel.h"
#include "JXBluetooth/JXK7SettingDialTypeData.h"
#include "Masonry/UIView+MASAdditions.h"
#include "QVDeviceManager/Interface/DB/QVSettingCatalog.h"
#include "QVDeviceManager/Interface/Model/QVDevice.h"
#include "graphics/UIColor.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIScreen.h"

namespace {

const char* const kCellIdentifier = "JXDialSetCollectionViewCell";

} // namespace

const std::vector<std::shared_ptr<JXDialSetModel>>& JXDialSetViewController::modelAry()
{
    if (m_modelAryBuilt)
        return m_modelAry;
    m_modelAryBuilt = true;
    if (const auto& current = device())
        for (const auto& dial : current->getDialProperties())
            m_modelAry.push_back(JXDialSetModel::initWithDialModeType(dial.style, dial.name, NSURL::URLWithString(dial.url)));
    return m_modelAry;
}

void JXDialSetViewController::viewDidLoad()
{
    JXDeviceManagerViewController::viewDidLoad();
    setTitle(QVSettingCatalog::screenTitleWithType(JXK7SettingDialTypeData::kSettingType));
    view()->setBackgroundColor(UIColor::whiteColor());
    createCollectionView();
    // The faces are counted before the stored one is selected.
    m_collectionView->reloadData();
    initSetData();
}

void JXDialSetViewController::createCollectionView()
{
    const CGFloat width = UIScreen::mainScreen().bounds().width();
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setItemSize(CGSizeMake(width / 2, width / 2));
    layout->setSectionInset(UIEdgeInsets { 0, 0, 0, 0 });
    layout->setHeaderReferenceSize(CGSizeMake(width, 0));
    layout->setFooterReferenceSize(CGSizeMake(width, 0));
    layout->setSectionHeadersPinToVisibleBounds(false);
    layout->setSectionFootersPinToVisibleBounds(false);
    m_collectionView = UICollectionView::make(CGRectZero, layout);
    m_collectionView->setBackgroundColor(UIColor::whiteColor());
    auto self = sharedFrom(this);
    m_collectionView->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    m_collectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    m_collectionView->registerClass<JXDialSetCollectionViewCell>(kCellIdentifier);
    view()->addSubview(m_collectionView);
    mas_makeConstraints(m_collectionView, [&](MASConstraintMaker& make) { make.edges().equalTo(view()); });
}

void JXDialSetViewController::initSetData()
{
    auto stored = settingData();
    const auto* one = std::get_if<QVSettingUtil::Setting>(&stored);
    auto dial = one ? std::dynamic_pointer_cast<JXK7SettingDialTypeData>(*one) : nullptr;
    std::optional<NSIndexPath> selected;
    const auto& models = modelAry();
    for (std::size_t item = 0; dial && item < models.size(); ++item)
        if (models[item]->dialModeType == dial->dialType)
            selected = NSIndexPath::indexPathForItem(static_cast<long>(item), 0);
    if (m_collectionView)
        m_collectionView->selectItemAtIndexPath(selected, false, UICollectionViewScrollPositionNone);
}

void JXDialSetViewController::updateUIWithResult(JXWriteResult result)
{
    if (result != JXWriteResult::Success)
        initSetData();
}

std::shared_ptr<UICollectionViewCell> JXDialSetViewController::collectionViewCellForItemAtIndexPath(UICollectionView& collection,
    const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<JXDialSetCollectionViewCell>(collection.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<JXDialSetCollectionViewCell>();
    cell->updateCellWithJXDiaSetModel(*modelAry()[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

void JXDialSetViewController::collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath)
{
    const auto& models = modelAry();
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(models.size()))
        return;
    auto dial = std::make_shared<JXK7SettingDialTypeData>();
    dial->dialType = static_cast<int>(models[static_cast<std::size_t>(indexPath.item())]->dialModeType);
    sendData(dial);
}
