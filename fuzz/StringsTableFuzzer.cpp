// A strings table from any bytes: a table or nothing, and every key found again.
#include "foundation/StringsTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::optional<StringsTable> table = StringsTable::tableWithData(Data(bytes, size));
    if (!table)
        return 0;
    for (const auto& [key, text] : table->entries()) {
        const std::string* found = table->textForKey(key);
        if (!found || *found != text)
            std::abort();
    }
    return 0;
}
