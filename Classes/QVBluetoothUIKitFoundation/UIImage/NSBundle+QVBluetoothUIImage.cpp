/*
 * Looks pictures up by name under the resource bundle's path, giving null without a bundle; the
 * language variant only extends the name first.
 */
#include "QVBluetoothUIKitFoundation/UIImage/NSBundle+QVBluetoothUIImage.h"

#include "NSBundle+QVBluetoothUI.h"
#include "foundation/NSString+Format.h"
#include "graphics/UIImage.h"

std::shared_ptr<UIImage> qv_bluetoothUIImage(const std::string& name)
{
    std::shared_ptr<NSBundle> bundle = qv_BluetoothUIBundle();
    return bundle ? UIImage::imageNamed(name, bundle->bundlePath()) : nullptr;
}

std::shared_ptr<UIImage> imageWithName(const std::string& name)
{
    // "icon" becomes "icon_cn" or "icon_en".
    return qv_bluetoothUIImage(stringWithFormat("%@_%@", name, isLanguageCN() ? "cn" : "en"));
}
