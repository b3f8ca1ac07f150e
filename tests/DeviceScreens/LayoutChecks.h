#pragma once

#include "uikit/UILabel.h"
#include "uikit/UIView.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What a person would see wrong on a laid-out screen among some of its views: two that lie on
// each other, one that sticks out of the room it has, a text squeezed below its height.
// Hidden views, and views under a hidden ancestor, do not count.
namespace LayoutChecks {

using Named = std::pair<std::string, const UIView*>;

inline bool isShown(const UIView& view)
{
    for (const UIView* up = &view; up; up = up->superview())
        if (up->isHidden() || up->alpha() <= 0)
            return false;
    return true;
}

inline std::string describe(const CGRect& r)
{
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
    return out.str();
}

// Faults among the shown views, frames compared in room's coordinates; a half point of
// rounding is forgiven.
inline std::vector<std::string> faults(const std::vector<Named>& views, const UIView& room)
{
    constexpr CGFloat kSlack = 0.5;
    std::vector<std::pair<std::string, CGRect>> shown;
    for (const auto& [name, view] : views)
        if (view && isShown(*view))
            shown.emplace_back(name, view->convertRectToView(view->bounds(), &room));
    std::vector<std::string> found;
    const CGRect bounds = room.bounds();
    for (const auto& [name, frame] : shown) {
        if (frame.minX() < bounds.minX() - kSlack || frame.minY() < bounds.minY() - kSlack || frame.maxX() > bounds.maxX() + kSlack
            || frame.maxY() > bounds.maxY() + kSlack)
            found.push_back(name + " " + describe(frame) + " is not inside " + describe(bounds));
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const CGRect& a = shown[i].second;
            const CGRect& b = shown[j].second;
            const CGFloat width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
            const CGFloat height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
            if (width > kSlack && height > kSlack)
                found.push_back(shown[i].first + " " + describe(a) + " lies on " + shown[j].first + " " + describe(b));
        }
    }
    for (const auto& [name, view] : views) {
        const auto* label = dynamic_cast<const UILabel*>(view);
        if (!label || !isShown(*label))
            continue;
        const CGSize needed = label->sizeThatFits(CGSizeMake(label->bounds().size.width, 1e6));
        if (needed.height > label->bounds().size.height + kSlack)
            found.push_back(name + " is " + std::to_string(label->bounds().size.height) + " high for text " + std::to_string(needed.height) + " high");
        // One line that does not shrink its font loses the end of a text wider than itself.
        const CGFloat natural = label->sizeThatFits(CGSizeMake(1e6, 1e6)).width;
        if (label->numberOfLines() == 1 && !label->adjustsFontSizeToFitWidth() && natural > label->bounds().size.width + kSlack)
            found.push_back(name + " is " + std::to_string(label->bounds().size.width) + " wide for text " + std::to_string(natural) + " wide");
    }
    return found;
}

} // namespace LayoutChecks
