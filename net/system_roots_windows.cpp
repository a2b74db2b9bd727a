/*
 * Copies the certificates of the Windows "ROOT" store into an OpenSSL store, so that an OpenSSL
 * build of libcurl can trust them.
 */
#include "net/system_roots.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <windows.h>
#include <wincrypt.h>

namespace kazerune {

bool AddSystemRoots(X509_STORE* store) {
  HCERTSTORE system = CertOpenSystemStoreW(0, L"ROOT");
  if (!system) return false;
  bool added = false;
  for (PCCERT_CONTEXT context = CertEnumCertificatesInStore(system, nullptr); context;
       context = CertEnumCertificatesInStore(system, context)) {
    // d2i_X509 advances the pointer it is given, so a copy is passed.
    const unsigned char* der = context->pbCertEncoded;
    X509* certificate = d2i_X509(nullptr, &der, static_cast<long>(context->cbCertEncoded));
    // A certificate that OpenSSL cannot parse is skipped.
    if (!certificate) continue;
    if (X509_STORE_add_cert(store, certificate) == 1) added = true;
    // Adding takes the store's own reference, so the parsed copy is freed each time.
    X509_free(certificate);
  }
  ERR_clear_error();  // a certificate already in the store is no failure
  CertCloseStore(system, 0);
  return added;
}

}  // namespace kazerune
