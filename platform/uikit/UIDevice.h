/*
 * Describes the device as plain stored values, reached through one shared object. Only a change of
 * orientation is announced; the other setters change their value silently, so code that has
 * already read it must ask again.
 */
#pragma once

#include "runtime/NSObject.h"

#include <string>

enum class UIUserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

inline const std::string UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

enum class UIDeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };

// The device the app runs on; tests set the system version and idiom.
class UIDevice : public NSObject {
public:
    static UIDevice& currentDevice();

    const std::string& systemVersion() const { return m_systemVersion; }
    void setSystemVersion(std::string version) { m_systemVersion = std::move(version); }
    const std::string& systemName() const { return m_systemName; }
    const std::string& model() const { return m_model; }
    const std::string& name() const { return m_name; }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    // Changes the idiom alone: after a switch to Pad, model() and name() still return "iPhone".
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { m_idiom = idiom; }
    UIDeviceOrientation orientation() const { return m_orientation; }
    // Posts the orientation-change notification when it changes.
    void setOrientation(UIDeviceOrientation orientation);

private:
    // A plain string, so comparing versions as text misleads: "9.0" sorts after "14.0".
    std::string m_systemVersion { "14.0" };
    std::string m_systemName { "iOS" };
    std::string m_model { "iPhone" };
    std::string m_name { "iPhone" };
    UIUserInterfaceIdiom m_idiom { UIUserInterfaceIdiom::Phone };
    UIDeviceOrientation m_orientation { UIDeviceOrientation::Portrait };
};
