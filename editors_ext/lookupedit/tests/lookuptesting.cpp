// The lookup editor over a lookup grid used by the tests.
#include "editors_ext/lookupedit/tests/lookuptesting.h"

#include "editors_ext/lookupgrid/lookupgridview.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

// Gives a lookup editor a list of its own: the properties object creates a popup grid, owns it,
// and answers questions about columns, sizes and display texts from it. A key is a record index,
// so finding its text needs no search. The free functions fill such a grid with reproducible names
// and work out by a plain scan what a typed prefix should find.
IMPLEMENT_CLASS(TLookupGridListProperties)
IMPLEMENT_CLASS(TLookupGridListEdit)

TLookupGridListProperties::TLookupGridListProperties(TPersistent* owner)
    : TcxCustomLookupEditProperties(owner), FGrid(new TcxCustomLookupGrid(nullptr)) {
  // As a popup the grid has no border and follows the mouse without a button held.
  FGrid->SetIsPopup(true);
  FGrid->Options()->OnChanged = [this](TObject*) { Changed(); };
  // Comes after FGrid is set, because GetListDataController goes through it.
  LinkListDataController();
}

TLookupGridListProperties::~TLookupGridListProperties() {
  // The link is cut while the grid and its data controller still exist.
  UnlinkListDataController();
  delete FGrid;
}

TClass TLookupGridListProperties::GetEditClass() const { return &TLookupGridListEdit::StaticClass(); }

int TLookupGridListProperties::GetListColumnsWidth() {
  int width = 0;
  for (int i = 0; i < FGrid->Columns()->Count(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

void TLookupGridListProperties::SetListEvents(TcxLookupListCloseUpEvent closeUp, TNotifyEvent notify,
                                              TNotifyEvent click) {
  FGrid->OnCloseUp = std::move(closeUp);
  FGrid->OnNotify = std::move(notify);
  FGrid->OnClick = std::move(click);
}

void TLookupGridListProperties::SetListStyle(TcxLookAndFeel* lookAndFeel, TColor color, TFont* font) {
  FGrid->LookAndFeel()->SetMasterLookAndFeel(lookAndFeel);
  FGrid->SetColor(color);
  if (font) FGrid->Font()->Assign(font);
}

void TLookupGridListProperties::ReleaseListMouse() {
  if (FGrid->HandleAllocated()) FGrid->SetMouseCapture(false);
}

void TLookupGridListProperties::GetDisplayTextByKey(const Variant& key, std::string& text) {
  text.clear();
  TcxCustomDataController* dataController = FGrid->DataController();
  int listIndex = GetListIndex();
  if (listIndex == -1 || VarIsNull(key) || VarIsEmpty(key) || !VarIsOrdinal(key)) return;
  // Compared as 64 bits before the cast, so a key of 4294967296 is out of range instead of
  // wrapping to record 0.
  int64_t record = key.AsInt64();
  if (record >= 0 && record < dataController->GetRecordCount())
    text = dataController->GetDisplayText(static_cast<int>(record), listIndex);
}

// Columns are appended while the values go to items 0 and 1, so the grid must have no columns yet.
void FillLookupList(TcxCustomLookupGrid* grid, const std::vector<std::string>& names) {
  grid->BeginUpdate();
  TcxLookupGridColumn* code = grid->Columns()->Add();
  code->SetCaption("Code");
  code->SetValueTypeClass(TcxIntegerValueType::Instance());
  TcxLookupGridColumn* name = grid->Columns()->Add();
  name->SetCaption("Name");
  name->SetValueTypeClass(TcxStringValueType::Instance());
  TcxCustomDataController* dataController = grid->DataController();
  dataController->SetRecordCount(static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    dataController->SetValue(static_cast<int>(i), 0, Variant(static_cast<int>(i) + 1));
    dataController->SetValue(static_cast<int>(i), 1, Variant(names[i]));
  }
  grid->EndUpdate();
}

// Compares upper-cased bytes, and an empty prefix matches every name. *first keeps its old value
// when nothing matches, which is why ExpectedPrefixLines starts it at -1.
int CountLookupPrefix(const std::vector<std::string>& names, const std::string& prefix, int* first) {
  std::string upper = AnsiUpperCase(prefix);
  int count = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (AnsiUpperCase(names[i]).compare(0, upper.size(), upper) != 0) continue;
    if (count++ == 0 && first) *first = static_cast<int>(i);
  }
  return count;
}

std::string ExpectedPrefixLines(const std::vector<std::string>& names, const std::string& prefix,
                                const std::string& name, int keyOffset) {
  int first = -1;
  int count = CountLookupPrefix(names, prefix, &first);
  return "expect." + name + ".key=" + std::to_string(first + keyOffset) + "\nexpect." + name +
         ".rows=" + std::to_string(count) + "\n";
}

std::vector<std::string> MakeLookupNames(int count) {
  static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ру", "са", "то", "ви", "da", "ze"};
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int part = 0; part < 3; ++part) {
      // Unsigned arithmetic wraps, so the fixed seed gives the same names on each run. The first
      // state is 3554416254; shifted right by 16 it is 54236, and 54236 % 10 picks syllable 6,
      // "то".
      state = state * 1103515245u + 12345u;
      name += syllables[(state >> 16) % 10];
    }
    // The first letter upper case where the syllable is Latin.
    if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    // Three syllables give at most 1000 combinations; the record number keeps the names distinct.
    names.push_back(name + " " + std::to_string(i));
  }
  return names;
}
