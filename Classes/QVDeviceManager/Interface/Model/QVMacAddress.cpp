/*
 * Upper-cases the text on construction, so later comparisons need no case handling.
 */
#include "QVDeviceManager/Interface/Model/QVMacAddress.h"

#include "foundation/NSString.h"

QVMacAddress::QVMacAddress(std::string_view text)
    : m_text(uppercaseString(text))
{
}
