// DES: the key schedule, the combined S-box and permutation tables, CBC and
// the hexadecimal conversions.
#include "oracle/values/descipher.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/rtl/exceptions.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

namespace {

// Implements DES and, on top of it, chaining, a message authentication code and a password
// verifier. MakeSchedule turns a key into sixteen round keys, Crypt runs one block through them,
// and the same keys in reverse order decrypt. SetKey stores both orders in shared state, from
// which ChainBlocks takes the encryption one, while DecryptBlock builds its own. The lock covers
// each call singly, so a caller must keep other threads out between SetKey and the ChainBlocks
// that relies on it.
const uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
// The inverse of kIP: there output bit 1 takes input bit 58, and here entry 58 is 1.
const uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                         38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                         36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                         34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
const uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// No multiple of 8 appears, which is how the parity bit of each key byte drops out.
const uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                          35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                          46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
const uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
// Totals counted from the unrotated halves, not steps from round to round. The last, 28, is a full
// turn and leaves a half as it was.
const uint8_t kRotations[16] = {1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28};
const uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2, 11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0, 6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3, 13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4, 13, 1, 5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8, 13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0, 11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3, 11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4, 7,
     13, 1,  5,  0,  15, 10, 3,  9,  8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9, 12, 5,
     6,  3,  0,  14, 11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5, 3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4, 14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5, 2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1, 7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1, 13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5, 6,  11, 0,  14, 9,  2,  7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8, 2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// The verifier's first-pass key.
const TBytes kVerifierKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// Bit `position` (1 = most significant) of a `width`-bit value.
uint64_t Bit(uint64_t value, int position, int width) { return (value >> (width - position)) & 1; }

// The first table entry becomes the top bit of a right-aligned result of `count` bits. Positions
// count from the top of an `inWidth`-bit value, so a wrong width would pick shifted bits.
uint64_t Permute(uint64_t value, const uint8_t* table, int count, int inWidth) {
  uint64_t out = 0;
  for (int i = 0; i < count; ++i) out = (out << 1) | Bit(value, table[i], inWidth);
  return out;
}

// SP[i][b]: S-box i of the 6-bit group b, its 4 bits put in place and run
// through the permutation P, so that a round is eight lookups.
struct TSPTables {
  uint32_t SP[8][64];
  TSPTables() {
    for (int box = 0; box < 8; ++box)
      for (int b = 0; b < 64; ++b) {
        // The outer two bits choose the row and the middle four the column. For b = 27 (binary
        // 011011) the row is 1 and the column 13, so box 0 gives entry 29, which is 5.
        int row = ((b >> 4) & 2) | (b & 1);
        int col = (b >> 1) & 15;
        // Box 0 fills the top four bits and box 7 the lowest, the layout the permutation expects.
        uint32_t s = static_cast<uint32_t>(kS[box][row * 16 + col]) << (28 - 4 * box);
        SP[box][b] = static_cast<uint32_t>(Permute(s, kP, 32, 32));
      }
  }
};

const TSPTables& SPTables() {
  // Built on the first call; the language guarantees a single construction even when several
  // threads arrive together.
  static const TSPTables tables;
  return tables;
}

// One round key: the eight 6-bit groups, four to a word (groups 0-3 in the
// first word, most significant byte first).
struct TRoundKey {
  uint32_t Words[2];
  // Group 5, for example, sits in the second word and is shifted down by 16.
  uint32_t Group(int i) const { return (Words[i / 4] >> (24 - 8 * (i % 4))) & 63; }
};
using TSchedule = std::array<TRoundKey, 16>;

TSchedule MakeSchedule(const TBytes& key) {
  if (key.size() != 8) throw Exception("DES key must be 8 bytes, not " + std::to_string(key.size()));
  uint64_t k = 0;
  // The first key byte ends up on top, since the tables count bits from the most significant.
  for (uint8_t b : key) k = (k << 8) | b;
  uint64_t cd = Permute(k, kPC1, 56, 64);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0xFFFFFFF, d = static_cast<uint32_t>(cd) & 0xFFFFFFF;
  TSchedule schedule{};
  for (int round = 0; round < 16; ++round) {
    int r = kRotations[round];
    // A rotation within 28 bits: those pushed out at the top return at the bottom, and the mask
    // clears what spills above. `c` and `d` themselves stay unchanged because the rotations are
    // totals.
    uint32_t cr = ((c << r) | (c >> (28 - r))) & 0xFFFFFFF;
    uint32_t dr = ((d << r) | (d >> (28 - r))) & 0xFFFFFFF;
    uint64_t sub = Permute((static_cast<uint64_t>(cr) << 28) | dr, kPC2, 48, 56);
    TRoundKey& rk = schedule[round];
    rk.Words[0] = rk.Words[1] = 0;
    for (int g = 0; g < 8; ++g) {
      // Group 0 is the top six bits of the 48 (shift 42), group 7 the lowest (shift 0).
      uint32_t group = static_cast<uint32_t>(sub >> (42 - 6 * g)) & 63;
      rk.Words[g / 4] |= group << (24 - 8 * (g % 4));
    }
  }
  return schedule;
}

TSchedule Reversed(const TSchedule& schedule) {
  TSchedule r;
  for (int i = 0; i < 16; ++i) r[i] = schedule[15 - i];
  return r;
}

uint32_t RoundFunction(uint32_t right, const TRoundKey& key) {
  const TSPTables& t = SPTables();
  // The expansion: group g takes bits 4g .. 4g+5 of the half (bit 0 being
  // bit 32 and bit 33 bit 1). Rotated right by one and doubled, the half
  // holds them as one run.
  uint32_t rotated = (right >> 1) | (right << 31);
  uint64_t doubled = (static_cast<uint64_t>(rotated) << 32) | rotated;
  uint32_t out = 0;
  for (int g = 0; g < 8; ++g) {
    // Group 0 is shifted by 58 and begins with bit 32 of the half. Group 7 is shifted by 30 and
    // takes its last two bits, 32 and 1, from the second copy.
    uint32_t group = static_cast<uint32_t>(doubled >> (64 - (4 * g + 6))) & 63;
    // The boxes' outputs occupy different bits after the permutation, so XOR merely gathers them.
    out ^= t.SP[g][group ^ key.Group(g)];
  }
  return out;
}

uint64_t Crypt(uint64_t block, const TSchedule& schedule) {
  uint64_t ip = Permute(block, kIP, 64, 64);
  uint32_t left = static_cast<uint32_t>(ip >> 32), right = static_cast<uint32_t>(ip);
  // Rounds in pairs, so the halves need no swap inside the loop.
  for (int round = 0; round < 16; round += 2) {
    left ^= RoundFunction(right, schedule[round]);
    right ^= RoundFunction(left, schedule[round + 1]);
  }
  // The halves are joined with the right one first, as DES leaves out the swap after the last
  // round. This lets the same routine decrypt when given the reversed schedule.
  uint64_t preOutput = (static_cast<uint64_t>(right) << 32) | left;
  return Permute(preOutput, kFP, 64, 64);
}

// Reads eight bytes, most significant first, whatever the machine's byte order; the caller makes
// sure they exist.
uint64_t LoadBlock(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

void StoreBlock(uint64_t v, uint8_t* p) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

struct TKeys {
  std::mutex Lock;
  TSchedule Encrypt{};
  TSchedule Decrypt{};
};

TKeys& Keys() {
  static TKeys keys;
  return keys;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return static_cast<unsigned char>(c);
}

} // namespace

void SetKey(const TBytes& key) {
  // Built before the lock is taken and before shared state is touched, so a key of the wrong
  // length raises and leaves the earlier schedules in place.
  TSchedule schedule = MakeSchedule(key);
  TKeys& k = Keys();
  std::lock_guard<std::mutex> guard(k.Lock);
  k.Encrypt = schedule;
  k.Decrypt = Reversed(schedule);
}

TBytes ChainBlocks(const TBytes& data, bool mac) {
  TSchedule schedule;
  {
    TKeys& k = Keys();
    std::lock_guard<std::mutex> guard(k.Lock);
    // Working on a copy keeps the whole run under one key, even if SetKey is called meanwhile, and
    // holds the lock only briefly.
    schedule = k.Encrypt;
  }
  TBytes result(mac ? 8 : data.size(), 0);
  uint64_t chain = 0;
  // Of 20 bytes, the blocks at 0 and 8 are processed and the last four take no part. Data shorter
  // than a block leaves the chain at zero, so a MAC is then eight zero bytes.
  for (size_t at = 0; at + 8 <= data.size(); at += 8) {
    chain = Crypt(chain ^ LoadBlock(&data[at]), schedule);
    if (!mac) StoreBlock(chain, &result[at]);
  }
  if (mac) StoreBlock(chain, result.data());
  return result;
}

TBytes EncryptCBC(const TBytes& key, const TBytes& data) {
  // The key stays in the module afterwards and applies to later ChainBlocks calls.
  SetKey(key);
  return ChainBlocks(data, false);
}

TBytes DecryptBlock(const TBytes& key, const std::string& hexText) {
  TBytes bytes = HexToBytes(hexText);
  // Shorter input comes back merely converted from hexadecimal, without the key's length being
  // checked.
  if (bytes.size() >= 8) {
    TSchedule schedule = Reversed(MakeSchedule(key));
    StoreBlock(Crypt(LoadBlock(bytes.data()), schedule), bytes.data());
  }
  return bytes;
}

TBytes PasswordVerifier(const std::string& userName, const std::string& password) {
  TBytes buffer;
  for (char c : userName + password) {
    buffer.push_back(0);
    // Each character takes two bytes, the high one zero. Only a to z are folded, so the result
    // does not depend on the locale.
    buffer.push_back(static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  // Pads with zeros to whole blocks, since ChainBlocks would skip a partial one: 9 characters give
  // 18 bytes, extended to 24. A length that already fits is kept.
  buffer.resize((buffer.size() + 7) / 8 * 8, 0);
  SetKey(kVerifierKey);
  TBytes first = ChainBlocks(buffer, true);
  // The first MAC is exactly eight bytes long and so can serve as a key. It remains the module's
  // key after the return.
  SetKey(first);
  return ChainBlocks(buffer, true);
}

std::string BytesToHex(const TBytes& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(data.size() * 2);
  for (uint8_t b : data) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

TBytes HexToBytes(const std::string& text) {
  TBytes bytes(text.size() / 2);
  // Each sum is cut to its low byte: "1F" gives 31, while "G1" gives 71 * 16 + 1 = 1137, stored as
  // 113.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
  return bytes;
}

void CopyBytes(const TBytes& source, int sourceIndex, TBytes& target, int targetIndex, int count) {
  if (sourceIndex < 0 || targetIndex < 0 || count <= 0) return;
  // What remains after an index is negative when the index lies past the end, and the second test
  // of `count` then ends the call. Asking for 5 bytes from index 8 of a 10-byte source copies 2.
  int fromSource = static_cast<int>(source.size()) - sourceIndex;
  int intoTarget = static_cast<int>(target.size()) - targetIndex;
  count = std::min({count, fromSource, intoTarget});
  if (count <= 0) return;
  std::copy_n(source.begin() + sourceIndex, count, target.begin() + targetIndex);
}

}  // namespace tarnel::oracle
