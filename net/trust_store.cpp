#include "net/trust_store.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <new>

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
#endif

namespace kazerune {

namespace {

// Loads a PEM bundle into the store; false when it could not be read. The
// failure's entries are taken off OpenSSL's error queue of this thread, where
// libcurl would find them after a later TLS error.
bool LoadBundle(X509_STORE* store, const std::string& file) {
  if (file.empty()) return false;
  const bool loaded = X509_STORE_load_file(store, file.c_str()) == 1;
  if (!loaded) ERR_clear_error();
  return loaded;
}

void AddFolder(X509_STORE* store, const std::string& folder) {
  if (!folder.empty() && X509_STORE_load_path(store, folder.c_str()) != 1) ERR_clear_error();
}

#ifdef _WIN32
// Adds the certificates of the Windows "ROOT" store of the user, which libcurl
// built with OpenSSL does not read: on Windows there is no default bundle.
// False when the store could not be opened or gave no certificate.
bool AddWindowsRoots(X509_STORE* store) {
  HCERTSTORE system = CertOpenSystemStoreW(0, L"ROOT");
  if (!system) return false;
  bool added = false;
  for (PCCERT_CONTEXT context = CertEnumCertificatesInStore(system, nullptr); context;
       context = CertEnumCertificatesInStore(system, context)) {
    const unsigned char* der = context->pbCertEncoded;
    X509* certificate = d2i_X509(nullptr, &der, static_cast<long>(context->cbCertEncoded));
    if (!certificate) continue;
    if (X509_STORE_add_cert(store, certificate) == 1) added = true;
    X509_free(certificate);
  }
  ERR_clear_error();  // a certificate already in the store is no failure
  CertCloseStore(system, 0);
  return added;
}
#endif

}  // namespace

TrustStore::TrustStore(const TrustSources& sources) : store_(X509_STORE_new()) {
  if (!store_) throw std::bad_alloc();
  const bool extraLoaded = LoadBundle(store_, sources.extraBundle);
#ifdef _WIN32
  const bool bundleLoaded = AddWindowsRoots(store_) || LoadBundle(store_, sources.bundle);
#else
  const bool bundleLoaded = LoadBundle(store_, sources.bundle);
#endif
  AddFolder(store_, sources.folder);
  const bool flagsSet = X509_STORE_set_flags(store_, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN) == 1;
  usable_ = flagsSet && (extraLoaded || bundleLoaded || sources.bundle.empty());
}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

bool TrustStore::InstallInto(void* sslContext) const {
  if (!usable_ || X509_STORE_up_ref(store_) != 1) return false;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store_);  // frees the context's own empty store
  return true;
}

}  // namespace kazerune
