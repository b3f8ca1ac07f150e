#pragma once

#include "foundation/Data.h"
#include "graphics/UIGraphics.h"
#include "graphics/UIImage.h"
#include "uikit/UIApplication.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewRenderer.h"

#include <filesystem>
#include <string>

// Pictures of the UI kit's screens for a person to look at, in the build tree beside the
// test program (CTest runs it there).
inline std::string screenArtifact(const std::string& name)
{
    auto folder = std::filesystem::current_path() / "screens";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

inline bool writeScreenPNG(UIView& view, const std::string& name)
{
    return ViewRenderer::writePNG(view, screenArtifact(name));
}

// Every shown window, back to front, in one picture: what the user sees with alerts and sheets
// in windows of their own.
inline bool writeShownWindowsPNG(const std::string& name)
{
    CGRect screen = UIScreen::mainScreen().bounds();
    UIGraphicsBeginImageContextWithOptions(screen.size, true, 0);
    for (const auto& shown : UIApplication::sharedApplication().windows())
        if (!shown->isHidden())
            shown->drawViewHierarchyInRect(screen, true);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto png = UIImagePNGRepresentation(image);
    return png && png->writeToFile(screenArtifact(name));
}

// Sets the main screen's size for one test and puts it back.
class ScreenSize {
public:
    explicit ScreenSize(CGSize size) : m_saved(UIScreen::mainScreen().bounds()) { UIScreen::mainScreen().setBounds({ CGPointZero, size }); }
    ~ScreenSize() { UIScreen::mainScreen().setBounds(m_saved); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

private:
    CGRect m_saved;
};
