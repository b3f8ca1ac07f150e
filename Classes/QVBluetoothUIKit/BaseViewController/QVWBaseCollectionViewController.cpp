/*
 * Prepares a collection screen in viewDidLoad and hands out plain registered cells, leaving the
 * counts to subclasses.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWBaseCollectionViewController.h"

#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"

void QVWBaseCollectionViewController::viewDidLoad()
{
    UICollectionViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(UIBarButtonItem::initWithTitle("", UIBarButtonItemStyle::Plain));
    qvw_setNavigationBarStyle(*this, QVWNavigationBarStyleDefault);
    // UIKit dequeues only under a registered identifier, so this must come before the first cell
    // request; a subclass that overrides viewDidLoad has to call through.
    collectionView()->registerClass<UICollectionViewCell>(kCellIdentifier);
}

std::shared_ptr<UICollectionViewCell> QVWBaseCollectionViewController::collectionViewCellForItemAtIndexPath(UICollectionView& collectionView,
    const NSIndexPath& indexPath)
{
    return collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
}
