/*
 * Makes FileFailure's message from the failed action, a colon and the system's text for the
 * reason, and keeps the path and the error code for callers.
 */
#include "parse/file_failure.h"

#include <cerrno>

namespace kazerune {

FileFailure::FileFailure(const std::string& failed, std::filesystem::path file, std::error_code reason)
    : std::runtime_error(failed + ": " + reason.message()), failed_(failed), file_(std::move(file)), reason_(reason) {}

FileFailure::FileFailure(const std::string& message, const FileFailure& failure)
    : std::runtime_error(message), failed_(failure.failed_), file_(failure.file_), reason_(failure.reason_) {}

// Falls back to EIO when errno is 0, so a failed call that left errno unset still gives a nonzero
// reason.
std::error_code LastErrno() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

}  // namespace kazerune
