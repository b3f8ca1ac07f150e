#include "WebView/JSBridge/QVJBMessageReader.h"

#include "foundation/NSString.h"
#include "webkit/BoundedJSON.h"

namespace {

QVJBMessageReader::Entry entryOf(std::string_view text)
{
    std::string why;
    auto value = BoundedJSON::parse(text, BoundedJSON::kPageLimits, &why);
    std::string what = !value ? "text (" + why + ")" : value->is_object() ? std::string() : std::string(value->type_name());
    if (!what.empty())
        return { std::nullopt, what + " received: " + BoundedJSON::excerpt(text) };
    return { std::move(value), {} };
}

} // namespace

std::vector<QVJBMessageReader::Entry> QVJBMessageReader::messagesOfBatch(std::string_view text)
{
    auto elements = text.size() <= BoundedJSON::kPageLimits.maxBytes ? BoundedJSON::arrayElements(text) : std::nullopt;
    if (!elements) {
        auto whole = entryOf(text);
        if (whole.message)
            whole = { std::nullopt, "object received: " + BoundedJSON::excerpt(text) };
        return { std::move(whole) };
    }
    std::vector<Entry> entries;
    entries.reserve(elements->size());
    for (std::string_view element : *elements)
        entries.push_back(entryOf(element));
    return entries;
}

std::optional<Value> QVJBMessageReader::messageOfSyncHeader(const std::optional<std::string>& header, std::string* why)
{
    auto refuse = [why](std::string reason) -> std::optional<Value> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    // Percent-encoding at most triples the text.
    std::size_t maxHeader = 3 * BoundedJSON::kPageLimits.maxBytes;
    if (!header)
        return refuse("no message");
    if (header->size() > maxHeader)
        return refuse("longer than " + std::to_string(maxHeader) + " bytes");
    auto decoded = stringByRemovingPercentEncoding(*header);
    if (!decoded)
        return refuse("not percent-encoded UTF-8");
    auto message = BoundedJSON::parse(*decoded, BoundedJSON::kPageLimits, why);
    if (message && !message->is_object())
        return refuse(std::string("a ") + message->type_name() + ", not an object");
    return message;
}
