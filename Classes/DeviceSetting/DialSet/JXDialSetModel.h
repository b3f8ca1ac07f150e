#pragma once

#include "foundation/NSURL.h"
#include "runtime/NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One watch face the device offers: its name, picture and the device's style number for it.
class JXDialSetModel : public NSObject {
public:
    static std::shared_ptr<JXDialSetModel> initWithDialModeType(long dialModeType, std::string name, std::optional<NSURL> imageUrl);
    // Four placeholders, styles 0 to 3, without names or pictures.
    static std::vector<std::shared_ptr<JXDialSetModel>> dialSetModel();

    std::string name;
    std::optional<NSURL> imageUrl;
    long dialModeType { 0 };
};
