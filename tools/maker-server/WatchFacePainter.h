#pragma once

#include <optional>
#include <string>

// Draws the pictures of the wristbands' watch faces: a band's tall screen showing the face
// at ten past ten, as a PNG of kWidth x kHeight pixels.
class WatchFacePainter {
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 360;

    // nullopt for a style the maker does not offer.
    static std::optional<std::string> png(int style);
};
