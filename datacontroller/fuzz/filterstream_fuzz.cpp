// Fuzzes the filter criteria stream (".flt" files and stored filters): any
// input must either load whole or raise, leaving the tree as it was.
#include "datacontroller/tests/filtertesting.h"
#include "datacontroller/storage/variants.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::datacontroller;

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "filterstream";
  target.Dictionary = {std::string("\xFF\xFF\xFF\xFF", 4), std::string("\x01\x00", 2),
                       std::string("\x00\x00", 2), std::string("\x01\x02\x02", 3),
                       std::string("\x0C\xFF\xFF\xFF\x7F", 5), std::string("\x12\x10\x00\x00\x00", 5)};
  target.Run = [](const std::string& input) {
    TTestCriteria criteria;
    TMemoryStream stream;
    stream.WriteBuffer(input.data(), static_cast<int64_t>(input.size()));
    stream.SetPosition(0);
    criteria.ReadData(stream);
    // What loaded must also write, caption and evaluate without faults.
    TMemoryStream out;
    criteria.WriteData(out);
    criteria.SetOptions({fcoSoftCompare, fcoShowOperatorDescription});
    criteria.Records = {{Variant("a"), Variant(1), Null()}};
    try {
      criteria.FilterCaption();
      criteria.FilterText();
      criteria.RecordFits(0);
    } catch (const Exception&) {
      // Values of the wrong type for their operator are a clear error here.
    }
  };
  return FuzzMain(argc, argv, target);
}
