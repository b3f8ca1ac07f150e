/*
 * Makes a P-256 key with a self-signed CA certificate, then a second key whose certificate the
 * first one signs, all held in memory. generate() has to succeed before the CA can be exported or
 * the server's pair used, and a further call replaces all four objects. One routine builds both
 * certificates, and a null issuer means self-signed.
 */
#include "maker-server/TestCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <fstream>

namespace {

constexpr long kValiditySeconds = 90L * 24 * 3600;

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    // The context lets OpenSSL work out "hash" and "keyid:always" from the two certificates. The
    // subject's public key must therefore be set already, and the issuer must already carry its
    // own key identifier.
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext() stores a copy, so the extension is freed here whether or not adding it
    // worked.
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool setRandomSerial(X509* certificate)
{
    BIGNUM* number = BN_new();
    // With 64 random bits, two certificates of one issuer are very unlikely to share a serial
    // number.
    bool set = number && BN_rand(number, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1
        && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return set;
}

} // namespace

TestCertificateAuthority::Certificate TestCertificateAuthority::makeCertificate(
    EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isAuthority)
{
    Certificate certificate(X509_new());
    if (!certificate)
        return nullptr;
    X509* cert = certificate.get();
    X509_NAME* name = X509_get_subject_name(cert);
    // Version value 2 means X.509 v3, which extensions require. Validity starts an hour back to
    // tolerate a client clock that runs slightly behind.
    bool ok = X509_set_version(cert, 2) == 1 && setRandomSerial(cert)
        && X509_gmtime_adj(X509_getm_notBefore(cert), -3600) && X509_gmtime_adj(X509_getm_notAfter(cert), kValiditySeconds)
        && X509_set_pubkey(cert, key) == 1
        && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("QV Maker Server"), -1, -1, 0) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1
        && X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert)) == 1;
    X509* extensionIssuer = issuer ? issuer : cert;
    if (ok && isAuthority) {
        ok = addExtension(cert, extensionIssuer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(cert, extensionIssuer, NID_key_usage, "critical,keyCertSign,cRLSign")
            && addExtension(cert, extensionIssuer, NID_subject_key_identifier, "hash");
    } else if (ok) {
        // Clients compare the address they connect to with the subject alternative names, so a new
        // listening address needs an entry here.
        ok = addExtension(cert, extensionIssuer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert, extensionIssuer, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert, extensionIssuer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert, extensionIssuer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1")
            && addExtension(cert, extensionIssuer, NID_subject_key_identifier, "hash")
            && addExtension(cert, extensionIssuer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field and extension set above.
    // X509_sign() returns the signature's size, or 0 on failure.
    if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) == 0)
        return nullptr;
    return certificate;
}

bool TestCertificateAuthority::generate()
{
    m_caKey.reset(EVP_EC_gen("P-256"));
    m_serverKey.reset(EVP_EC_gen("P-256"));
    if (!m_caKey || !m_serverKey)
        return false;
    m_caCertificate = makeCertificate(m_caKey.get(), "QV Maker Test CA", nullptr, m_caKey.get(), true);
    if (!m_caCertificate)
        return false;
    m_serverCertificate = makeCertificate(m_serverKey.get(), "127.0.0.1", m_caCertificate.get(), m_caKey.get(), false);
    return m_serverCertificate != nullptr;
}

std::string TestCertificateAuthority::caPem() const
{
    if (!m_caCertificate)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio && PEM_write_bio_X509(bio, m_caCertificate.get()) == 1) {
        char* data = nullptr;
        // data points into the BIO's own memory, so it is copied before BIO_free().
        long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<std::size_t>(length));
    }
    BIO_free(bio);
    return pem;
}

bool TestCertificateAuthority::writeCaFile(const std::string& path) const
{
    auto pem = caPem();
    if (pem.empty())
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << pem;
    // Flushing first brings buffered write errors into the stream's state, which also holds a
    // failed open.
    return static_cast<bool>(file.flush());
}
