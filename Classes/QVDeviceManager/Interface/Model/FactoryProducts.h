#pragma once

#include "YYModel/YYModelClass.h"
#include "foundation/Value.h"

#include <optional>
#include <string>

// One factory variant of a catalogue product: how it advertises itself and is bound.
struct FactoryProducts {
    std::optional<std::string> model;
    std::optional<std::string> transferProtocal;
    std::optional<std::string> bluetoothBroadcastName;
    std::optional<std::string> communicationType;
    // Not in the catalogue; left for whoever fills it in.
    std::optional<std::string> productTypeCode;
    bool randomCode { false };
    std::optional<std::string> serviceUUID;
    int configureManne { 0 };
    std::optional<std::string> name;

    // Nothing for anything but a dictionary; missing keys leave nil, 0 or NO.
    static std::optional<FactoryProducts> initWithDict(const Value& dictionary);
};

void yy_modelDescribe(YYModelClass<FactoryProducts>& model);
