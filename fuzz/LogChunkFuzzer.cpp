// A log chunk opened with the app's key. The first byte chooses what the rest is: 0, a sealed
// chunk as read from a file; otherwise the deflated lines, which are encrypted here first so
// that the inflate behind the cipher is reached too.
#include "Logan/LoganChunkCodec.h"

#include <cstdlib>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr std::string_view kKey = "0123456789012345";
constexpr std::string_view kIV = "5432109876543210";

std::string encrypt(std::string_view deflated)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string sealed(deflated.size() + 16, '\0');
    int written = 0, last = 0;
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()), reinterpret_cast<const unsigned char*>(kIV.data())) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(deflated.data()), static_cast<int>(deflated.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        std::abort();
    sealed.resize(std::size_t(written) + last);
    return sealed;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    static const LoganChunkCodec s_codec = *LoganChunkCodec::make(kKey, kIV);
    std::string_view rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::optional<std::string> plain = s_codec.open(bytes[0] == 0 ? std::string(rest) : encrypt(rest));
    if (!plain)
        return 0;
    if (plain->size() > LoganChunkCodec::kMaxPlainSize)
        std::abort();
    // What was opened seals and opens again to the same lines.
    std::optional<std::string> sealed = s_codec.seal(*plain);
    if (!sealed || s_codec.open(*sealed) != plain)
        std::abort();
    return 0;
}
