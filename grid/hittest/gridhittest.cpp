// Hit-test kinds and the process-wide cache of shared hit tests.
#include "grid/hittest/gridhittest.h"

#include "grid/records/gridrecord.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/typinfo.h"
#include "grid/namespace.h"

namespace tarnel::grid {

// Hands out one shared hit-test object per class and looks up the record a hit test refers to.
// GetSharedHitTest makes sure the cache exists, fetches the object and moves it, so callers must
// set the remaining fields themselves.
IMPLEMENT_CLASS(TcxCustomGridHitTest)
IMPLEMENT_CLASS(TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxGridViewNoneHitTest)
IMPLEMENT_CLASS(TcxGridDetailsSiteTabHitTest)
IMPLEMENT_CLASS(TcxGridRecordHitTest)
IMPLEMENT_CLASS(TcxGridRecordCellHitTest)
IMPLEMENT_CLASS(TcxGridExpandButtonHitTest)
IMPLEMENT_CLASS(TcxGridNavigatorHitTest)
IMPLEMENT_CLASS(TGridHitTests)

TcxCustomGridRecord* TcxGridRecordHitTest::GetGridRecord() const {
  if (!ViewData) return nullptr;
  // The new-item row is asked for first, since the index is not used for it.
  if (GridRecordKind) return ViewData->NewItemRecord();
  return ViewData->GetRecordByIndex(GridRecordIndex);
}

void TcxGridRecordHitTest::SetGridRecord(TcxCustomGridRecord* record) {
  if (!record) {
    ViewData = nullptr;
    GridRecordIndex = -1;
    GridRecordKind = false;
    return;
  }
  ViewData = record->ViewData();
  GridRecordIndex = record->Index();
  GridRecordKind = record->IsNewItemRecord();
}

TGridHitTests::~TGridHitTests() {
  for (TcxCustomGridHitTest* item : FItems) delete item;
}

TcxCustomGridHitTest* TGridHitTests::Find(TClass cls) const {
  // Compares for the exact class, so a request for a record hit test never returns the derived
  // cell kind.
  for (TcxCustomGridHitTest* item : FItems)
    if (item->ClassType() == cls) return item;
  return nullptr;
}

TcxCustomGridHitTest* TGridHitTests::GetHitTest(TClass cls) {
  if (TcxCustomGridHitTest* found = Find(cls)) return found;
  // Checked before anything is made, because the cast below relies on it. A null class also ends
  // up here.
  if (!cls || !cls->InheritsFrom(&TcxCustomGridHitTest::StaticClass()))
    throw EInvalidOperation(Format("Hit-test cache: %s is no hit-test class", {cls ? cls->ClassName() : "nil"}));
  auto* item = static_cast<TcxCustomGridHitTest*>(cls->NewInstance());
  FItems.push_back(item);
  return item;
}

namespace {
TGridHitTests* gHitTests = nullptr;
}

TGridHitTests* cxGridHitTests() { return gHitTests; }

void cxGridCreateHitTests() {
  if (!gHitTests) gHitTests = new TGridHitTests();
}

// The pointer is nulled as well, so a later request builds a new cache, but objects handed out
// earlier are gone.
void cxGridFreeHitTests() { FreeAndNil(gHitTests); }

TcxCustomGridHitTest* GetSharedHitTest(TClass cls, const TPoint& p) {
  // A program that runs without the grid's start-up step still gets one.
  cxGridCreateHitTests();
  TcxCustomGridHitTest* hitTest = gHitTests->GetHitTest(cls);
  hitTest->Pos = p;
  return hitTest;
}

}  // namespace tarnel::grid
