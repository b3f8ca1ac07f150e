#pragma once

#include "QVDeviceManager/Interface/Model/FactoryProducts.h"
#include "YYModel/YYModelClass.h"
#include "foundation/Value.h"

#include <optional>
#include <string>
#include <vector>

// One product of the maker's catalogue.
struct QVEProductInfo {
    std::optional<std::string> name;
    std::optional<std::string> imageUrl;
    int productTypeCode { 0 };
    int defaultBindMode { 0 };
    // In catalogue order; empty when the product lists none.
    std::vector<FactoryProducts> factoryProducts;
    // Carried as the catalogue gives them; nothing reads them.
    Value otherBindModes;
    Value servieUUIDList;

    // Nothing for anything but a dictionary; missing keys leave nil, 0 or NO.
    static std::optional<QVEProductInfo> initWithDict(const Value& dictionary);
    // For logs: the class name and the product's own fields, as a dictionary description.
    std::string description() const;
};

void yy_modelDescribe(YYModelClass<QVEProductInfo>& model);
