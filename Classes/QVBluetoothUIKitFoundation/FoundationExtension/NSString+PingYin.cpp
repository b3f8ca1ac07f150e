/*
 * Turns Chinese text into pinyin with ICU and capitalizes the result. transformPingyin converts
 * only text that isChinese accepts, while transformPingyinNoBracket converts whatever it is given.
 * Both go through mandarinToLatin, whose single transliterator is shared by all callers under a
 * mutex.
 */
#include "QVBluetoothUIKitFoundation/FoundationExtension/NSString+PingYin.h"

#include "foundation/NSRegularExpression.h"
#include "foundation/NSString.h"

#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

// Mandarin to Latin letters, then the combining (tone) marks stripped.
std::string mandarinToLatin(const std::string& text)
{
    static std::mutex s_mutex;
    // Built once, on the first call. A failure is kept as null for the life of the process, and
    // texts then come back untransliterated.
    static std::unique_ptr<icu::Transliterator> s_transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The steps depend on their order: Han-Latin gives "zhōng guó", NFD splits "ō" into "o"
        // and its mark, the marks are removed, and NFC joins what is left, giving "zhong guo".
        std::unique_ptr<icu::Transliterator> transliterator(
            icu::Transliterator::createInstance("Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(transliterator) : nullptr;
    }();
    if (!s_transliterator)
        return text;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    {
        std::lock_guard lock(s_mutex);
        s_transliterator->transliterate(unicode);
    }
    std::string latin;
    unicode.toUTF8String(latin);
    return latin;
}

}

bool isChinese(const std::string& text)
{
    static const auto s_pattern = NSRegularExpression::regularExpressionWithPattern("(^[一-龥]+$)");
    // Without a usable pattern the answer is false, so transformPingyin returns its text
    // unchanged.
    return s_pattern && s_pattern->matchesEntireString(text);
}

std::string transformPingyin(const std::string& text)
{
    if (!isChinese(text))
        return text;
    // The transliteration separates syllables with blanks: "zhong guo" becomes "zhongguo" here and
    // "Zhongguo" below.
    std::string latin = stringByReplacingOccurrencesOfString(mandarinToLatin(text), " ", "");
    return latin.empty() ? text : hd_firstCharUpper(latin);
}

std::string transformPingyinNoBracket(const std::string& text)
{
    std::string latin = mandarinToLatin(text);
    for (const char* removed : { " ", "（", "）" })
        latin = stringByReplacingOccurrencesOfString(latin, removed, "");
    return hd_firstCharUpper(latin);
}

std::string hd_firstCharUpper(const std::string& text)
{
    if (text.empty())
        return text;
    std::vector<std::string> characters = composedCharacterSequences(text);
    // The rest is cut at the byte size of the original first character, as its upper-case form may
    // have another length.
    return uppercaseString(characters.front()) + text.substr(characters.front().size());
}
