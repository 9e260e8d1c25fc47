// Fuzzes the binary form resource: reading it into a form of the standard
// controls and converting it to text, seeded with the project's forms in
// their binary form.
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/fuzz/formfuzzing.h"
#include "platform/testing/fuzzing.h"

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "binaryform";
  // The text seeds become binary ones; the folder then gives nothing more.
  for (const std::string& text : FormSeeds(argc, argv)) {
    TPointerStream in(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    target.Seeds.emplace_back(static_cast<const char*>(binary.Memory()), static_cast<size_t>(binary.Size()));
  }
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--seeds" && i + 1 < argc) {
      ++i;
      continue;
    }
    args.push_back(argv[i]);
  }
  target.Dictionary = {"TPF0", std::string(1, '\0'), std::string("\x01", 1), std::string("\xF1", 1),
                       std::string("\xF2\x02\x05", 3), std::string("\x06\x04Left", 6),
                       std::string("\x07\x06TPanel", 8), std::string("\x0C\xFF\xFF\xFF\x7F", 5),
                       std::string("\x0A\x10\x00\x00\x00", 5), std::string("\x0E\x01", 2),
                       std::string("\x14\x04\x00\x00\x00", 5), std::string("\x12\x02\x00\x00\x00", 5)};
  target.Run = [](const std::string& input) {
    ReadIntoFreshForm([&](TComponent* form) {
      TPointerStream in(input.data(), static_cast<int64_t>(input.size()));
      ReadComponentBinary(in, form);
    });
    ObjectBinaryToText(input);
  };
  return FuzzMain(static_cast<int>(args.size()), args.data(), target);
}
