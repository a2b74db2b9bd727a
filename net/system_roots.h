#pragma once

#include <openssl/x509_vfy.h>

namespace kazerune {

// Adds the certificates that the system keeps apart from any bundle file to
// the store; false when it added none. On Windows these are the user's
// "ROOT" store, which libcurl built with OpenSSL does not read: there is no
// default bundle there (system_roots_windows.cpp). Elsewhere the system's
// certificates are the default bundle itself, and nothing is added
// (system_roots_posix.cpp).
bool AddSystemRoots(X509_STORE* store);

}  // namespace kazerune
