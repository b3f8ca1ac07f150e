/*
 * Ties the navigation bar to a screen's life: process-wide hooks at construction, the back item at
 * load, the colours at each appearance.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWBaseViewController.h"

#include "QVBluetoothUIKit/BaseViewController/UINavigationController+BackButtonHandler.h"
#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"
#include "QVBluetoothUIKit/QVBluetoothUIKitClasses.h"
#include "graphics/UIColor.h"
#include "uikit/UIBarButtonItem.h"
#include "uikit/UINavigationItem.h"

QVWBaseViewController::QVWBaseViewController()
{
    registerQVBluetoothUIKitClasses();
    installBackButtonHandler();
}

void QVWBaseViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    navigationItem()->setBackBarButtonItem(UIBarButtonItem::initWithTitle("", UIBarButtonItemStyle::Plain));
}

void QVWBaseViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Repeated at each appearance because the screens of one navigation controller share a bar,
    // which another screen may have restyled.
    qvw_setInitialNavigationBarColor(*this, UIColor::whiteColor(), QVWNavigationBarStyleDefault);
}
