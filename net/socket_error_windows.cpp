#include <winsock2.h>

#include "net/socket_error.h"

namespace kazerune {

// The Winsock code of a refused connection, as libcurl reports it.
long ConnectionRefusedError() { return WSAECONNREFUSED; }

}  // namespace kazerune
