#include "network/CommonDigest.h"

#include <openssl/evp.h>

namespace {

unsigned char* digest(const EVP_MD* type, const void* data, CC_LONG len, unsigned char* md)
{
    unsigned int length = 0;
    if (!md || EVP_Digest(data, len, md, &length, type, nullptr) != 1)
        return nullptr;
    return md;
}

// Fetched once: a digest by its legacy handle is looked up again at every call. Used from any
// thread until the very end, so never freed.
const EVP_MD* fetched(const char* name)
{
    return EVP_MD_fetch(nullptr, name, nullptr);
}

} // namespace

unsigned char* CC_MD5(const void* data, CC_LONG len, unsigned char* md)
{
    static const EVP_MD* md5 = fetched("MD5");
    return digest(md5, data, len, md);
}

unsigned char* CC_SHA1(const void* data, CC_LONG len, unsigned char* md)
{
    static const EVP_MD* sha1 = fetched("SHA1");
    return digest(sha1, data, len, md);
}
