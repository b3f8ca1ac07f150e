#pragma once

#include <optional>
#include <string>
#include <string_view>

// One chunk of a log file: the lines deflated (zlib format) and then encrypted with
// AES-128-CBC and PKCS#7 padding, so that `openssl enc -d -aes-128-cbc -K <key> -iv <iv>`
// followed by an inflate gives the lines back.
class LoganChunkCodec {
public:
    static constexpr std::size_t kKeySize = 16;
    // A chunk we write never inflates beyond this; anything larger is not ours.
    static constexpr std::size_t kMaxPlainSize = 64u << 20;

    // Null when the key or the initialisation vector is not 16 bytes long.
    static std::optional<LoganChunkCodec> make(std::string_view key, std::string_view iv);

    std::optional<std::string> seal(std::string_view plain) const;
    // Nullopt for a chunk that does not decrypt or inflate under this key.
    std::optional<std::string> open(std::string_view sealed) const;

private:
    LoganChunkCodec(std::string key, std::string iv) : m_key(std::move(key)), m_iv(std::move(iv)) { }

    std::optional<std::string> crypt(std::string_view input, bool encrypt) const;

    std::string m_key;
    std::string m_iv;
};
