#pragma once

#include <string>

struct x509_store_st;

namespace kazerune {

// Where the trusted certificates are read from; an empty entry reads nothing.
struct TrustSources {
  std::string bundle;       // a PEM bundle: libcurl's default
  std::string folder;       // a folder of hashed certificates: libcurl's default
  std::string extraBundle;  // the CaFile of the settings
};

// The certificates a client trusts, read once and given to every new TLS
// connection of the client in place of the store that libcurl would build,
// and read the bundle for, each time. It checks as libcurl's own store does:
// trusted certificates are tried first, and a trusted intermediate ends the
// chain. The folder is searched when a chain needs it. An extra bundle that
// cannot be read adds nothing; without it, a default bundle that cannot be
// read makes the store unusable, as it makes libcurl's, and so does a store
// whose checks could not be set: every TLS connection then fails.
class TrustStore {
 public:
  explicit TrustStore(const TrustSources& sources);
  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Puts the store into a new connection's SSL_CTX (OpenSSL's, as libcurl
  // hands it over); false when it is unusable or could not be shared.
  bool InstallInto(void* sslContext) const;

 private:
  x509_store_st* store_;
  bool usable_ = true;
};

}  // namespace kazerune
