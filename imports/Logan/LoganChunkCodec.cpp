/*
 * Turns a block of log text into a compressed, encrypted chunk and back. Sealing deflates first
 * and encrypts second, because encrypted bytes hardly compress; opening undoes the steps in
 * reverse order. A failure at either step yields nullopt instead of partial output. Every chunk
 * starts from the same stored key and IV, so it can be opened without the chunks before it.
 */
#include "LoganChunkCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once and kept for the life of the process: a cipher named at each use is looked up in
// OpenSSL's tables, which its clean-up at exit tears down while lines may still be sealed.
const EVP_CIPHER* aes128Cbc()
{
    static const EVP_CIPHER* s_cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return s_cipher;
}

const unsigned char* bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::optional<std::string> deflateText(std::string_view plain)
{
    // compressBound gives the worst case, which is larger than the input, so the one-shot call has
    // room enough. The call then sets size to the real length.
    uLongf size = compressBound(plain.size());
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, bytes(plain), plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    deflated.resize(size);
    return deflated;
}

std::optional<std::string> inflateText(std::string_view deflated)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(bytes(deflated));
    stream.avail_in = static_cast<uInt>(deflated.size());
    std::string plain;
    char buffer[16384];
    int status = Z_OK;
    // One pass yields at most 16384 bytes: a text of 20000 bytes takes a pass of 16384 and one of
    // 3616. Checking the total after each pass stops a small input from expanding without limit.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        plain.append(buffer, sizeof buffer - stream.avail_out);
        if (plain.size() > LoganChunkCodec::kMaxPlainSize)
            status = Z_DATA_ERROR;
        else if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_BUF_ERROR; // the input ended before the stream did
    }
    inflateEnd(&stream);
    // Bytes after the end of the stream mean the chunk is not one we wrote.
    if (status != Z_STREAM_END || stream.avail_in != 0)
        return std::nullopt;
    return plain;
}

}

std::optional<LoganChunkCodec> LoganChunkCodec::make(std::string_view key, std::string_view iv)
{
    // Asking for the cipher here fetches it at set-up and lets crypt() count on it being there.
    if (key.size() != kKeySize || iv.size() != kKeySize || !aes128Cbc())
        return std::nullopt;
    return LoganChunkCodec(std::string(key), std::string(iv));
}

std::optional<std::string> LoganChunkCodec::crypt(std::string_view input, bool encrypt) const
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // OpenSSL takes and returns lengths as int; the margin keeps the padded output within that
    // range too.
    if (!context || input.size() > static_cast<std::size_t>(INT32_MAX) - 32)
        return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), aes128Cbc(), nullptr, bytes(m_key), bytes(m_iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Encryption pads by 1 to 16 bytes: 20 bytes in give 16 from the update and 16 from the final
    // call, 32 in all.
    std::string output(input.size() + EVP_MAX_BLOCK_LENGTH, '\0');
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written, bytes(input), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int tail = 0;
    // When decrypting, this call checks the padding, so a wrong key or a damaged chunk usually
    // fails here. What gets past it still has to inflate.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written, &tail) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(tail));
    return output;
}

std::optional<std::string> LoganChunkCodec::seal(std::string_view plain) const
{
    auto deflated = deflateText(plain);
    if (!deflated)
        return std::nullopt;
    return crypt(*deflated, true);
}

std::optional<std::string> LoganChunkCodec::open(std::string_view sealed) const
{
    auto deflated = crypt(sealed, false);
    if (!deflated)
        return std::nullopt;
    return inflateText(*deflated);
}
