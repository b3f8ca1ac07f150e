/*
 * Reads one catalogue group key by key with the Value helpers instead of a yy_modelDescribe table.
 */
#include "QVDeviceManager/Interface/Model/QVProductInfoPage.h"

std::optional<QVProductInfoPage> QVProductInfoPage::initWithDict(const Value& dictionary)
{
    if (!dictionary.is_object())
        return std::nullopt;
    QVProductInfoPage page;
    // productType is kept only when it is a number, else it stays a null Value.
    if (isNumber(valueForKey(dictionary, "productType")))
        page.productType = valueForKey(dictionary, "productType");
    page.highlightImageUrl = stringForKey(dictionary, "highlightImageUrl");
    page.noHighlightImageUrl = stringForKey(dictionary, "noHighlightImageUrl");
    page.productTypeName = stringForKey(dictionary, "productTypeName");
    page.iotDisplayProducts = valueForKey(dictionary, "iotDisplayProducts");
    return page;
}
