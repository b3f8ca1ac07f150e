#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

// A certificate authority made on the spot, and a server certificate it signs for 127.0.0.1,
// ::1 and localhost. Clients trust the server by trusting the CA's file.
class TestCertificateAuthority {
public:
    // False when OpenSSL cannot make the keys or certificates.
    bool generate();
    bool writeCaFile(const std::string& path) const;
    std::string caPem() const;

    X509* serverCertificate() const { return m_serverCertificate.get(); }
    EVP_PKEY* serverKey() const { return m_serverKey.get(); }

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertificateFree {
        void operator()(X509* certificate) const { X509_free(certificate); }
    };
    using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
    using Certificate = std::unique_ptr<X509, CertificateFree>;

    static Certificate makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isAuthority);

    Key m_caKey;
    Certificate m_caCertificate;
    Key m_serverKey;
    Certificate m_serverCertificate;
};
