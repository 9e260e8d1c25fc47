// Master-detail relations and detail objects, and provider mode.
#include <gtest/gtest.h>

#include <map>

#include "datacontroller/controller/dcmessages.h"
#include "datacontroller/tests/controllertesting.h"
#include "platform/testing/raises.h"

using namespace tarnel::datacontroller;

namespace {

using Strings = std::vector<std::string>;

// A master whose link objects each own a clone detail controller bound to
// their master record, as a grid's cloned detail view would.
class TMasterController : public TcxDataController {
public:
  // Owns its clone, so freeing the link object also frees the detail controller behind it.
  struct TLink : TObject {
    std::unique_ptr<TcxDataController> Clone;
  };
  using TcxDataController::TcxDataController;
  int LinksCreated = 0;

  TObject* CreateDetailLinkObject(TcxCustomDataRelation* relation, int recordIndex) override {
    // Counted so that a test can tell a reused link from a second one.
    ++LinksCreated;
    auto* link = new TLink;
    link->Clone = std::make_unique<TcxDataController>(nullptr);
    // Bound before the link is handed back, so the clone knows its relation and master record from
    // the start.
    link->Clone->InternalSetMasterRelation(relation, recordIndex);
    return link;
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* linkObject) override {
    // Null or a link object of another type gives no controller.
    auto* link = dynamic_cast<TLink*>(linkObject);
    return link ? link->Clone.get() : nullptr;
  }
};

struct TMasterDetail {
  TMasterDetail() {
    master.AddItem(&keyItem)->SetValueTypeClass(TcxIntegerValueType::Instance());
    master.SetRecordCount(10);
  }
  TObject keyItem, detailItem;
  // Members are destroyed in reverse order: the pattern goes first, then the master, and the items
  // they refer to last.
  TMasterController master{nullptr};
  TcxDataController pattern{nullptr};
};

TEST(MasterDetail, DetailObjectsNeedAPatternController) {
  TMasterDetail t;
  TcxCustomDataRelation* relation = t.master.GetRelations().Add(&t.detailItem);
  // The relation exists but has no pattern controller yet, so neither a detail object nor a link
  // is made.
  EXPECT_EQ(t.master.GetRelations().GetDetailObject(0), nullptr);
  EXPECT_EQ(t.master.GetDetailLinkObject(0, 0), nullptr);

  t.pattern.SetMasterRelation(relation, true);
  EXPECT_EQ(relation->DetailDataController(), &t.pattern);
  // Mode 1 is seen on the pattern, mode 2 on the clone below.
  EXPECT_EQ(t.pattern.GetDetailMode(), 1);
  EXPECT_TRUE(t.pattern.IsPattern());
  TcxDetailObject* object = t.master.GetRelations().GetDetailObject(3);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ActiveRelationIndex, 0);
  EXPECT_EQ(t.master.GetDetailActiveRelationIndex(3), 0);

  // The first request goes through CreateDetailLinkObject; the later one for the same record and
  // relation returns the stored clone.
  TcxCustomDataController* clone = t.master.GetDetailDataController(3, 0);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetDetailMode(), 2);
  EXPECT_EQ(clone->GetMasterRecordIndex(), 3);
  EXPECT_EQ(clone->GetMasterDataController(), &t.master);
  EXPECT_EQ(clone->GetPatternDataController(), &t.pattern);
  EXPECT_TRUE(t.master.IsDetailCreated(3, 0));
  EXPECT_EQ(t.master.GetDetailDataController(3, 0), clone); // created once
  EXPECT_EQ(t.master.LinksCreated, 1);

  // Without a pattern controller the detail objects go away again.
  t.pattern.SetMasterRelation(nullptr, false);
  EXPECT_EQ(relation->DetailDataController(), nullptr);
  EXPECT_EQ(t.master.GetRelations().GetDetailObject(3), nullptr);
  EXPECT_FALSE(t.master.IsDetailCreated(3, 0));
}

TEST(MasterDetail, DeletingAMasterRecordShiftsTheClones) {
  TMasterDetail t;
  t.pattern.SetMasterRelation(t.master.GetRelations().Add(&t.detailItem), true);
  std::vector<TcxCustomDataController*> clones;
  // All ten details are created up front, since only existing clones can show whether their record
  // index moves.
  for (int r = 0; r < 10; ++r) clones.push_back(t.master.GetDetailDataController(r, 0));
  t.master.InternalDeleteRecord(3);
  // Starts at 4 because the clone of record 3 went with its record and must not be touched. The
  // clone of record 4 now reports 3, that of record 9 reports 8.
  for (int r = 4; r < 10; ++r) EXPECT_EQ(clones[static_cast<size_t>(r)]->GetMasterRecordIndex(), r - 1);
  EXPECT_EQ(clones[2]->GetMasterRecordIndex(), 2);
  // The stored link moved along with its record, so no new clone is made.
  EXPECT_EQ(t.master.GetDetailDataController(3, 0), clones[4]);
  t.master.InternalInsertRecord(0);
  // An insert at the front shifts the other way, from 0 to 1.
  EXPECT_EQ(clones[0]->GetMasterRecordIndex(), 1);
}

TEST(MasterDetail, ExpandingAndClearing) {
  TMasterDetail t;
  t.pattern.SetMasterRelation(t.master.GetRelations().Add(&t.detailItem), true);
  int layoutNotices = 0;
  t.master.OnUpdateControl = [&](TcxUpdateControlInfo* info) {
    if (dynamic_cast<TcxLayoutChangedInfo*>(info)) ++layoutNotices;
  };
  EXPECT_TRUE(t.master.ChangeDetailExpanding(2, true));
  // Already expanded, so nothing changes and the result is false.
  EXPECT_FALSE(t.master.ChangeDetailExpanding(2, true));
  // The records run from 0 to 9; an index past them is answered with false, not with an exception.
  EXPECT_FALSE(t.master.ChangeDetailExpanding(10, true));
  EXPECT_TRUE(t.master.GetDetailExpanding(2));
  // Only the one call that changed something sent a layout notice.
  EXPECT_EQ(layoutNotices, 1);
  // Creates a link, so that the collapse has a detail to free as well as a flag to reset.
  t.master.GetDetailLinkObject(2, 0);
  t.master.CollapseDetails();
  EXPECT_FALSE(t.master.GetDetailExpanding(2));
  EXPECT_FALSE(t.master.IsDetailCreated(2, 0));
}

TEST(MasterDetail, PatternFlagOnAClone) {
  TMasterDetail t;
  TcxCustomDataRelation* relation = t.master.GetRelations().Add(&t.detailItem);
  TcxDataController detail(nullptr);
  detail.DetailClone = true;
  detail.InternalSetMasterRelation(relation, 1);
  // A controller marked as a clone refuses to become a pattern.
  EXPECT_RAISES(Exception, detail.SetIsPattern(true), "!");
  // Undoes the binding while both the relation and the detail still exist.
  detail.InternalSetMasterRelation(nullptr, -1);
}

TEST(MasterDetail, FreeingTheRelationReleasesItsControllers) {
  TMasterDetail t;
  TcxCustomDataRelation* relation = t.master.GetRelations().Add(&t.detailItem);
  t.pattern.SetMasterRelation(relation, true);
  TcxCustomDataController* clone = t.master.GetDetailDataController(0, 0);
  ASSERT_NE(clone, nullptr);
  // The pattern outlives the relation and is only detached from it; the clone pointer is not used
  // after this call.
  t.master.GetRelations().Clear();
  EXPECT_EQ(t.pattern.GetMasterRelation(), nullptr);
  EXPECT_EQ(t.master.GetRelations().DataField(), nullptr);
}

// An application's records: a map from handle to value.
class TMapSource : public TcxRecordSource {
public:
  std::map<int, Variant> Values;
  // Starts well above the handles 1 to 3 that the test fills in, so an appended record cannot
  // overwrite one of them.
  int NextHandle = 100;
  int Loads = 0;
  void LoadRecords() override {
    ++Loads;
    // The map runs in ascending handle order, so record 0 gets handle 1, record 1 handle 2 and so
    // on.
    for (auto& [handle, value] : Values) Provider->AddSourceRecord(handle);
  }
  void GetValue(int handle, int, Variant& value) override {
    auto it = Values.find(handle);
    // An unknown handle reads as Null.
    value = it == Values.end() ? Null() : it->second;
  }
  void GetDisplayText(int handle, int item, std::string& text) override {
    Variant v;
    GetValue(handle, item, v);
    text = VarIsNull(v) ? "" : VarToStr(v);
  }
  void SetValue(int handle, int, const Variant& value) override { Values[handle] = value; }
  int AppendRecord() override {
    int h = NextHandle++;
    Values[h] = Null();
    // Reported to the provider the same way as a loaded record, after its Null entry is in the
    // map.
    Provider->AddSourceRecord(h);
    return h;
  }
  void DeleteRecord(int handle) override { Values.erase(handle); }
};

TEST(ProviderMode, RecordsComeFromTheSource) {
  TTestController t({TcxIntegerValueType::Instance()});
  TMapSource source;
  source.Values = {{1, Variant(30)}, {2, Variant(10)}, {3, Variant(20)}};
  // Setting the source loads its records at once, as the load count of 1 shows.
  t.dc.SetRecordSource(&source);
  EXPECT_TRUE(t.dc.IsProviderMode());
  EXPECT_EQ(source.Loads, 1);
  EXPECT_EQ(t.dc.GetRecordCount(), 3);
  EXPECT_EQ(t.dc.GetValue(0, 0).AsInteger(), 30);
  t.dc.ChangeSorting(0, soAscending);
  EXPECT_EQ(t.Column(0), (Strings{"10", "20", "30"}));
  // Record 1 is still handle 2 after sorting, which reorders the rows and not the record indexes;
  // its 10 becomes 5 in the source itself.
  t.dc.SetValue(1, 0, Variant(5));
  EXPECT_EQ(source.Values[2].AsInteger(), 5);
  // The source is declared after the controller and so destroyed before it; detaching keeps the
  // controller from holding a dangling pointer.
  t.dc.SetRecordSource(nullptr);
  EXPECT_FALSE(t.dc.IsProviderMode());
  EXPECT_EQ(t.dc.RecordHandleField(), nullptr);
}

} // namespace
