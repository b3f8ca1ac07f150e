/*
 * Builds a factory variant from a catalogue dictionary by letting YYModel copy the described keys
 * into the struct.
 */
#include "QVDeviceManager/Interface/Model/FactoryProducts.h"

#include "YYModel/NSObject+YYModel.h"

std::optional<FactoryProducts> FactoryProducts::initWithDict(const Value& dictionary)
{
    FactoryProducts product;
    // The type test comes first, so the mapper is only given dictionaries; a failed mapping
    // returns nothing instead of a half-filled product.
    if (!dictionary.is_object() || !yy_modelSetWithDictionary(product, dictionary))
        return std::nullopt;
    return product;
}

void yy_modelDescribe(YYModelClass<FactoryProducts>& model)
{
    // productTypeCode is not described, so mapping leaves it unset.
    model.property("model", &FactoryProducts::model);
    model.property("transferProtocal", &FactoryProducts::transferProtocal);
    model.property("bluetoothBroadcastName", &FactoryProducts::bluetoothBroadcastName);
    model.property("communicationType", &FactoryProducts::communicationType);
    model.property("randomCode", &FactoryProducts::randomCode);
    model.property("serviceUUID", &FactoryProducts::serviceUUID);
    model.property("configureManne", &FactoryProducts::configureManne);
    model.property("name", &FactoryProducts::name);
}
