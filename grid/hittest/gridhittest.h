// Hit tests: what lies under a point of a view. The class says what was
// hit, its fields say where; the class also gives the cursor and the
// drag-and-drop class a press there may start. Objects are never made per
// query: one shared object per class lives in a process-wide cache and is
// repositioned on every use, so a hit test is only good until the next one
// of its class is asked for.
#pragma once

#include <vector>

#include "platform/controls/control.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/object.h"
#include "grid/namespace.h"

namespace tarnel::grid {

class TcxCustomGridCellViewInfo;
class TcxCustomGridView;
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;
class TcxGridLevel;

// The class-level answers of a hit-test kind.
class TcxCustomGridHitTestMeta : public TObject::MetaClassType {
public:
  using TObject::MetaClassType::MetaClassType;
  virtual int GetHitTestCode() const { return -1; }
  virtual TCursor Cursor() const { return crDefault; }
  // The drag-and-drop class a press on this kind starts; nullptr for none.
  virtual TClass DragAndDropObjectClass() const { return nullptr; }
};
using TcxCustomGridHitTestClass = const TcxCustomGridHitTestMeta*;

class TcxCustomGridHitTest : public TObject {
  DECLARE_CLASS_META(TcxCustomGridHitTest, TObject, TcxCustomGridHitTestMeta)
public:
  TcxCustomGridHitTest() = default;
  TPoint Pos;
  // The cell view info that produced it, or nullptr.
  TcxCustomGridCellViewInfo* ViewInfo = nullptr;

  TcxCustomGridHitTestClass HitTestClass() const {
    return static_cast<TcxCustomGridHitTestClass>(ClassType());
  }
  int HitTestCode() const { return HitTestClass()->GetHitTestCode(); }
  TCursor Cursor() const { return HitTestClass()->Cursor(); }
  // The class's answer; kinds whose drag depends on what was hit refine it.
  virtual TClass DragAndDropObjectClass() const { return HitTestClass()->DragAndDropObjectClass(); }
};

class TcxCustomGridViewHitTest : public TcxCustomGridHitTest {
  DECLARE_CLASS(TcxCustomGridViewHitTest, TcxCustomGridHitTest)
public:
  TcxCustomGridView* GridView = nullptr;
};

class TcxGridViewNoneHitTestMeta : public TcxCustomGridHitTestMeta {
public:
  using TcxCustomGridHitTestMeta::TcxCustomGridHitTestMeta;
  int GetHitTestCode() const override { return 0; }
};
class TcxGridViewNoneHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridViewNoneHitTest, TcxCustomGridViewHitTest, TcxGridViewNoneHitTestMeta)
};

class TcxGridDetailsSiteTabHitTestMeta : public TcxCustomGridHitTestMeta {
public:
  using TcxCustomGridHitTestMeta::TcxCustomGridHitTestMeta;
  int GetHitTestCode() const override { return 50; }
};
class TcxGridDetailsSiteTabHitTest : public TcxCustomGridHitTest {
  DECLARE_CLASS_META(TcxGridDetailsSiteTabHitTest, TcxCustomGridHitTest, TcxGridDetailsSiteTabHitTestMeta)
public:
  TcxGridLevel* Level = nullptr;
};

// Record kinds add whether a press may change the selection.
class TcxGridRecordHitTestMeta : public TcxCustomGridHitTestMeta {
public:
  using TcxCustomGridHitTestMeta::TcxCustomGridHitTestMeta;
  int GetHitTestCode() const override { return 101; }
  virtual bool CanSelect() const { return true; }
};

// A record is not held by pointer, since records are rebuilt on every data
// change: the hit test keeps the view data, the index and whether it is
// the new-item row, and looks the record up when asked.
class TcxGridRecordHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridRecordHitTest, TcxCustomGridViewHitTest, TcxGridRecordHitTestMeta)
public:
  TcxCustomGridTableViewData* ViewData = nullptr;
  int GridRecordIndex = -1;
  // True: the view's new-item row; false: a data row of ViewData.
  bool GridRecordKind = false;

  bool CanSelect() const { return static_cast<const TcxGridRecordHitTestMeta*>(ClassType())->CanSelect(); }
  // nullptr for an index beyond the records, never an exception.
  TcxCustomGridRecord* GetGridRecord() const;
  void SetGridRecord(TcxCustomGridRecord* record);
};

class TcxGridRecordCellHitTestMeta : public TcxGridRecordHitTestMeta {
public:
  using TcxGridRecordHitTestMeta::TcxGridRecordHitTestMeta;
  int GetHitTestCode() const override { return 102; }
};
class TcxGridRecordCellHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS_META(TcxGridRecordCellHitTest, TcxGridRecordHitTest, TcxGridRecordCellHitTestMeta)
public:
  TObject* Item = nullptr;
};

class TcxGridExpandButtonHitTestMeta : public TcxGridRecordHitTestMeta {
public:
  using TcxGridRecordHitTestMeta::TcxGridRecordHitTestMeta;
  int GetHitTestCode() const override { return 103; }
  bool CanSelect() const override { return false; }
};
class TcxGridExpandButtonHitTest : public TcxGridRecordHitTest {
  DECLARE_CLASS_META(TcxGridExpandButtonHitTest, TcxGridRecordHitTest, TcxGridExpandButtonHitTestMeta)
};

class TcxGridNavigatorHitTestMeta : public TcxCustomGridHitTestMeta {
public:
  using TcxCustomGridHitTestMeta::TcxCustomGridHitTestMeta;
  int GetHitTestCode() const override { return 104; }
};
class TcxGridNavigatorHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS_META(TcxGridNavigatorHitTest, TcxCustomGridViewHitTest, TcxGridNavigatorHitTestMeta)
};

// At most one object per class, made on first request.
class TGridHitTests : public TObject {
  DECLARE_CLASS(TGridHitTests, TObject)
public:
  TGridHitTests() = default;
  ~TGridHitTests() override;
  TGridHitTests(const TGridHitTests&) = delete;
  // The object of exactly that class; raises EInvalidOperation for a class
  // that is no hit test.
  TcxCustomGridHitTest* GetHitTest(TClass cls);
  TcxCustomGridHitTest* Find(TClass cls) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TcxCustomGridHitTest* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
  std::vector<TcxCustomGridHitTest*> FItems;
};

// The process's cache, made and freed by the grid's start-up step.
TGridHitTests* cxGridHitTests();
void cxGridCreateHitTests();
void cxGridFreeHitTests();
// The shared object of the class with Pos moved to `p`; the other fields
// keep what the last producer set.
TcxCustomGridHitTest* GetSharedHitTest(TClass cls, const TPoint& p);
template <class T> T* GetSharedHitTest(const TPoint& p) {
  return static_cast<T*>(GetSharedHitTest(&T::StaticClass(), p));
}

}  // namespace tarnel::grid
