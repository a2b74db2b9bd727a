#include "tests/support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace kazerune::testing {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

void Check(bool ok, const char* what) {
  // Every OpenSSL step goes through this. A throw during the static initialisation in
  // LoopbackCertificates leaves it uninitialised, so the next call tries again.
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "key generation");
  return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // Giving both issuer and subject lets the authority key identifier be taken from the issuer's
  // subject key identifier.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, "extension");
  const int added = X509_add_ext(certificate, extension, -1);
  // X509_add_ext stores its own copy, so the extension is freed here whether or not adding
  // succeeded.
  X509_EXTENSION_free(extension);
  Check(added == 1, "adding an extension");
}

// A certificate for the key, named commonName, signed by the issuer (itself
// when issuer is null), valid from an hour ago for a week.
Certificate NewCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey) {
  Certificate certificate(X509_new(), &X509_free);
  Check(certificate != nullptr, "certificate");
  X509* cert = certificate.get();
  Check(X509_set_version(cert, X509_VERSION_3) == 1, "version");
  Check(ASN1_INTEGER_set(X509_get_serialNumber(cert), serial) == 1, "serial number");
  // The start is set 3600 seconds back, so a clock slightly behind still accepts the certificate;
  // 7 * 24 * 3600 = 604800 seconds is the week.
  Check(X509_gmtime_adj(X509_getm_notBefore(cert), -3600) != nullptr, "start of validity");
  Check(X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600) != nullptr, "end of validity");
  Check(X509_set_pubkey(cert, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert);
  Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0) == 1,
        "subject");
  // With no issuer, the certificate is self-signed: its issuer name is its own subject, and the
  // signature below uses its own key.
  X509* signer = issuer ? issuer : cert;
  Check(X509_set_issuer_name(cert, X509_get_subject_name(signer)) == 1, "issuer");
  // This is added to both certificates because the server's "keyid:always" authority key
  // identifier requires the CA to carry one.
  AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // TLS clients check the host against subjectAltName, so both loopback forms are named here.
    AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  } else {
    // The CA is marked CA:TRUE and given keyCertSign so that verifiers accept it as the issuer of
    // the server certificate.
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because any field or extension changed afterwards would invalidate the
  // signature.
  Check(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
  return certificate;
}

template <typename Write>
std::string Pem(Write write) {
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  Check(bio != nullptr && write(bio.get()) == 1, "PEM");
  char* data = nullptr;
  // The memory BIO's data is not NUL-terminated, so the string is built from the reported size,
  // and it is copied before the BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

TestCertificates MakeCertificates() {
  const Key authorityKey = NewKey();
  // Serial numbers 1 and 2 keep the two certificates distinct under the same issuer.
  const Certificate authority = NewCertificate(authorityKey.get(), "Kazerune Test CA", 1, nullptr, nullptr);
  const Key serverKey = NewKey();
  const Certificate server = NewCertificate(serverKey.get(), "127.0.0.1", 2, authority.get(), authorityKey.get());
  return {
      Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, authority.get()); }),
      Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }),
      Pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
      }),
  };
}

}  // namespace

const TestCertificates& LoopbackCertificates() {
  static const TestCertificates certificates = MakeCertificates();
  return certificates;
}

}  // namespace kazerune::testing
