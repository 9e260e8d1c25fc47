// Fuzzes the stored forms of parameters and macros: the "ParamData" and
// "MacroData" collection values of statement components, and the binary
// "Data" property of macros that older forms kept.
//
// The first byte of an input chooses the reader ('P' parameters, 'M'
// macros, 'S' the macros of a statement, which rescans its text when they
// change, 'D' the old macro data); the rest is the stored value.
#include <fstream>
#include <string>
#include <vector>

#include "dataaccess/components/daconnection.h"
#include "dataaccess/components/daparams.h"
#include "dataaccess/components/dasql.h"
#include "dataaccess/components/macros.h"
#include "dataaccess/store/data.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/platformstartup.h"
#include "platform/rtl/datetime.h"
#include "platform/testing/fuzzing.h"

using namespace tarnel::dataaccess;

namespace {

// A stream over the bytes of an input.
class TInputStream : public TMemoryStream {
public:
  explicit TInputStream(const std::string& bytes) {
    if (!bytes.empty()) Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    SetPosition(0);
  }
};

void ReadCollectionValue(TCollection& collection, const std::string& bytes) {
  TInputStream stream(bytes);
  TReader reader(stream);
  reader.CheckValue(vaCollection);
  reader.ReadCollection(&collection);
}

void Run(const std::string& input) {
  if (input.empty()) return;
  const std::string value = input.substr(1);
  switch (input[0]) {
    case 'P': {
      TDAParams params(nullptr);
      ReadCollectionValue(params, value);
      // What a component does with what it read: values as text, writing back.
      for (int i = 0; i < params.Count(); ++i) params.Items(i)->AsString();
      TMemoryStream out;
      TWriter(out).WriteCollection(&params);
      break;
    }
    case 'M': {
      TMacros macros(nullptr);
      ReadCollectionValue(macros, value);
      std::string sql = "SELECT &a, &b FROM &t";
      macros.Expand(sql);
      break;
    }
    case 'S': {
      TCustomDASQL sql(nullptr);
      sql.SQL()->SetText("SELECT &a, &b FROM &t WHERE x = :x");
      ReadCollectionValue(*sql.Macros(), value);
      sql.GetFinalSQL();
      break;
    }
    case 'D': {
      TMacros macros(nullptr);
      macros.Scan("SELECT &a, &b FROM &t");
      TInputStream stream(value);
      macros.ReadLegacyData(stream);
      break;
    }
    default: break;
  }
}

// Stored values as the components write them.
std::string WrittenValue(char kind, TCollection& collection) {
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteCollection(&collection);
  }
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return kind + bytes;
}

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  TDAParams params(nullptr);
  auto* name = static_cast<TDAParam*>(params.Add());
  name->SetName("OBJECT_TYPE");
  name->SetDataType(ftString);
  name->SetParamType(ptInput);
  name->SetAsString("PACKAGE BODY");
  name->SetSize(30);
  auto* id = static_cast<TDAParam*>(params.Add());
  id->SetName("ID");
  id->SetAsInteger(-7);
  auto* when = static_cast<TDAParam*>(params.Add());
  when->SetName("WHEN");
  when->SetAsDateTime(EncodeDate(2024, 5, 17));
  auto* memo = static_cast<TDAParam*>(params.Add());
  memo->SetName("TEXT");
  memo->SetAsMemo("line one\r\nline two");
  auto* ext = static_cast<TDAParam*>(params.Add());
  ext->SetName("EXT");
  ext->SetDataType(static_cast<TFieldType>(100));
  seeds.push_back(WrittenValue('P', params));

  TMacros macros(nullptr);
  macros.Scan("SELECT &a, &b FROM &t");
  macros.Items(0)->SetValue("x, y");
  macros.Items(1)->SetActive(false);
  seeds.push_back(WrittenValue('M', macros));

  // Old data: format 100, a skipped byte, then name, value and activity.
  std::string data = std::string("D") + char(100) + char(0);
  for (const char* n : {"a", "b", "t"}) data += std::string(1, char(1)) + n + char(3) + char(0) + "abc" + char(1);
  seeds.push_back(data);
  seeds.push_back(std::string("D") + char(0) + char(1) + "a" + char(2) + char(0) + "xy");

  // A value the statement cannot scan once the macros are read.
  macros.Items(0)->SetValue(std::string("x") + char(1));
  seeds.push_back(WrittenValue('S', macros));
  return seeds;
}

} // namespace

int main(int argc, char** argv) {
  TFuzzTarget target;
  target.Name = "paramstreams";
  target.Dictionary = {std::string(1, char(vaCollection)), std::string(1, char(vaList)), std::string(1, char(vaNull)),
                       std::string(1, char(vaIdent)),      std::string(1, char(vaString)), std::string(1, char(vaInt32)),
                       std::string("\x08" "DataType"),     std::string("\x04" "Name"),     std::string("\x05" "Value"),
                       std::string("\x0B" "ExtDataType"),  std::string("\x08" "ftString"), std::string("\x06" "ftBlob"),
                       std::string("\x09" "ParamType"),    std::string("\x06" "Active"),   std::string("\xFF\xFF", 2)};
  target.Run = &Run;
  target.Modules = {DataAccessModule(), DAComponentsModule()};
  // `--write-seeds DIR` writes the seed files of the seeds folder: values
  // as the components' own writer stores them.
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
    Startup(target.Modules);
    int n = 0;
    for (const std::string& seed : Seeds()) {
      std::ofstream file(std::string(argv[2]) + "/seed-" + std::to_string(++n) + ".bin", std::ios::binary);
      file.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    Shutdown();
    return 0;
  }
  return FuzzMain(argc, argv, target);
}
