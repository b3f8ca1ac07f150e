/*
 * Draws 16 random bytes, spells them as hexadecimal digits after a fixed prefix, and remembers
 * each scheme given so that a repeat is drawn again. The mutex covers both the test and the
 * insertion, so two threads cannot be given the same one.
 */
#include "WebView/JSBridge/QVJBSyncMessageSchemeGenerator.h"

#include <array>
#include <cstdint>
#include <random>
#include <sys/random.h>

namespace {

std::string randomHex()
{
    std::array<std::uint8_t, 16> bytes {};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // May return fewer bytes than asked for, so the loop goes on from where it stopped.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // Without the kernel's source (never seen on Linux), the library's.
    std::random_device device;
    for (std::size_t i = filled; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(device());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (std::uint8_t byte : bytes) {
        // High half first: 0xa7 gives "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

} // namespace

QVJBSyncMessageSchemeGenerator& QVJBSyncMessageSchemeGenerator::shareInstance()
{
    static auto* s_generator = new QVJBSyncMessageSchemeGenerator();
    return *s_generator;
}

std::string QVJBSyncMessageSchemeGenerator::generateScheme()
{
    std::lock_guard lock(m_mutex);
    std::string scheme;
    do
        scheme = kSchemePrefix + randomHex();
    while (!m_given.insert(scheme).second);
    return scheme;
}
