#pragma once

#include <memory>
#include <string>

class UIImage;

// The pictures of the framework's resource bundle (NSBundle+QVBluetoothUI.h), kept apart from
// its texts so that what needs only texts draws in no image library.

// The picture of that name in the resource bundle; null when there is none.
std::shared_ptr<UIImage> qv_bluetoothUIImage(const std::string& name);
// The picture of the name with "_cn" (Chinese) or "_en" (every other language).
std::shared_ptr<UIImage> imageWithName(const std::string& name);
