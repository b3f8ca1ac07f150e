/*
 * Converts between Value trees and libplist's node trees, and between those and bytes or files.
 * Reading first screens the raw bytes (isWholeXML or hasOnlyWholeStrings), then lets libplist
 * parse them, and toValue copies the nodes into a Value. Writing runs the other way: fromValue
 * builds a complete node tree, which libplist then serialises. Both conversions are all or
 * nothing, so one element that cannot be converted fails the whole list. The file functions wrap
 * the data functions and drop the error detail.
 */
#include "foundation/NSPropertyListSerialization.h"

#include "foundation/Unicode.h"

#include <algorithm>
#include <climits>
#include <plist/plist.h>
#include <span>
#include <vector>

namespace {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateSince1970 = 978307200.0;

// plist_t is an untyped pointer, hence a unique_ptr<void>. Freeing a node frees its children as
// well, so only a node without a parent may be owned this way.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// Bounds the recursion of toValue and fromValue. The root has depth 0, so a node at depth 512 is
// still converted and one at 513 fails the list.
constexpr int kMaximumDepth = 512;

// Copies a borrowed node and its children into a Value; the caller keeps ownership of the node and
// may free it afterwards.
std::optional<Value> toValue(plist_t node, int depth)
{
    // A null node is also how a refused or failed parse arrives from propertyListWithData, so that
    // case needs no check of its own there.
    if (!node || depth > kMaximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // Stored as the bits of a signed 64-bit integer.
        return Value(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        // The pointer still belongs to the node, so the text is copied, by length rather than up
        // to a NUL.
        const char* text = plist_get_string_ptr(node, &length);
        std::string string(text ? text : "", text ? length : 0);
        if (!isValidUTF8(string))
            return std::nullopt;
        return Value(std::move(string));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // The result is a plain float: 10 seconds and 500000 microseconds give 978307210.5.
        // Written back, it becomes a real and not a date.
        return Value(kReferenceDateSince1970 + seconds + microseconds / 1e6);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
        return Value::binary(std::vector<std::uint8_t>(first, first + (bytes ? length : 0)));
    }
    case PLIST_UID: {
        uint64_t number = 0;
        plist_get_uid_val(node, &number);
        // A UID turns into an ordinary unsigned number, so writing the Value again yields an
        // integer node.
        return Value(number);
    }
    case PLIST_ARRAY: {
        Value array = Value::array();
        uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            std::optional<Value> item = toValue(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            array.push_back(std::move(*item));
        }
        return array;
    }
    case PLIST_DICT: {
        Value object = Value::object();
        plist_dict_iter iterator = nullptr;
        // libplist allocates the iterator, and each way out of this case has to free it.
        plist_dict_new_iter(node, &iterator);
        while (true) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The key is a fresh copy that must be freed here, while the item stays owned by the
            // dictionary. A null key marks the end.
            plist_dict_next_item(node, iterator, &key, &item);
            if (!key) {
                break;
            }
            std::string name(key);
            free(key);
            // The key is checked first, so the item under an invalid key is not converted at all.
            std::optional<Value> converted = isValidUTF8(name) ? toValue(item, depth + 1) : std::nullopt;
            if (!converted) {
                free(iterator);
                return std::nullopt;
            }
            object[name] = std::move(*converted);
        }
        free(iterator);
        return object;
    }
    case PLIST_NONE:
        break;
    }
    return std::nullopt;
}

// libplist takes C strings, and writes a text that is not UTF-8 as garbage.
bool isWritableText(std::string_view text)
{
    return text.find('\0') == std::string_view::npos && isValidUTF8(text);
}

// Builds a new node that the caller owns, or returns null when the value or something inside it
// has no property-list form. Partly built containers are freed by their PlistPointer on the way
// out.
PlistPointer fromValue(const Value& value, int depth)
{
    if (depth > kMaximumDepth)
        return nullptr;
    switch (value.type()) {
    case Value::value_t::boolean:
        return PlistPointer(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Value::value_t::number_integer:
        // The cast keeps the bits: -1 is passed as 2^64 - 1, and the cast in toValue turns those
        // bits back into -1.
        return PlistPointer(plist_new_uint(static_cast<uint64_t>(value.get<int64_t>())));
    case Value::value_t::number_unsigned: {
        auto number = value.get<uint64_t>();
        // Above the signed range the number would read back negative: keep it as a real.
        if (number > static_cast<uint64_t>(INT64_MAX))
            return PlistPointer(plist_new_real(static_cast<double>(number)));
        return PlistPointer(plist_new_uint(number));
    }
    case Value::value_t::number_float:
        return PlistPointer(plist_new_real(value.get<double>()));
    case Value::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        if (!isWritableText(text))
            return nullptr;
        return PlistPointer(plist_new_string(text.c_str()));
    }
    case Value::value_t::binary: {
        const auto& bytes = value.get_binary();
        return PlistPointer(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::value_t::array: {
        PlistPointer array(plist_new_array());
        for (const Value& item : value) {
            PlistPointer converted = fromValue(item, depth + 1);
            if (!converted)
                return nullptr;
            // The container takes ownership of the child, so the pointer is released to avoid
            // freeing it twice.
            plist_array_append_item(array.get(), converted.release());
        }
        return array;
    }
    case Value::value_t::object: {
        PlistPointer dictionary(plist_new_dict());
        for (const auto& [key, item] : value.items()) {
            PlistPointer converted = fromValue(item, depth + 1);
            if (!converted || !isWritableText(key))
                return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), converted.release());
        }
        return dictionary;
    }
    // A null ends up here, which is what makes lists containing one fail.
    default:
        return nullptr;
    }
}

void setError(std::shared_ptr<NSError>* error, const std::string& message)
{
    if (error)
        *error = NSError::errorWithDomain(NSCocoaErrorDomain, 3840, { { NSLocalizedDescriptionKey, message } });
}

// libplist reads a truncated XML list as far as it goes; a whole one ends with its closing tag.
// XML has no NUL character, and libplist would cut a text at one.
bool isWholeXML(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::size_t start = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n\0");
    // Empty or blank text stops here. Once a first non-blank character is known to exist, a last
    // one does too, so end is a valid index below.
    if (start == std::string_view::npos || text[start] != '<')
        return false;
    text = text.substr(0, end + 1);
    return text.ends_with("</plist>") && text.find('\0') == std::string_view::npos;
}

// Reads the bytes with the most significant first: 01 02 gives 258. The callers keep size to at
// most 8, which is what the result can hold.
std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < size; ++i)
        number = number << 8 | bytes[i];
    return number;
}

// Whether every object of a binary list lies where its offset table says and no string holds a
// NUL. libplist cuts an ASCII string at a NUL and aborts the process on a key that keeps one
// (UTF-16), so such lists are refused before it reads them, as XML refuses them.
bool hasOnlyWholeStrings(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kHeaderSize = 8, kTrailerSize = 32;
    if (bytes.size() < kHeaderSize + kTrailerSize)
        return false;
    // The trailer gives the width of an offset entry in byte 6, the object count in bytes 8 to 15
    // and the start of the offset table in bytes 24 to 31.
    const std::uint8_t* trailer = bytes.data() + bytes.size() - kTrailerSize;
    const std::size_t offsetSize = trailer[6];
    const std::uint64_t objectCount = bigEndian(trailer + 8, 8);
    const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
    const std::size_t objectsEnd = bytes.size() - kTrailerSize;
    // The order matters: the width is known to be nonzero before the division, and the table to
    // start inside the data before the subtraction. Dividing avoids an overflow that multiplying a
    // huge count could cause. With the table at 100, objects ending at 120 and 2-byte entries, at
    // most 10 objects pass.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset < kHeaderSize || tableOffset > objectsEnd
        || objectCount > (objectsEnd - tableOffset) / offsetSize)
        return false;

    struct Text {
        std::uint64_t start, end, unitSize;
    };
    std::vector<Text> texts;
    for (std::uint64_t i = 0; i < objectCount; ++i) {
        const std::uint64_t at = bigEndian(bytes.data() + tableOffset + i * offsetSize, offsetSize);
        // Objects live between the header and the offset table, so an offset outside that span is
        // refused before it is used as an index.
        if (at < kHeaderSize || at >= tableOffset)
            return false;
        const std::uint8_t marker = bytes[at];
        const unsigned kind = marker >> 4;
        // The high half of the marker is the type: 5 is an ASCII string and 6 a UTF-16 one. Other
        // objects hold no text and are skipped.
        if (kind != 0x5 && kind != 0x6)
            continue;
        // The low half is the length in characters, unless it is 15. Marker 0x53 means 3 ASCII
        // characters right after it; 0x5F 0x10 0x14 means 20 of them, starting 3 bytes past the
        // marker.
        std::uint64_t count = marker & 0x0F;
        std::uint64_t start = at + 1;
        if (count == 0x0F) {
            // The length follows as an integer object of 1, 2, 4 or 8 bytes.
            if (start >= tableOffset || bytes[start] >> 4 != 0x1 || (bytes[start] & 0x0F) > 3)
                return false;
            const std::size_t size = std::size_t(1) << (bytes[start] & 0x0F);
            // start is below tableOffset here, so the subtraction cannot wrap.
            if (tableOffset - start - 1 < size)
                return false;
            count = bigEndian(bytes.data() + start + 1, size);
            start += 1 + size;
        }
        const std::uint64_t unitSize = kind == 0x5 ? 1 : 2;
        // start is at most tableOffset at this point, and dividing keeps a huge count from
        // overflowing count * unitSize below.
        if (count > (tableOffset - start) / unitSize)
            return false;
        texts.push_back({ start, start + count * unitSize, unitSize });
    }

    // Strings may overlap (many offsets can point into one long string): taken in order of their
    // start, each byte is looked at once per lane (ASCII, UTF-16 at even and at odd offsets).
    std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.start < b.start; });
    std::uint64_t checkedUpTo[3] = {};
    for (const Text& text : texts) {
        std::uint64_t& lane = checkedUpTo[text.unitSize == 1 ? 0 : 1 + text.start % 2];
        // Resumes where the lane was last checked: after an ASCII string over bytes 10 to 20, one
        // over 15 to 25 is read from 20 on. UTF-16 strings in one lane share their parity, so
        // resuming still lands on a unit boundary.
        for (std::uint64_t unit = std::max(text.start, lane); unit < text.end; unit += text.unitSize) {
            // In UTF-16 a single zero byte is normal ("A" is 00 41); only a unit with both bytes
            // zero is a NUL.
            if (bytes[unit] == 0 && (text.unitSize == 1 || bytes[unit + 1] == 0))
                return false;
        }
        lane = std::max(lane, text.end);
    }
    return true;
}

}

std::optional<Value> NSPropertyListSerialization::propertyListWithData(const Data& data, std::shared_ptr<NSError>* error)
{
    // libplist takes a 32-bit length, so longer data must be turned away before the cast below
    // would cut it.
    if (data.length() < 8 || data.length() > UINT32_MAX) {
        setError(error, "The data is not a property list.");
        return std::nullopt;
    }
    const char* bytes = reinterpret_cast<const char*>(data.bytes());
    auto length = static_cast<uint32_t>(data.length());
    // Stays null when the screening refuses the data or the parse fails, which toValue reports as
    // nullopt.
    plist_t root = nullptr;
    if (plist_is_binary(bytes, length)) {
        if (hasOnlyWholeStrings(data.vector()))
            plist_from_bin(bytes, length, &root);
    } else if (isWholeXML(data.view())) {
        plist_from_xml(bytes, length, &root);
    }
    PlistPointer owner(root);
    std::optional<Value> value = toValue(root, 0);
    if (!value)
        setError(error, "The data is not a property list.");
    return value;
}

std::optional<Data> NSPropertyListSerialization::dataWithPropertyList(const Value& plist, NSPropertyListFormat format, std::shared_ptr<NSError>* error)
{
    // The whole tree is built before any byte is produced, so an unsuitable value deep inside
    // leaves no partial output.
    PlistPointer root = fromValue(plist, 0);
    if (!root) {
        setError(error, "The value holds something a property list cannot (a null, or a text with a NUL or not in UTF-8).");
        return std::nullopt;
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == NSPropertyListFormat::Binary) {
        plist_to_bin(root.get(), &bytes, &length);
        Data data(bytes, bytes ? length : 0);
        plist_to_bin_free(bytes);
        return data;
    }
    plist_to_xml(root.get(), &bytes, &length);
    Data data(bytes, bytes ? length : 0);
    plist_to_xml_free(bytes);
    return data;
}

std::optional<Value> NSPropertyListSerialization::propertyListWithContentsOfFile(const std::string& path)
{
    std::optional<Data> data = Data::dataWithContentsOfFile(path);
    if (!data)
        return std::nullopt;
    return propertyListWithData(*data);
}

std::optional<Value> NSPropertyListSerialization::dictionaryWithContentsOfFile(const std::string& path)
{
    std::optional<Value> plist = propertyListWithContentsOfFile(path);
    // A valid list whose root is, say, an array is rejected as well.
    if (!plist || !plist->is_object())
        return std::nullopt;
    return plist;
}

bool NSPropertyListSerialization::writePropertyList(const Value& plist, const std::string& path, NSPropertyListFormat format)
{
    // Serialising comes first, so a value that cannot be converted leaves an existing file at the
    // path untouched.
    std::optional<Data> data = dataWithPropertyList(plist, format);
    return data && data->writeToFile(path, true);
}
