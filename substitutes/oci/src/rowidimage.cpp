// ROWID data in the descriptor layouts of the 8.0 and 8.1 clients.
#include "rowidimage.h"

#include <cstring>

#include "winapi.h"

namespace ocisub {

namespace {

// The fixed part of a version resource starts with this signature.
constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;

int ReadGeneration() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ClientGeneration), &self))
    return 0;
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(self, found);
  const auto* data = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  const DWORD size = SizeofResource(self, found);
  if (!data) return 0;
  // Read by hand: the version functions live in a library of their own,
  // which this one does not load.
  for (DWORD at = 0; at + 4 * sizeof(DWORD) <= size; at += 4) {
    DWORD word;
    std::memcpy(&word, data + at, sizeof word);
    if (word != kFixedInfoSignature) continue;
    DWORD fileVersionHigh;
    std::memcpy(&fileVersionHigh, data + at + 2 * sizeof(DWORD), sizeof fileVersionHigh);
    return static_cast<int>(HIWORD(fileVersionHigh)) * 10 + static_cast<int>(LOWORD(fileVersionHigh));
  }
  return 0;
}

void PutBigEndian(uint8_t* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

int ClientGeneration() {
  static const int generation = ReadGeneration();
  return generation;
}

void FillRowidImage(int generation, int64_t objectId, int64_t rowid, void* image) {
  // The parts as the ROWID text gives them (see EncodeRowid).
  const uint64_t r = static_cast<uint64_t>(rowid);
  const uint32_t object = static_cast<uint32_t>(objectId);
  const uint16_t file = static_cast<uint16_t>(((r >> 48) & 0x7FFF) + 1);
  const uint32_t block = static_cast<uint32_t>((r >> 16) & 0xFFFFFFFF);
  const uint16_t row = static_cast<uint16_t>(r & 0xFFFF);
  if (generation == 80) {
    auto* data = static_cast<OCIRowidData80*>(image);
    *data = OCIRowidData80{object, file, block, row};
  } else if (generation == 81) {
    auto* data = static_cast<OCIRowidData81*>(image);
    std::memset(data, 0, sizeof *data);
    data->byteCount = 13;
    data->bytes[0] = OCI_ROWID81_PHYSICAL;
    PutBigEndian(data->bytes + 1, object, 4);
    PutBigEndian(data->bytes + 5, file, 2);
    PutBigEndian(data->bytes + 7, block, 4);
    PutBigEndian(data->bytes + 11, row, 2);
  }
}

}  // namespace ocisub
