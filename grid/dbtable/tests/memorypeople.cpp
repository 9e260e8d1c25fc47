// The people of the dataset-bound view's scenarios in a memory dataset.
#include "grid/dbtable/tests/memorypeople.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "dataaccess/store/memdataset.h"
#include "grid/dbtable/tests/memorycolumns.h"

using namespace tarnel::dataaccess;

namespace {

constexpr int kNameLength = 20;

// Describes ID and NAME and fills the record list when the dataset opens,
// as a back end's record set fetches rows.
class TPeopleLoader : public TMemData {
public:
  explicit TPeopleLoader(std::vector<std::string> names) : FNames(std::move(names)) {}
  ~TPeopleLoader() override { Close(); }
  void InternalInitFields() override {
    DescribeColumns(Fields(), {{"ID", dtInt32, 4, 0}, {"NAME", dtString, kNameLength * 4 + 1, kNameLength}});
  }
  void InternalOpen() override {
    InitFields();
    void* buf = AllocRecBuf();
    for (size_t i = 0; i < FNames.size(); ++i) {
      InitRecord(buf);
      const int32_t id = static_cast<int32_t>(i + 1);
      PutField(1, buf, &id);
      PutField(2, buf, FNames[i].c_str());
      BlockMan().PutRecord(AppendItem(), buf);
      ++FRecordCount;
    }
    FreeRecBuf(buf);
  }

private:
  std::vector<std::string> FNames;
};

// The dataset over the loader's records.
class TPeopleDataSet : public TMemDataSet {
public:
  explicit TPeopleDataSet(TPeopleLoader* loader) : TMemDataSet(nullptr) { SetData(loader); }
  ~TPeopleDataSet() override { Close(); }
};

class TMemoryPeople : public TPeopleTable {
public:
  TDataSet* Make(const std::vector<std::string>& names) override {
    FLoader = new TPeopleLoader(names);
    FDataSet = std::make_unique<TPeopleDataSet>(FLoader);
    return FDataSet.get();
  }
  std::vector<std::string> Stored() override {
    std::vector<std::pair<int, std::string>> people;
    std::vector<char> buf(static_cast<size_t>(FLoader->RecordSize()));
    for (PItemHeader item = FLoader->FirstItem(); item; item = FLoader->BlockMan().Next(item)) {
      if (FLoader->OmitRecord(item)) continue;
      FLoader->BlockMan().GetRecord(item, buf.data());
      people.emplace_back(FLoader->GetFieldAsVariant(1, buf.data()).AsInteger(),
                          VarToStr(FLoader->GetFieldAsVariant(2, buf.data())));
    }
    // Inserted records lie where they were inserted.
    std::sort(people.begin(), people.end());
    std::vector<std::string> texts;
    for (const auto& [id, name] : people) texts.push_back(std::to_string(id) + ":" + name);
    return texts;
  }

private:
  std::unique_ptr<TPeopleDataSet> FDataSet;
  TPeopleLoader* FLoader = nullptr;  // owned by the dataset
};

} // namespace

std::unique_ptr<TPeopleTable> MakeMemoryPeople() { return std::make_unique<TMemoryPeople>(); }
