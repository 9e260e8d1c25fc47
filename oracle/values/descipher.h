// The DES block cipher with cipher-block chaining, a CBC message
// authentication code, a two-pass password verifier, and hexadecimal text
// of byte arrays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "oracle/namespace.h"

namespace tarnel::oracle {

using TBytes = std::vector<uint8_t>;

// Builds the module's encryption and decryption schedules from an 8-byte
// key (parity bits ignored). Raises for a key of another length. The
// schedules are shared: callers on several threads serialise SetKey and
// ChainBlocks.
void SetKey(const TBytes& key);
// CBC over the whole 8-byte blocks of `data` with a zero initial value.
// With `mac` the result is the final chaining value (8 bytes); without it
// the result has the data's length, an incomplete last block left zero.
TBytes ChainBlocks(const TBytes& data, bool mac);
TBytes EncryptCBC(const TBytes& key, const TBytes& data);
// The bytes of `hexText` with their first 8 bytes decrypted by `key`; the
// module's schedules are not touched.
TBytes DecryptBlock(const TBytes& key, const std::string& hexText);
// 8 bytes: the CBC MAC of the upper-cased user name and password, first
// under the fixed verifier key, then under the first result.
TBytes PasswordVerifier(const std::string& userName, const std::string& password);

// Two upper-case hexadecimal digits per byte, high digit first.
std::string BytesToHex(const TBytes& data);
// Half as many bytes as the text has characters (an odd last character is
// ignored); characters that are not hexadecimal digits count with their
// own code.
TBytes HexToBytes(const std::string& text);
// Copies `count` bytes, reduced so that neither array is read or written
// beyond its end.
void CopyBytes(const TBytes& source, int sourceIndex, TBytes& target, int targetIndex, int count);

}  // namespace tarnel::oracle
