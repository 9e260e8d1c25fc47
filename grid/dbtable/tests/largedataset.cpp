// A memory dataset of many generated records.
#include "grid/dbtable/tests/largedataset.h"

#include <cstdio>

#include "dataaccess/store/data.h"
#include "dataaccess/store/memdata.h"
#include "grid/dbtable/tests/memorycolumns.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::dataaccess;

namespace {

// Generates the numbered records when the dataset opens and computes every value from the ID, so a
// test can work out what a record holds without keeping a copy. The dataset's constructor gives
// SetData a loader; on opening, the loader's InternalOpen fills one reused buffer per record and
// stores it as a new item.
constexpr int kNameLength = 30;
constexpr int kCityLength = 20;

// Describes the five columns and fills the record list when it opens, as
// a back end's record set fetches rows.
class TLargeLoader : public TMemData {
public:
  explicit TLargeLoader(int recordCount) : FCount(recordCount) {}
  ~TLargeLoader() override { Close(); }
  void InternalInitFields() override {
    DescribeColumns(Fields(), {{"ID", dtInt32, 4, 0},
                               {"NAME", dtString, kNameLength + 1, kNameLength},
                               {"CITY", dtString, kCityLength + 1, kCityLength},
                               {"AMOUNT", dtFloat, 8, 0},
                               {"DAY", dtDate, 8, 0}});
  }
  void InternalOpen() override {
    InitFields();
    void* buf = AllocRecBuf();
    const TDateTime firstDay = EncodeDate(2000, 1, 1);
    for (int id = 1; id <= FCount; ++id) {
      InitRecord(buf);
      const std::string name = TLargeDataSet::NameOf(id);
      const std::string city = TLargeDataSet::CityOf(id);
      const double amount = id * 0.5;
      // The days repeat every 10,000 records: ID 1 gets 2000-01-02, and ID 10000 gets 2000-01-01.
      const int32_t day = DateTimeToTimeStamp(firstDay + id % 10000).Date;
      PutField(1, buf, &id);
      PutField(2, buf, name.c_str());
      PutField(3, buf, city.c_str());
      PutField(4, buf, &amount);
      PutField(5, buf, &day);
      PItemHeader item = AppendItem();
      BlockMan().PutRecord(item, buf);
      ++FRecordCount;
    }
    FreeRecBuf(buf);
  }

private:
  int FCount;
};

} // namespace

TLargeDataSet::TLargeDataSet(int recordCount) : TMemDataSet(nullptr) { SetData(new TLargeLoader(recordCount)); }

TLargeDataSet::~TLargeDataSet() { Close(); }

std::string TLargeDataSet::NameOf(int id) {
  char text[kNameLength + 1];
  // The prefix takes 9 characters and the padded number 21, exactly kNameLength. The zeros make
  // text order equal ID order.
  std::snprintf(text, sizeof text, "customer %021d", id);
  return text;
}

std::string TLargeDataSet::CityOf(int id) {
  // Scattered, so that sorting and grouping by city has work to do.
  char text[kCityLength + 1];
  // The unsigned product wraps around at 32 bits, which is well defined, before the remainder is
  // taken: ID 1 gives "city 61", ID 2 "city 26".
  std::snprintf(text, sizeof text, "city %02u", static_cast<unsigned>(id) * 2654435761u % 100u);
  return text;
}
