// What a page hands the bridge: the first byte picks a queue batch (even) or a synchronous
// call's "message" header (odd); the rest is the text.
#include "WebView/JSBridge/QVJBMessageReader.h"
#include "webkit/BoundedJSON.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A message read is an object within the bounds, and writes back to text that reads the same.
void checkMessage(const Value& message)
{
    if (!message.is_object())
        std::abort();
    std::string text = toJSONString(message);
    if (jsonNestingDepth(text, BoundedJSON::kPageLimits.maxDepth) > BoundedJSON::kPageLimits.maxDepth)
        std::abort();
    auto again = parseJSON(text);
    if (!again || *again != message)
        std::abort();
}

void readBatch(const std::string& text)
{
    auto entries = QVJBMessageReader::messagesOfBatch(text);
    for (const auto& entry : entries) {
        // A message or a reason, never both or neither.
        if (entry.message.has_value() == !entry.invalid.empty())
            std::abort();
        if (entry.message)
            checkMessage(*entry.message);
    }
    // Read element by element, a batch that reads whole gives the same messages in order.
    auto whole = BoundedJSON::parse(text, BoundedJSON::kPageLimits);
    if (!whole || !whole->is_array())
        return;
    if (entries.size() != whole->size())
        std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if ((*whole)[i].is_object() != entries[i].message.has_value())
            std::abort();
        if (entries[i].message && *entries[i].message != (*whole)[i])
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    if (bytes[0] % 2 == 0) {
        readBatch(text);
    } else if (auto message = QVJBMessageReader::messageOfSyncHeader(text)) {
        checkMessage(*message);
    }
    return 0;
}
