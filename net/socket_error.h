#pragma once

namespace kazerune {

// The system's error number of a refused connection, as libcurl reports it
// (WSAECONNREFUSED on Windows: socket_error_windows.cpp; ECONNREFUSED
// elsewhere: socket_error_posix.cpp).
long ConnectionRefusedError();

}  // namespace kazerune
