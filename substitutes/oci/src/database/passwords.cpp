// Password hashes through the system's cryptography library.
#include "database/passwords.h"

#include "win32/winapi.h"

#include <bcrypt.h>

#include <cstdio>
#include <cstring>

#include "errors/oraerror.h"
#include "sql/lexer.h"

namespace ocisub {

namespace {

// "H1:<salt in hex>:<hash in hex>".
constexpr const char* kMark = "H1:";
// The two sizes fix the length of the stored text: 3 characters of mark, 32 hex digits of salt, a
// colon and 64 digits of hash make 100, the only length IsPasswordHash accepts.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Enough rounds that guessing from a stolen file is slow, few enough that
// a logon stays quick.
constexpr ULONGLONG kRounds = 1000;

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Takes exactly 2n digits in the lower-case form Hex writes: "1f" gives 1 * 16 + 15 = 31, while
// "1F" is refused. On false, the first bytes may already be filled.
bool FromHex(const std::string& text, unsigned char* bytes, size_t n) {
  if (text.size() != n * 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < n; ++i) {
    int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

// The number of rounds goes into the hash but not into the stored text, so changing kRounds makes
// every password stored before stop matching.
void Derive(const std::string& password, const unsigned char* salt, unsigned char* hash) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  if (status != 0) Raise(600, {"BCryptOpenAlgorithmProvider(SHA256) failed"});
  std::string upper = ToUpperAscii(password);
  status = BCryptDeriveKeyPBKDF2(algorithm, reinterpret_cast<PUCHAR>(upper.data()), static_cast<ULONG>(upper.size()),
                                 const_cast<PUCHAR>(salt), kSaltBytes, kRounds, hash, kHashBytes, 0);
  // Closed before the status is looked at, so that a failed derivation does not leave the handle
  // open.
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (status != 0) Raise(600, {"BCryptDeriveKeyPBKDF2 failed"});
}

}  // namespace

std::string HashPassword(const std::string& password) {
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  if (BCryptGenRandom(nullptr, salt, kSaltBytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
    Raise(600, {"BCryptGenRandom failed"});
  Derive(password, salt, hash);
  return std::string(kMark) + Hex(salt, kSaltBytes) + ":" + Hex(hash, kHashBytes);
}

bool IsPasswordHash(const std::string& stored) {
  return stored.rfind(kMark, 0) == 0 && stored.size() == std::strlen(kMark) + kSaltBytes * 2 + 1 + kHashBytes * 2;
}

bool PasswordMatches(const std::string& password, const std::string& stored) {
  // A stored text without the mark never matches, even when it equals the password.
  if (!IsPasswordHash(stored)) return false;
  size_t start = std::strlen(kMark);
  unsigned char salt[kSaltBytes], expected[kHashBytes], hash[kHashBytes];
  // The salt begins at 3 and the hash at 36, after the colon at 35. The length test above keeps
  // both substr calls within the text.
  if (!FromHex(stored.substr(start, kSaltBytes * 2), salt, kSaltBytes) ||
      !FromHex(stored.substr(start + kSaltBytes * 2 + 1), expected, kHashBytes))
    return false;
  Derive(password, salt, hash);
  // Every byte compared, whatever the first difference.
  unsigned char difference = 0;
  for (size_t i = 0; i < kHashBytes; ++i) difference |= static_cast<unsigned char>(hash[i] ^ expected[i]);
  return difference == 0;
}

}  // namespace ocisub
