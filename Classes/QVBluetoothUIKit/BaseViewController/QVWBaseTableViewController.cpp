/*
 * Gives a table screen the default bar look once, at load, after the base class's own setup.
 */
#include "QVBluetoothUIKit/BaseViewController/QVWBaseTableViewController.h"

#include "QVBluetoothUIKit/BaseViewController/UIViewController+QVWNavigationBarControlling.h"

void QVWBaseTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    qvw_setNavigationBarStyle(*this, QVWNavigationBarStyleDefault);
}
