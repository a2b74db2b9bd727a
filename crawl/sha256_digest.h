#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kazerune {

// A SHA-256 digest of bytes added piece by piece (OpenSSL). The digest of the
// bytes so far can be taken at any time and adding goes on after it, so a
// growing file is digested once, not again for every look.
class Sha256Digest {
 public:
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  void Add(std::string_view bytes);
  // The digest of the bytes added so far, 64 lower-case hexadecimal digits
  // (as sha256sum prints it).
  std::string Hex() const;
  // Bytes added so far.
  std::uint64_t Length() const { return length_; }

  // Adds the bytes of the file from the digest's length up to `end`; false
  // when the file cannot be read or ends before.
  bool AddFileUpTo(const std::filesystem::path& file, std::uint64_t end);

 private:
  evp_md_ctx_st* context_;
  std::uint64_t length_ = 0;
};

}  // namespace kazerune
