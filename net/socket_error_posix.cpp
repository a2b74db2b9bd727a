#include <cerrno>

#include "net/socket_error.h"

namespace kazerune {

// The POSIX code of a refused connection, as libcurl reports it.
long ConnectionRefusedError() { return ECONNREFUSED; }

}  // namespace kazerune
