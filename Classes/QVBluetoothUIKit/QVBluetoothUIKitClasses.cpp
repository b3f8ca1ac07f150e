/*
 * Fills the class registry with the kit's swipe-cell, waterfall-layout and QR-scanner classes,
 * keyed by strings equal to their C++ names. The whole list hangs on one function-local static, so
 * the first call does the work and later calls find it done.
 */
#include "QVBluetoothUIKit/QVBluetoothUIKitClasses.h"

#include "QVBluetoothUIKit/QVWQRScannerSDK/QRCameraSwitchButton.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScanner.h"
#include "QVBluetoothUIKit/QVWQRScannerSDK/QVWQRScannerViewController.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeAnimation.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButton.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeButtonsView.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeExpansionSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeSettings.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableCell.h"
#include "QVBluetoothUIKit/QVWSwipeTableCell/QVWSwipeTableInputOverlay.h"
#include "QVBluetoothUIKit/WaterfallLayout/FYRCollectionViewWaterfallLayout.h"
#include "QVBluetoothUIKit/WaterfallLayout/FYRWaterFallCollectionViewGlobalViewLayoutAttributes.h"
#include "runtime/ClassRegistry.h"
#include "uikit/UIKitClasses.h"

void registerQVBluetoothUIKitClasses()
{
    // C++ initialises a local static once even when several threads arrive together, and the
    // latecomers wait. A caller therefore does not return to a half-filled registry. If a
    // registration throws, the static stays uninitialised and the next call runs the list again.
    static const bool registered = [] {
        registerUIKitClasses();
        ClassRegistry::registerClass<QVWSwipeAnimation>("QVWSwipeAnimation");
        ClassRegistry::registerClass<QVWSwipeSettings>("QVWSwipeSettings");
        ClassRegistry::registerClass<QVWSwipeExpansionSettings>("QVWSwipeExpansionSettings");
        ClassRegistry::registerClass<QVWSwipeButton>("QVWSwipeButton");
        ClassRegistry::registerClass<QVWSwipeButtonsView>("QVWSwipeButtonsView");
        ClassRegistry::registerClass<QVWSwipeTableInputOverlay>("QVWSwipeTableInputOverlay");
        ClassRegistry::registerClass<QVWSwipeTableCell>("QVWSwipeTableCell");
        ClassRegistry::registerClass<FYRWaterFallCollectionViewGlobalViewLayoutAttributes>("FYRWaterFallCollectionViewGlobalViewLayoutAttributes");
        ClassRegistry::registerClass<FYRCollectionViewWaterfallLayout>("FYRCollectionViewWaterfallLayout");
        ClassRegistry::registerClass<QVWQRScanner>("QVWQRScanner");
        ClassRegistry::registerClass<QRCameraSwitchButton>("QRCameraSwitchButton");
        ClassRegistry::registerClass<QVWQRScannerViewController>("QVWQRScannerViewController");
        // The value carries no news; it gives the static something to hold, and the cast to void
        // below keeps it from counting as an unused variable.
        return true;
    }();
    (void)registered;
}
