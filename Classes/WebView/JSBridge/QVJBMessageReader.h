#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads what a page hands the bridge, within the page bounds of BoundedJSON: the batches of
// its queue and the messages of its synchronous calls. Nothing a page sends can make it
// recurse or parse without bound.
class QVJBMessageReader {
public:
    // One element of a batch: a message (an object), or why it is refused, as the warning
    // "Invalid <what> received: <its start>" completes it. A refused call or reply names, where
    // its text does, the callback that waits on it: the page's (callbackId) or ours
    // (responseId), so that it is answered with the reason.
    struct Entry {
        std::optional<Value> message;
        std::string invalid;
        std::string reason;
        std::optional<std::string> callbackId;
        std::optional<std::string> responseId;
    };

    // Every element of the batch in order, each read on its own, so that a bad one costs only
    // itself. A text that is not an array is one invalid entry. A message the page refused
    // itself comes as {callbackId, responseId, refused: reason}.
    static std::vector<Entry> messagesOfBatch(std::string_view text);

    // The message of a synchronous call's "message" header (percent-encoded JSON text of an
    // object); nullopt with the reason in *why. The header may be thrice the page's bound.
    static std::optional<Value> messageOfSyncHeader(const std::optional<std::string>& header, std::string* why = nullptr);
};
