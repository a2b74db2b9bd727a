#include "net/system_roots.h"

namespace kazerune {

// Adds nothing: the system's certificates are already the default bundle.
bool AddSystemRoots(X509_STORE*) { return false; }

}  // namespace kazerune
