// Fuzzes the GIF reader and decoder: every input must load and decode or
// fail with the picture error, within bounded time and memory.
#include <string>

#include "controls/controlsmodule.h"
#include "controls/gif/gifimage.h"
#include "controls/gif/tests/gif_testing.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::controls;

namespace {
// Feeds each input to the GIF code in two ways, as form stream data through ReadData and as a bare
// GIF through ReadGIF, then decodes up to four frames. Seeds builds three valid files as starting
// points, and main hands them with a dictionary and the Run function to FuzzMain, whose result
// becomes the exit code.
std::string Seed(const giftest::File& file) {
  giftest::Bytes b = giftest::Build(file);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> Seeds() {
  using namespace giftest;
  std::vector<std::string> seeds;
  File plain;
  plain.Width = 16;
  plain.Height = 9;
  plain.GlobalTable = Palette(16);
  Frame f;
  f.Width = 16;
  f.Height = 9;
  for (int i = 0; i < 16 * 9; ++i) f.Pixels.push_back(static_cast<uint8_t>(i % 16));
  f.Transparent = 3;
  f.Delay = 5;
  f.Comments = {"hello"};
  plain.Frames.push_back(f);
  seeds.push_back(Seed(plain));
  // Copies `plain` with its frame already in it, so this seed has two frames: the plain one and an
  // interlaced one with its own colour table.
  File animated = plain;
  animated.Loop = true;
  Frame g = f;
  g.Interlaced = true;
  g.LocalTable = Palette(4);
  // Keeps the indexes within 0 to 3 to suit the smaller local table.
  for (auto& p : g.Pixels) p &= 3;
  animated.Frames.push_back(g);
  animated.TrailingComments = {"end"};
  seeds.push_back(Seed(animated));
  File big;
  big.Width = 120;
  big.Height = 80;
  big.GlobalTable = Palette(256);
  Frame h;
  h.Width = 120;
  h.Height = 80;
  for (int i = 0; i < 120 * 80; ++i) h.Pixels.push_back(static_cast<uint8_t>((i * 31) ^ (i >> 5)));
  h.DeferClear = true;
  big.Frames.push_back(h);
  seeds.push_back(Seed(big));
  return seeds;
}
} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "gif";
  target.Seeds = Seeds();
  // Tokens with bytes that are not text carry explicit lengths, since a string made from a plain
  // literal ends at the first zero byte.
  target.Dictionary = {"GIF89a", "GIF87a", std::string("\x21\xF9\x04", 3), std::string("\x21\xFE", 2),
                       std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16), std::string("\x21\x01", 2), ",", ";",
                       std::string(1, '\0'), std::string("\xFF\xFF", 2)};
  target.Modules = {WindowControlsModule()};
  target.Run = [](const std::string& input) {
    // The form stream's "Data": a 32-bit size, then the GIF.
    {
      TMemoryStream stream;
      stream.WriteBuffer(input.data(), static_cast<int64_t>(input.size()));
      // Writing leaves the position at the end, so without this ReadData would find no input.
      stream.SetPosition(0);
      TGIFImage image;
      try {
        image.ReadData(stream);
      } catch (const Exception&) {
      }
    }
    TGIFImage image;
    // Unlike in the block above, an exception from this call is not caught here and leaves Run.
    image.ReadGIF(reinterpret_cast<const uint8_t*>(input.data()), input.size(), false);
    // Decode a few frames: each is bounded by the pixel limit.
    for (int i = 0; i < image.FrameCount() && i < 4; ++i) {
      // Caught per frame, so a corrupt frame does not keep the next ones from being decoded.
      // Exceptions of other types leave Run.
      try {
        image.Frames(i)->Bitmap();
      } catch (const EInvalidGraphicOperation&) {
      }
    }
  };
  return FuzzMain(argc, argv, target);
}
