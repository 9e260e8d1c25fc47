// The tests' own GIF builder and reference LZW encoder.
#include "controls/gif/tests/gif_testing.h"

#include <map>
#include <utility>

namespace giftest {

namespace {
// Turns a description of a picture, its frames, tables and comments, into the bytes of a GIF file.
// Build writes the blocks in file order and hands each frame's pixels, put into stored row order
// first when interlaced, to EncodeLZWReference, which packs codes of growing width through
// BitWriter and cuts the result into sub-blocks. No state outlives a call. The input is not
// checked, so a caller can describe odd files, but an interlaced frame needs Width times Height
// pixels.
class BitWriter {
public:
  void Put(unsigned code, int size) {
    // Codes fill a byte from its lowest bit up, and fewer than 8 bits wait here between calls.
    // Code 4 in 3 bits, then code 1 in 3 bits, leaves 4 + 8 = 12 pending until two more bits
    // arrive.
    acc |= static_cast<uint64_t>(code) << bits;
    bits += size;
    while (bits >= 8) {
      data.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  Bytes Finish() {
    if (bits > 0) data.push_back(static_cast<uint8_t>(acc));
    return data;
  }
  Bytes data;
  uint64_t acc = 0;
  int bits = 0;
};

void Put16(Bytes& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void SubBlocks(Bytes& out, const std::string& text) {
  // A length byte holds at most 255, so 300 characters become blocks of 255 and 45 before the
  // closing 0; an empty text gives just that 0.
  for (size_t at = 0; at < text.size(); at += 255) {
    size_t n = std::min<size_t>(255, text.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text.begin() + static_cast<ptrdiff_t>(at), text.begin() + static_cast<ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

int BitsFor(size_t entries) {
  int b = 1;
  while ((size_t(1) << b) < entries) ++b;
  return b;
}
} // namespace

Bytes EncodeLZWReference(const std::vector<uint8_t>& pixels, int minimum, const LZWOptions& options) {
  const bool deferClear = options.DeferClear;
  const size_t subBlockSize = options.SubBlockSize;
  const unsigned clear = 1u << minimum, end = clear + 1;
  std::map<std::pair<unsigned, uint8_t>, unsigned> dict;
  unsigned next = end + 1;
  int size = minimum + 1;
  BitWriter w;
  if (options.LeadingClear) w.Put(clear, size);
  bool have = false;
  unsigned prefix = 0;
  for (uint8_t p : pixels) {
    if (!have) {
      prefix = p;
      have = true;
      continue;
    }
    auto it = dict.find({prefix, p});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    w.Put(prefix, size);
    if (next < 4096) {
      // Each code sent here adds one entry. With minimum 2 the entries start at 6, and adding
      // entry 8 makes next 9, above 8, so the fourth code is the first of 4 bits. The decoder adds
      // its entries one code later, hence "more than" the power and not "equal to".
      dict[{prefix, p}] = next++;
      // The decoder widens its codes once the table reaches the next power.
      if (next > (1u << size) && size < 12) ++size;
    } else if (!deferClear) {
      // The clear code still goes out in the full 12 bits, because the decoder returns to the
      // starting width after reading it.
      w.Put(clear, size);
      dict.clear();
      next = end + 1;
      size = minimum + 1;
    }
    prefix = p;
  }
  if (have) w.Put(prefix, size);
  w.Put(end, size);
  Bytes raw = w.Finish();
  Bytes out{static_cast<uint8_t>(minimum)};
  for (size_t at = 0; at < raw.size(); at += subBlockSize) {
    size_t n = std::min(subBlockSize, raw.size() - at);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
  }
  out.push_back(0);
  return out;
}

std::vector<int> InterlacedOrder(int height) {
  std::vector<int> rows;
  // Four passes, any of which may be empty: a height of 3 gives 0, 2, 1.
  for (int y = 0; y < height; y += 8) rows.push_back(y);
  for (int y = 4; y < height; y += 8) rows.push_back(y);
  for (int y = 2; y < height; y += 4) rows.push_back(y);
  for (int y = 1; y < height; y += 2) rows.push_back(y);
  return rows;
}

std::vector<uint8_t> Palette(int count) {
  std::vector<uint8_t> t;
  for (int i = 0; i < count; ++i) {
    t.push_back(static_cast<uint8_t>(i * 37));
    t.push_back(static_cast<uint8_t>(255 - i));
    t.push_back(static_cast<uint8_t>(i * 11 + 3));
  }
  return t;
}

Bytes Build(const File& f) {
  Bytes out{'G', 'I', 'F'};
  out.insert(out.end(), f.Version.begin(), f.Version.end());
  Put16(out, f.Width);
  Put16(out, f.Height);
  uint8_t packed = 0;
  if (!f.GlobalTable.empty()) {
    int b = BitsFor(f.GlobalTable.size() / 3);
    // Both size fields hold the bit count less one, so 4 colours give 0x80 | 0x10 | 1 = 0x91. The
    // table follows without padding and must have a power of two entries to match.
    packed = static_cast<uint8_t>(0x80 | ((b - 1) << 4) | (b - 1));
  }
  out.push_back(packed);
  out.push_back(static_cast<uint8_t>(f.Background));
  out.push_back(0);
  out.insert(out.end(), f.GlobalTable.begin(), f.GlobalTable.end());
  if (f.Loop) {
    const char* id = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), id, id + 11);
    out.insert(out.end(), {3, 1});
    Put16(out, f.LoopCount);
    out.push_back(0);
  }
  for (const Frame& fr : f.Frames) {
    for (const std::string& c : fr.Comments) {
      out.insert(out.end(), {0x21, 0xFE});
      SubBlocks(out, c);
    }
    if (fr.Transparent >= 0 || fr.Delay > 0) {
      out.insert(out.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(fr.Transparent >= 0 ? 1 : 0)});
      Put16(out, fr.Delay);
      out.push_back(static_cast<uint8_t>(fr.Transparent >= 0 ? fr.Transparent : 0));
      out.push_back(0);
    }
    out.push_back(0x2C);
    Put16(out, fr.Left);
    Put16(out, fr.Top);
    Put16(out, fr.Width);
    Put16(out, fr.Height);
    uint8_t fp = fr.Interlaced ? 0x40 : 0;
    size_t entries = fr.LocalTable.empty() ? f.GlobalTable.size() / 3 : fr.LocalTable.size() / 3;
    if (!fr.LocalTable.empty()) fp |= static_cast<uint8_t>(0x80 | (BitsFor(entries) - 1));
    out.push_back(fp);
    out.insert(out.end(), fr.LocalTable.begin(), fr.LocalTable.end());
    std::vector<uint8_t> stored;
    if (fr.Interlaced) {
      for (int y : InterlacedOrder(fr.Height))
        stored.insert(stored.end(), fr.Pixels.begin() + y * fr.Width, fr.Pixels.begin() + (y + 1) * fr.Width);
    } else {
      stored = fr.Pixels;
    }
    // GIF data start from at least 2 bits, so a two-colour table, which needs 1, is still coded
    // with 2.
    int minimum = fr.MinimumCodeSize ? fr.MinimumCodeSize : std::max(2, BitsFor(entries));
    Bytes lzw = EncodeLZWReference(stored, minimum, {fr.DeferClear, fr.LeadingClear});
    out.insert(out.end(), lzw.begin(), lzw.end());
  }
  for (const std::string& c : f.TrailingComments) {
    out.insert(out.end(), {0x21, 0xFE});
    SubBlocks(out, c);
  }
  out.push_back(0x3B);
  return out;
}

} // namespace giftest
