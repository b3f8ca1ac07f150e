#pragma once

#include <string>
#include <vector>

// The app's home: Documents, Library/Caches, Library/Preferences and tmp under the folder
// that QV_HOME names, else $XDG_DATA_HOME/qvbluetoothui, else ~/.local/share/qvbluetoothui.
// The folders are made on first use.
std::string NSHomeDirectory();
std::string NSTemporaryDirectory(); // ends with "/"

enum class NSSearchPathDirectory { NSDocumentDirectory, NSLibraryDirectory, NSCachesDirectory, NSApplicationSupportDirectory };
using enum NSSearchPathDirectory;
enum NSSearchPathDomainMask : unsigned { NSUserDomainMask = 1 };

// The one folder of the app home for the directory (the user domain is the only one).
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, unsigned domains = NSUserDomainMask, bool expandTilde = true);
// Library/Preferences of the app home.
std::string NSPreferencesDirectory();
