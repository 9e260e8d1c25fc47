// The bar library's process-wide facts: the system flags from version
// records, the optional entries and the drag cursors.
#include <gtest/gtest.h>

#include "bars/manager/barlibrary.h"
#include "bars/itemcontrols/itemcontrolregistry.h"
#include "bars/itemcontrols/barcombocontrol.h"
#include "bars/items/bareditems.h"
#include "bars/items/baritem.h"
#include "bars/items/bargroup.h"
#include "bars/manager/barmdi.h"
#include "bars/customizing/barcustomizingpopups.h"
#include "bars/items/barsubitem.h"
#include "bars/itemcontrols/barsubitemcontrol.h"
#include "bars/itemcontrols/itemcontrol.h"
#include "platform/controls/screen.h"

using namespace tarnel::bars;

// The platform number alone decides IsWin9x. Within the 9x platform the minor number splits the
// rest: 4.0 sets IsWin95, while 4.10 sets IsWin98OrWin2000. On NT, major 4 sets no flag, 5.0 and
// 5.1 both set IsWin98OrWin2000, and 6.1 sets none again, so that flag must not be read as "this
// version or later".
TEST(BarLibrary, SystemFlagsFromTheVersion) {
  struct TCase {
    const char* name;
    DWORD platform, major, minor;
    bool win9x, win95, win98OrWin2000;
  } cases[] = {
      {"Windows 95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, true, true, false},
      {"Windows 98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, true, false, true},
      {"Windows NT 4", VER_PLATFORM_WIN32_NT, 4, 0, false, false, false},
      {"Windows 2000", VER_PLATFORM_WIN32_NT, 5, 0, false, false, true},
      {"Windows XP", VER_PLATFORM_WIN32_NT, 5, 1, false, false, true},
      {"later NT", VER_PLATFORM_WIN32_NT, 6, 1, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdxBarSystemFlags flags = dxBarSystemFlagsFor(c.platform, c.major, c.minor);
    EXPECT_EQ(flags.IsWin9x, c.win9x);
    EXPECT_EQ(flags.IsWin95, c.win95);
    EXPECT_EQ(flags.IsWin98OrWin2000, c.win98OrWin2000);
  }
  // The call without arguments answers for the running system. The platform is the one fact
  // checked here, because the version numbers differ between machines that run the tests.
  EXPECT_FALSE(dxBarSystemFlags().IsWin9x) << "this system is of the NT family";
}

// The test makes no start-up call itself, so the entries must be bound and the cursors loaded
// before the test body runs.
TEST(BarLibrary, StartUpBindsTheEntriesAndLoadsTheCursors) {
  EXPECT_NE(dxBarUser32().TrackMouseEvent, nullptr);
  EXPECT_NE(dxBarUser32().SetLayeredWindowAttributes, nullptr);
  for (int id : {crdxBarDrag, crdxBarDragCopy, crdxBarDragNoDrop, crdxBarEditSizing}) {
    SCOPED_TRACE(id);
    EXPECT_NE(Screen->Cursors(id), nullptr);
  }
  // Two ids could both give a cursor and still share one; the comparison shows that dragging and
  // refusing a drop look different.
  EXPECT_NE(Screen->Cursors(crdxBarDrag), Screen->Cursors(crdxBarDragNoDrop));
  // The button is registered with its control.
  EXPECT_EQ(dxBarGetItemControlClass(&TdxBarButton::StaticClass()), &TdxBarButtonControl::StaticClass());
}

// The rows marked as listed must stand in registration order, because the running count doubles as
// the list index. TdxBarSubItem, for example, is the fifth listed row and is asked for at index 4.
// Rows that are not listed do not move the count and may stand anywhere.
TEST(BarLibrary, ItemKindsAreRegisteredInTheirListOrder) {
  // Every kind with the control its links get, exact classes only; the
  // internal kinds of the quick-customization menu and the MDI system menu
  // are not listed.
  struct TEntry {
    TClass item, control;
    bool listed;
  } entries[] = {
      {&TdxBarButton::StaticClass(), &TdxBarButtonControl::StaticClass(), true},
      {&TdxBarEdit::StaticClass(), &TdxBarEditControl::StaticClass(), true},
      {&TCustomdxBarCombo::StaticClass(), &TCustomdxBarComboControl::StaticClass(), true},
      {&TdxBarCombo::StaticClass(), &TdxBarComboControl::StaticClass(), true},
      {&TdxBarSubItem::StaticClass(), &TdxBarSubItemControl::StaticClass(), true},
      {&TdxBarListItem::StaticClass(), &TdxBarContainerItemControl::StaticClass(), true},
      {&TdxBarContainerItem::StaticClass(), &TdxBarContainerItemControl::StaticClass(), true},
      {&TdxBarQuickCustExtButton::StaticClass(), &TdxBarQuickCustExtButtonControl::StaticClass(), false},
      {&TdxBarQuickCustItem::StaticClass(), &TdxBarQuickCustItemControl::StaticClass(), false},
      {&TdxBarQuickSubItem::StaticClass(), &TdxBarSubItemControl::StaticClass(), false},
      {&TSystemMenuSubItem::StaticClass(), &TSystemMenuSubItemControl::StaticClass(), false},
  };
  int listed = 0;
  for (const TEntry& e : entries) {
    SCOPED_TRACE(e.item->ClassName());
    EXPECT_EQ(dxBarGetItemControlClass(e.item), e.control);
    EXPECT_EQ(GetClass(std::string(e.item->ClassName())), e.item) << "form streams can name it";
    if (e.listed) {
      EXPECT_EQ(dxBarGetItemClass(listed++), e.item);
    }
  }
  // After the loop the count is 7. A further listed kind without a row here would pass each check
  // above and fail on this one.
  EXPECT_EQ(dxBarGetItemClassCount(), listed);
  // A kind between two registered ones has no entry of its own.
  EXPECT_EQ(dxBarGetItemControlClass(&TdxBarCustomCombo::StaticClass()), nullptr);
  EXPECT_EQ(GetClass("TdxBarGroup"), &TdxBarGroup::StaticClass());
}
