// A property list from any bytes, and what was read written back in both formats and read again.
#include "foundation/NSPropertyListSerialization.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::shared_ptr<NSError> error;
    std::optional<Value> plist = NSPropertyListSerialization::propertyListWithData(Data(bytes, size), &error);
    if (!plist) {
        if (!error || error->code() != 3840)
            std::abort();
        return 0;
    }
    for (NSPropertyListFormat format : { NSPropertyListFormat::XML, NSPropertyListFormat::Binary }) {
        // Everything read can be written: a list holds no null and no text with a NUL.
        std::optional<Data> written = NSPropertyListSerialization::dataWithPropertyList(*plist, format);
        if (!written || !NSPropertyListSerialization::propertyListWithData(*written))
            std::abort();
    }
    return 0;
}
