/*
 * Turns text from a page into JSON objects, or into refusals that still name the waiting callback.
 * messagesOfBatch splits an array and hands each element to entryOf, which falls back on
 * refusedEntry; messageOfSyncHeader decodes and parses a single message.
 */
#include "WebView/JSBridge/QVJBMessageReader.h"

#include "foundation/NSString.h"
#include "webkit/BoundedJSON.h"

namespace {

QVJBMessageReader::Entry refusedEntry(std::string what, std::string reason, std::string_view text)
{
    QVJBMessageReader::Entry entry;
    entry.invalid = std::move(what) + " received: " + BoundedJSON::excerpt(text);
    entry.reason = std::move(reason);
    // Looked up in the raw text, because there may be no parsed value to ask.
    entry.callbackId = BoundedJSON::stringMember(text, "callbackId");
    entry.responseId = BoundedJSON::stringMember(text, "responseId");
    return entry;
}

QVJBMessageReader::Entry entryOf(std::string_view text)
{
    std::string why;
    auto value = BoundedJSON::parse(text, BoundedJSON::kPageLimits, &why);
    if (!value)
        return refusedEntry("text (" + why + ")", why, text);
    if (!value->is_object())
        return refusedEntry(value->type_name(), std::string("a ") + value->type_name() + ", not an object", text);
    // The page's own refusal is a well-formed object, so it must be caught here before it passes
    // for a message.
    if (auto refused = stringForKey(*value, "refused"))
        return refusedEntry("message (" + *refused + ")", *refused, text);
    return { std::move(value), {}, {}, {}, {} };
}

} // namespace

std::vector<QVJBMessageReader::Entry> QVJBMessageReader::messagesOfBatch(std::string_view text)
{
    // Split whatever its length: each element is bounded on its own.
    auto elements = BoundedJSON::arrayElements(text);
    if (!elements) {
        // Read as a whole to find the reason. A lone object parses well, so it is turned into a
        // refusal here: only an array is a batch.
        auto whole = entryOf(text);
        if (whole.message)
            whole = refusedEntry("object", "not an array", text);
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
    // Tested before decoding: "{" may arrive as "%7B", three bytes for one, so a longer header
    // cannot decode to a text within the bound.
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
