// A strings table from any bytes: a table or nothing, never a crash, a hang or a leak.
#include "foundation/StringsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    StringsTable::tableWithData(Data(bytes, size));
    return 0;
}
