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

} // namespace

unsigned char* CC_MD5(const void* data, CC_LONG len, unsigned char* md)
{
    return digest(EVP_md5(), data, len, md);
}

unsigned char* CC_SHA1(const void* data, CC_LONG len, unsigned char* md)
{
    return digest(EVP_sha1(), data, len, md);
}
