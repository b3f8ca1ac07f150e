#pragma once

#include "IconCanvas.h"

#include <functional>
#include <string>
#include <vector>

// Every picture of the resource bundle: its name, its size in points and how it is drawn.
struct Icon {
    std::string name;
    CGSize size;
    std::function<void(const IconCanvas&)> draw;
};

// An animation of the host application's bundle, written as a GIF at twice its size in points.
struct AnimatedIcon {
    std::string name;
    CGSize size;
    int frameCount;
    // Hundredths of a second per frame.
    std::function<int(int frame)> delay;
    std::function<void(const IconCanvas&, int frame)> draw;
};

class IconCatalog {
public:
    static std::vector<Icon> all();
    static std::vector<AnimatedIcon> animations();
};
