#pragma once

#include "YYModel/YYModelClass.h"

#include <string>

// One record of a device's product property list; key 1 marks a dial style whose value is
// the JSON text of a QVEDialProertyValue.
struct ProductProperties {
    long id { 0 };
    int key { 0 };
    std::string value;
    int sort { 0 };
    std::string memo;
    std::string productId;
};

void yy_modelDescribe(YYModelClass<ProductProperties>& model);
