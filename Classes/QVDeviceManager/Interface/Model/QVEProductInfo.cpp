/*
 * Fills a product from a catalogue dictionary and writes it out as log text. initWithDict leaves
 * the filling to yy_modelSetWithDictionary, which works from the keys listed in yy_modelDescribe,
 * so a new field needs a line there to be read.
 */
#include "QVDeviceManager/Interface/Model/QVEProductInfo.h"

#include "QVDeviceManager/Interface/Model/QVModelDescription.h"
#include "YYModel/NSObject+YYModel.h"

std::optional<QVEProductInfo> QVEProductInfo::initWithDict(const Value& dictionary)
{
    QVEProductInfo product;
    // The type is tested first, so a list, text or null value never reaches the model call.
    if (!dictionary.is_object() || !yy_modelSetWithDictionary(product, dictionary))
        return std::nullopt;
    return product;
}

std::string QVEProductInfo::description() const
{
    Value dictionary { { "class", "QVEProductInfo" }, { "productTypeCode", productTypeCode }, { "defaultBindMode", defaultBindMode } };
    if (name)
        dictionary["name"] = *name;
    if (imageUrl)
        dictionary["imageUrl"] = *imageUrl;
    // A null Value means the key was not given, so it is left out of the text.
    if (!otherBindModes.is_null())
        dictionary["otherBindModes"] = otherBindModes;
    if (!servieUUIDList.is_null())
        dictionary["servieUUIDList"] = servieUUIDList;
    return QVModelDescription(dictionary);
}

void yy_modelDescribe(YYModelClass<QVEProductInfo>& model)
{
    model.property("name", &QVEProductInfo::name);
    model.property("imageUrl", &QVEProductInfo::imageUrl);
    model.property("productTypeCode", &QVEProductInfo::productTypeCode);
    model.property("defaultBindMode", &QVEProductInfo::defaultBindMode);
    model.property("factoryProducts", &QVEProductInfo::factoryProducts);
    model.property("otherBindModes", &QVEProductInfo::otherBindModes);
    model.property("servieUUIDList", &QVEProductInfo::servieUUIDList);
}
