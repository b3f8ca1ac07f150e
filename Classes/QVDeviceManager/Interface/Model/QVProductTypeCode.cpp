/*
 * Converts a type code from text to a number and back.
 */
#include "QVDeviceManager/Interface/Model/QVProductTypeCode.h"

#include "foundation/NSString+Format.h"
#include "foundation/Value.h"

QVProductTypeCode QVProductTypeCode::fromText(const std::optional<std::string>& text)
{
    return QVProductTypeCode(static_cast<int>(integerValue(text.value_or(""))));
}

std::string QVProductTypeCode::string() const
{
    // The width is a minimum: 4 gives "04", 123 stays "123".
    return stringWithFormat("%02d", m_code);
}
