/*
 * Wraps an OpenSSL EVP SHA-256 context that is fed in pieces and can be read at any time. Hex
 * finalizes a copy, so the running context keeps taking bytes. length_ counts the bytes fed, and
 * AddFileUpTo uses it to read a file from where the last feed stopped up to a given end.
 */
#include "crawl/sha256_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <new>
#include <stdexcept>

namespace kazerune {

namespace {

// EVP calls return 1 on success; anything else becomes an exception.
void Check(int result) {
  if (result != 1) throw std::runtime_error("SHA-256 を計算できません");
}

}  // namespace

Sha256Digest::Sha256Digest() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr) throw std::bad_alloc();
  Check(EVP_DigestInit_ex(context_, EVP_sha256(), nullptr));
}

Sha256Digest::~Sha256Digest() { EVP_MD_CTX_free(context_); }

void Sha256Digest::Add(std::string_view bytes) {
  Check(EVP_DigestUpdate(context_, bytes.data(), bytes.size()));
  length_ += bytes.size();
}

std::string Sha256Digest::Hex() const {
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  if (copy == nullptr) throw std::bad_alloc();
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  // Finalizing a copy leaves context_ open, so later Add calls still extend the same digest.
  const bool done = EVP_MD_CTX_copy_ex(copy, context_) == 1 && EVP_DigestFinal_ex(copy, digest.data(), &size) == 1;
  EVP_MD_CTX_free(copy);
  Check(done ? 1 : 0);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) hex += {kHex[digest[i] >> 4], kHex[digest[i] & 0x0F]};
  return hex;
}

bool Sha256Digest::AddFileUpTo(const std::filesystem::path& file, std::uint64_t end) {
  // An end before the bytes already digested cannot be reached; an equal end skips the loop and
  // returns true.
  if (end < length_) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(length_))) return false;
  std::array<char, 1 << 16> buffer;
  while (length_ < end) {
    const auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(buffer.size(), end - length_));
    // A short read returns false, with only the full chunks before it added.
    if (!in.read(buffer.data(), wanted)) return false;
    Add({buffer.data(), static_cast<std::size_t>(wanted)});
  }
  return true;
}

}  // namespace kazerune
