#pragma once

#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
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
