#pragma once

#include "support/ScreenInspector.h"

#include <string>
#include <vector>

// A finding a person looked at and accepts, with the reason: on the screens, sizes ("320x568")
// and languages it names, all of them where it names none, and only as far as its overhang.
struct AcceptedFinding {
    std::vector<std::string> screens {};
    ScreenFindingKind kind { ScreenFindingKind::TextCut };
    std::string viewClass {};
    std::string within {};
    std::string text {};
    // The farthest the finding may go, in the points of ScreenFinding::overhang.
    CGFloat overhang { 0 };
    std::vector<std::string> sizes {};
    std::vector<std::string> languages {};
    std::string reason {};

    bool accepts(const std::string& screen, const ScreenFinding& finding, const std::string& size, const std::string& language) const;

    // The table of every screen test and of the demo's pictures.
    static const std::vector<AcceptedFinding>& table();
    // The findings of a screen that no row of the table accepts.
    static std::vector<ScreenFinding> unaccepted(
        std::vector<ScreenFinding> findings, const std::string& screen, const std::string& size, const std::string& language);
};
