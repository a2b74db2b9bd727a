#include "net/trust_store.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <new>

#include "net/system_roots.h"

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

}  // namespace

TrustStore::TrustStore(const TrustSources& sources) : store_(X509_STORE_new()) {
  if (!store_) throw std::bad_alloc();
  const bool extraLoaded = LoadBundle(store_, sources.extraBundle);
  const bool bundleLoaded = AddSystemRoots(store_) || LoadBundle(store_, sources.bundle);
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
