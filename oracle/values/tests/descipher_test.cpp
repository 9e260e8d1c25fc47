// DES against the published test vectors, CBC and MAC, the verifier and the
// hexadecimal conversions.
#include "oracle/values/descipher.h"

#include <gtest/gtest.h>

using namespace tarnel::oracle;

namespace {

// Checks the DES routines and the hexadecimal helpers against fixed expected values, with keys and
// blocks written as hexadecimal text and converted here. EncryptCBC and DecryptBlock take their
// key as an argument, while ChainBlocks works with the key last given to SetKey. Tests that call
// ChainBlocks on data therefore set the key first.
TBytes Hex(const std::string& text) { return HexToBytes(text); }

TEST(DesCipher, PublishedVectors) {
  struct Case {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"textbook example", "133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
      {"FIPS 81 ECB block 1", "0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
      {"FIPS 81 ECB block 2", "0123456789ABCDEF", "68652074696D6520", "6A271787AB8883F9"},
      {"FIPS 81 ECB block 3", "0123456789ABCDEF", "666F7220616C6C20", "893D51EC4B563B53"},
      {"all-zero key and block", "0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
      {"all-ones key and block", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One block of CBC with a zero start is the block cipher itself.
    EXPECT_EQ(BytesToHex(EncryptCBC(Hex(c.key), Hex(c.plain))), c.cipher);
    // DecryptBlock takes the cipher block as hexadecimal text, not as bytes like the key.
    EXPECT_EQ(BytesToHex(DecryptBlock(Hex(c.key), c.cipher)), c.plain);
  }
}

TEST(DesCipher, ChainingMatchesTheFips81CbcExample) {
  // The example chains from 1234567890ABCDEF; folding that start into the
  // first block gives the same ciphertext from a zero start.
  TBytes data = Hex("4E6F772069732074" "68652074696D6520" "666F7220616C6C20");
  TBytes iv = Hex("1234567890ABCDEF");
  // CBC combines the start value with the first plain block by XOR before enciphering, so only the
  // first eight bytes change; the first byte becomes 4E xor 12 = 5C.
  for (int i = 0; i < 8; ++i) data[i] ^= iv[i];
  SetKey(Hex("0123456789ABCDEF"));
  EXPECT_EQ(BytesToHex(ChainBlocks(data, false)), "E5C7CDDE872BF27C" "43E934008C389C0F" "683788499A7C05F6");
  EXPECT_EQ(BytesToHex(ChainBlocks(data, true)), "683788499A7C05F6") << "the MAC is the last chaining value";
}

TEST(DesCipher, AnIncompleteLastBlockStaysZero) {
  SetKey(Hex("0123456789ABCDEF"));
  // Twelve bytes are one full block and four left over. The output keeps the input's length, and
  // the four trailing bytes come out as zeros instead of being enciphered or copied.
  TBytes out = ChainBlocks(Hex("4E6F77206973207401020304"), false);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(BytesToHex(out), "3FA40E8A984D4815" "00000000");
  // With no block to chain, the MAC is the start value of eight zero bytes.
  EXPECT_EQ(ChainBlocks({}, true), TBytes(8, 0));
}

TEST(DesCipher, PasswordVerifier) {
  EXPECT_EQ(PasswordVerifier("", ""), TBytes(8, 0)) << "an empty buffer leaves the zero chaining value";
  TBytes upper = PasswordVerifier("SCOTT", "TIGER");
  EXPECT_EQ(upper.size(), 8u);
  EXPECT_EQ(PasswordVerifier("scott", "tiger"), upper) << "letters are taken in upper case";
  // Swapping two letters of the password must change the result.
  EXPECT_NE(PasswordVerifier("SCOTT", "TIGRE"), upper);
}

TEST(DesCipher, KeysOfTheWrongLengthAreRejected) {
  // Two bytes instead of the eight a DES key has.
  EXPECT_THROW(SetKey(Hex("0123")), std::exception);
}

TEST(HexText, ConvertsBothWays) {
  EXPECT_EQ(HexToBytes("0aFf"), (TBytes{10, 255}));
  EXPECT_EQ(HexToBytes("0aF"), (TBytes{10})) << "an odd last character is ignored";
  EXPECT_EQ(HexToBytes(""), TBytes{});
  EXPECT_EQ(BytesToHex({0, 0x7F, 0xA5}), "007FA5");
}

TEST(HexText, CopyBytesStaysInsideBothArrays) {
  // The expected arrays show the count being cut to what both sides hold: from source index 2 just
  // 3 and 4 remain, and at target index 3 there is room for one byte. Untouched target bytes keep
  // their zeros.
  struct Case {
    const char* name;
    int sourceIndex, targetIndex, count;
    TBytes expected;
  } cases[] = {
      {"fits", 1, 0, 2, {2, 3, 0, 0}},
      {"source shorter", 2, 0, 10, {3, 4, 0, 0}},
      {"target shorter", 0, 3, 10, {0, 0, 0, 1}},
      {"nothing", 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBytes target(4, 0);
    CopyBytes({1, 2, 3, 4}, c.sourceIndex, target, c.targetIndex, c.count);
    EXPECT_EQ(target, c.expected);
  }
}

} // namespace
