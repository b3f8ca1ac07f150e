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

class IconCatalog {
public:
    static std::vector<Icon> all();
};
