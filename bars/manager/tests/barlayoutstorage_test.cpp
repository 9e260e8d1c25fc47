// The user's bar layout stored in the registry and in an ini file and read
// back into a form built the same way: bars, docking, links with their user
// values and sub-item links come back equal; storing removes only its own
// keys and sections; damaged layouts restore no bar half-way and say where.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/classes/filer.h"
#include "platform/classes/inifiles.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/registry.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::bars;

// An item with links of its own, as sub-items have.
class TLayoutTestSubItem : public TdxBarItem {
  DECLARE_CLASS(TLayoutTestSubItem, TdxBarItem)
public:
  // The links belong to this item alone. SetItemLinks() fills the existing collection through
  // Assign() and leaves FItemLinks pointing at the same object, so a pointer got from ItemLinks()
  // stays valid until the item is destroyed.
  explicit TLayoutTestSubItem(TComponent* owner) : TdxBarItem(owner) {
    FItemLinks = std::make_unique<TdxBarItemLinks>(this, BarManager());
  }
  // reset() clears the pointer before it deletes the links, so a call to ItemLinks() made while
  // they are being destroyed gets null. Leaving it to the member's own destructor would not
  // promise that.
  ~TLayoutTestSubItem() override { FItemLinks.reset(); }
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* value) { FItemLinks->Assign(value); }

private:
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
};
IMPLEMENT_PUBLISHED_CLASS(TLayoutTestSubItem) {
  p.Property("ItemLinks", &TLayoutTestSubItem::ItemLinks, &TLayoutTestSubItem::SetItemLinks);
}

namespace {

// A form with a manager, four buttons, a sub-item and a placed dock site;
// Arrange() gives it a layout of three bars the tests change and compare.
struct TLayoutForm {
  // Form is the owner passed to the manager, the buttons, the sub-item and the dock, so the plain
  // pointers below are good only while it lives. A test may delete one of these components
  // earlier, but must not use its pointer afterwards.
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager;
  TdxBarDockControl* Dock;
  TLayoutTestSubItem* Sub;
  explicit TLayoutForm(TdxBarManagerStyle style = bmsFlat) {
    // Both this name and the manager's become part of the stored layout: the ini sections read
    // "LayoutForm.Manager1.Main", "LayoutForm.Manager1.Bar0" and so on. The ini and damage tests
    // spell these sections out, so changing either name here means changing them there.
    Form->SetName("LayoutForm");
    Form->SetBounds(0, 0, 600, 400);
    Manager = new TdxBarManager(Form.get());
    Manager->SetName("Manager1");
    Manager->SetStyle(style);
    for (const char* name : {"ButtonA", "ButtonB", "ButtonC", "ButtonD"}) {
      auto* button = new TdxBarButton(Form.get());
      // Joining this manager is what lets Item() find the button, since it asks the manager for it
      // by name.
      button->SetBarManager(Manager);
      button->SetName(name);
      button->SetCaption(name);
    }
    Sub = new TLayoutTestSubItem(Form.get());
    Sub->SetBarManager(Manager);
    Sub->SetName("SubFile");
    Dock = new TdxBarDockControl(Form.get());
    Dock->SetName("Dock1");
    Dock->SetAlign(dalBottom);
    Dock->SetParent(Form.get());
  }
  TdxBarItem* Item(const char* name) const { return Manager->FindItemByName(name); }

  // Call this on a form without bars. The tests reach the bars by position: 0 is "Main", docked at
  // the top; 1 is "Tools", floating; 2 is "Placed", hidden in Dock1. Adding a bar in front or
  // changing the order would break their expectations.
  void Arrange() {
    TdxBar* top = Manager->Bars()->Add();
    top->SetCaption("Main");
    top->SetDockingStyle(dsTop);
    top->SetRow(0);
    top->SetDockedLeft(4);
    top->SetVisible(true);
    top->ItemLinks()->Add(Item("ButtonA"));
    TdxBarItemLink* b = top->ItemLinks()->Add(Item("ButtonB"));
    b->SetBeginGroup(true);
    b->SetUserCaption("Bee");
    // A user value and its flag in UserDefine are set separately. Both are compared by
    // LinksText(), so a restore that brought back "Bee" without udCaption would not compare equal.
    b->SetUserDefine(TdxBarUserDefines{udCaption});
    b->SetUseCount(7);
    top->ItemLinks()->Add(Item("ButtonD"))->SetVisible(false);
    top->ItemLinks()->Items(0)->MakeRecent(true);  // recent order A, B, D

    TdxBar* floating = Manager->Bars()->Add();
    floating->SetCaption("Tools");
    floating->SetFloatLeft(120);
    floating->SetFloatTop(90);
    floating->SetFloatClientWidth(80);
    floating->SetFloatClientHeight(24);
    // Docking a bar also changes the side it remembers, so a floating bar has two styles to keep:
    // dsNone for now and dsLeft for when it docks again. The remembered side is checked again
    // after a restore over a bar docked at the bottom.
    floating->SetDockedDockingStyle(dsLeft);
    floating->SetDockingStyle(dsNone);
    floating->SetVisible(true);
    TdxBarItemLink* c = floating->ItemLinks()->Add(Item("ButtonC"));
    c->SetUserWidth(77);
    c->SetUserPaintStyle(psCaptionGlyph);
    c->SetUserDefine(TdxBarUserDefines{udWidth, udPaintStyle});

    TdxBar* placed = Manager->Bars()->Add();
    placed->SetCaption("Placed");
    placed->SetDockControl(Dock);
    placed->SetOneOnRow(true);
    placed->SetVisible(false);
    placed->ItemLinks()->Add(Item("ButtonA"));

    // Two links, which is the ItemLinkCount of "2" the ini test looks for under SubItem_SubFile.
    Sub->ItemLinks()->Add(Item("ButtonC"));
    Sub->ItemLinks()->Add(Item("ButtonA"))->SetBeginGroup(true);

    // These four alternate, so the first line of the snapshot reads "large 1 hint 0 sc 1 recent
    // 0". A restore that mixed up two neighbouring options would change that line.
    Manager->SetLargeIcons(true);
    Manager->SetShowHint(false);
    Manager->SetShowShortCutInHint(true);
    Manager->SetMenusShowRecentItemsFirst(false);
  }

  // Writes one bracket for each link, in link order. The second link of "Main" starts as "
  // [ButtonB g1" and ends in " n7 r1]": it begins a group, was used 7 times and stands second in
  // the recent order A, B, D. With `counts` false the n and r parts are left out, which the
  // standard style needs because it does not store them.
  static std::string LinksText(TdxBarItemLinks* links, bool counts) {
    std::ostringstream s;
    for (int k = 0; k < links->Count(); ++k) {
      TdxBarItemLink* l = links->Items(k);
      s << " [" << (l->Item() ? l->Item()->Name() : "-") << " g" << l->BeginGroup() << " u"
        << l->UserDefine().Bits() << " '" << l->UserCaption() << "' p" << l->UserPaintStyle() << " w"
        << l->UserWidth() << " v" << l->Visible();
      if (counts) s << " n" << l->UseCount() << " r" << l->GetRecentIndex();
      s << "]";
    }
    return s.str();
  }
  // Everything the layout keeps, as text.
  std::string Snapshot(bool counts = true) const {
    std::ostringstream s;
    s << "large " << Manager->LargeIcons() << " hint " << Manager->ShowHint() << " sc "
      << Manager->ShowShortCutInHint() << " recent " << Manager->MenusShowRecentItemsFirst() << "\n";
    for (int n = 0; n < Manager->Bars()->Count(); ++n) {
      TdxBar* bar = Manager->Bars()->Items(n);
      // Dock sites are written by name and not by address, because each form has a Dock1 of its
      // own. The text therefore can't tell whose Dock1 a bar sits in; a test that cares has to
      // compare the pointers as well. User glyphs show only as a bit of UserDefine, so their
      // pixels need a separate check too.
      s << n << ": '" << bar->Caption() << "' ds" << bar->DockingStyle() << " dds" << bar->DockedDockingStyle()
        << " dc" << (bar->DockControl() ? bar->DockControl()->Name() : "-") << " ddc"
        << (bar->DockedDockControl() ? bar->DockedDockControl()->Name() : "-") << " at " << bar->DockedLeft()
        << "," << bar->DockedTop() << " row " << bar->Row() << " one " << bar->OneOnRow() << " float "
        << bar->FloatLeft() << "," << bar->FloatTop() << "," << bar->FloatClientWidth() << ","
        << bar->FloatClientHeight() << " vis " << bar->Visible() << LinksText(bar->ItemLinks(), counts) << "\n";
    }
    s << "sub" << LinksText(Sub->ItemLinks(), counts) << "\n";
    return s.str();
  }
};

// HKCU\Software\TarnelTests\bars-<process>-<serial>, deleted with the test;
// the shared parent goes only when no other test's key is left in it.
struct TScratchKey {
  std::string Path;
  TScratchKey() {
    // The process number keeps test programs running side by side apart, and the serial does the
    // same for keys within one program. The damage test, for one, makes a new key for each damage,
    // so nothing left by one case can reach the next.
    static int serial = 0;
    Path = "Software\\TarnelTests\\bars-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  }
  ~TScratchKey() {
    TRegistry reg;
    reg.DeleteKey("\\" + Path);
    // RegDeleteKeyW refuses to delete a key that still has subkeys. The result is ignored, so
    // while another test's key exists this call simply does nothing.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TarnelTests");
  }
  // Gives the names of the direct subkeys, sorted so that the tests can compare them with a fixed
  // list. Values such as BarCount are not in it. A key that does not exist is not created and
  // gives an empty list, the same as a key without subkeys, and the tests rely on that to mean
  // "nothing stored". `under` has to start with a backslash, as in "\\Alone".
  std::vector<std::string> SubKeys(const std::string& under = {}) const {
    TRegistry reg;
    std::vector<std::string> names;
    if (!reg.OpenKey("\\" + Path + under, false)) return names;
    TStringList list;
    reg.GetKeyNames(&list);
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs `edit` with the key (or a key under it) open.
  void Edit(const std::string& under, const std::function<void(TRegistry&)>& edit) const {
    TRegistry reg;
    // The key is created when it is missing, so a test can also use Edit() to put down foreign
    // keys before the first store. A failed assertion leaves just this function: `edit` is not
    // run, and the calling test goes on with the failure recorded.
    ASSERT_TRUE(reg.OpenKey("\\" + Path + under, true));
    edit(reg);
  }
};

// The parameter of the LayoutStorage tests: which of the two stores to use. Name ends up in the
// test's name, where GoogleTest accepts only letters, digits and underscores.
struct TStorage {
  const char* Name;
  bool Registry;
};
class LayoutStorage : public ::testing::TestWithParam<TStorage> {
protected:
  // The key and the folder are members of the fixture, so they are still there when the forms in a
  // test body are destroyed. A form that stores its layout as it goes needs its place to exist
  // until then.
  TScratchKey Key;
  TTempFolder Folder;
  // Built from Folder, so it has to stay declared after it: members are initialized in the order
  // of their declaration.
  std::string IniName = Folder / "layout.ini";
  // Store() and Restore() use the same place throughout one test, so what one form stores is what
  // the next one reads, and a second Store() writes over the first.
  void Store(TLayoutForm& f) {
    if (GetParam().Registry) f.Manager->StoreLayoutInRegistry(Key.Path);
    else f.Manager->StoreLayoutInIni(IniName);
  }
  void Restore(TLayoutForm& f) {
    if (GetParam().Registry) f.Manager->RestoreLayoutFromRegistry(Key.Path);
    else f.Manager->RestoreLayoutFromIni(IniName);
  }
};

} // namespace

TEST_P(LayoutStorage, RestoresTheStoredLayoutEqual) {
  TLayoutForm stored;
  stored.Arrange();
  Store(stored);
  // A form with the default layout: one bar and no sub-item links.
  TLayoutForm fresh;
  // This bar differs from the stored bar 0 in caption and side. The restore has to write over it
  // and add two more bars; a value it forgot to set would show up in the snapshot.
  TdxBar* only = fresh.Manager->Bars()->Add();
  only->SetCaption("Old");
  only->SetDockingStyle(dsBottom);
  only->SetVisible(true);
  Restore(fresh);
  EXPECT_EQ(fresh.Snapshot(), stored.Snapshot());
  ASSERT_EQ(fresh.Manager->Bars()->Count(), 3);
  EXPECT_TRUE(fresh.Manager->Bars()->Items(0)->Control()) << "the docked bar shows";
  // The snapshot compares dock sites by name, and the storing form with its own Dock1 is still
  // alive here. Comparing the pointer shows that the bar went into the site of the form being
  // restored.
  EXPECT_EQ(fresh.Manager->Bars()->Items(2)->DockControl(), fresh.Dock);
  // Storing again into the same place and restoring changes nothing.
  Store(fresh);
  TLayoutForm again;
  Restore(again);
  EXPECT_EQ(again.Snapshot(), stored.Snapshot());
}

// A bar restored over a bar of the form docked elsewhere keeps the docked
// side the layout remembers, and a customized glyph comes back from either
// store; a glyph the store does not hold leaves the item's own glyph.
TEST_P(LayoutStorage, EveryLinksLookAndTheRememberedDockedSideComeBack) {
  TLayoutForm stored;
  stored.Arrange();
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  TdxBarItemLink* a = stored.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  a->SetUserGlyph(glyph.get());
  a->SetUserDefine(TdxBarUserDefines{udGlyph});
  TdxBar* right = stored.Manager->Bars()->Add();
  right->SetCaption("Right");
  right->SetDockingStyle(dsRight);
  right->SetVisible(true);
  right->ItemLinks()->Add(stored.Item("ButtonB"));
  // Checked before storing, because the dsRight expected after the restore means something only if
  // the bar remembered that side to begin with.
  ASSERT_EQ(right->DockedDockingStyle(), dsRight) << "a docked bar remembers its side";
  Store(stored);
  TLayoutForm fresh;
  // The bars to be written over are docked at the top and the bottom. Bar 1 thus remembers
  // dsBottom when the floating "Tools" bar is restored into it, and must end up remembering
  // dsLeft. A restore that made the bar float without setting the remembered side would leave
  // dsBottom behind.
  for (TdxBarDockingStyle side : {dsTop, dsBottom}) {
    TdxBar* bar = fresh.Manager->Bars()->Add();
    bar->SetDockingStyle(side);
    bar->SetVisible(true);
  }
  Restore(fresh);
  EXPECT_EQ(fresh.Snapshot(), stored.Snapshot());
  ASSERT_GE(fresh.Manager->Bars()->Count(), 2);
  EXPECT_EQ(fresh.Manager->Bars()->Items(1)->DockedDockingStyle(), dsLeft) << "where the floating bar docks again";
  ASSERT_EQ(fresh.Manager->Bars()->Count(), 4);
  EXPECT_EQ(fresh.Manager->Bars()->Items(3)->DockedDockingStyle(), dsRight);
  TdxBarItemLink* back = fresh.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  ASSERT_TRUE(back->UserDefine().Contains(udGlyph));
  ASSERT_TRUE(back->UserGlyph());
  EXPECT_EQ(back->UserGlyph()->Width(), 16);
  // A pixel in the middle of the 16 by 16 bitmap. The width alone would also fit a bitmap that
  // came back blank.
  EXPECT_EQ(back->UserGlyph()->Canvas()->Pixels(8, 8), clRed);
}

// Blanks at either end of a caption, and quotes around it, come back from
// either store.
TEST_P(LayoutStorage, CaptionsComeBackWithTheirBlanksAndQuotes) {
  TLayoutForm stored;
  stored.Arrange();
  // One caption for each bar Arrange() makes: a blank in front, a blank behind, and a pair of
  // quotes. The link's " both " covers blanks at the two ends at once, and in a user caption.
  const std::string captions[] = {"  lead", "trail  ", "\"quoted\""};
  for (int i = 0; i < 3; ++i) stored.Manager->Bars()->Items(i)->SetCaption(captions[i]);
  TdxBarItemLink* link = stored.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  link->SetUserCaption(" both ");
  link->SetUserDefine(TdxBarUserDefines{udCaption});
  Store(stored);
  TLayoutForm fresh;
  Restore(fresh);
  ASSERT_EQ(fresh.Manager->Bars()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh.Manager->Bars()->Items(i)->Caption(), captions[i]);
  EXPECT_EQ(fresh.Manager->Bars()->Items(0)->ItemLinks()->Items(0)->UserCaption(), " both ");
}

// One bar with links to A and B is restored into a form that has three bars and no ButtonB. The
// surplus bars stay in the collection and are just hidden. Bar 0 loses the links Arrange() gave it
// and gets the stored ones, less the link whose item can't be found, which leaves A alone.
TEST_P(LayoutStorage, FewerStoredBarsHideTheRestAndMissingItemsLoseTheirLinks) {
  TLayoutForm stored;
  TdxBar* bar = stored.Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  bar->ItemLinks()->Add(stored.Item("ButtonA"));
  bar->ItemLinks()->Add(stored.Item("ButtonB"));
  Store(stored);

  TLayoutForm later;
  later.Arrange();
  delete later.Item("ButtonB");  // gone from this version of the form
  Restore(later);
  ASSERT_EQ(later.Manager->Bars()->Count(), 3);
  EXPECT_TRUE(later.Manager->Bars()->Items(0)->Visible());
  // This is the check that shows the hiding, since Arrange() makes bar 1 visible. Bar 2 was hidden
  // from the start and has to stay so.
  EXPECT_FALSE(later.Manager->Bars()->Items(1)->Visible());
  EXPECT_FALSE(later.Manager->Bars()->Items(2)->Visible());
  TdxBarItemLinks* links = later.Manager->Bars()->Items(0)->ItemLinks();
  ASSERT_EQ(links->Count(), 1);
  EXPECT_EQ(links->Items(0)->Item()->Name(), "ButtonA");
}

TEST_P(LayoutStorage, StandardStyleKeepsNoRecentUseValues) {
  TLayoutForm stored(bmsStandard);
  stored.Arrange();
  Store(stored);
  TLayoutForm fresh(bmsStandard);
  // The opposite of what Arrange() stored from. If the restore read this option in the standard
  // style it would turn false, and the expectation below would fail.
  fresh.Manager->SetMenusShowRecentItemsFirst(true);
  Restore(fresh);
  EXPECT_TRUE(fresh.Manager->MenusShowRecentItemsFirst()) << "neither written nor read in the standard style";
  // Link 1 is ButtonB, which had a use count of 7 when the layout was stored. The restored link
  // has the threshold instead, so the 7 did not travel.
  EXPECT_EQ(fresh.Manager->Bars()->Items(0)->ItemLinks()->Items(1)->UseCount(), fresh.Manager->RecentItemsThreshold())
      << "a new link's start value";
  // Brings the one option that was not restored into line with the stored form, so that the rest
  // of the snapshot can be compared. Passing false leaves out the use counts and recent positions
  // for the same reason.
  fresh.Manager->SetMenusShowRecentItemsFirst(false);
  EXPECT_EQ(fresh.Snapshot(false), stored.Snapshot(false));
}

TEST_P(LayoutStorage, EmptyPlaceOrNothingStoredDoesNothing) {
  TLayoutForm f;
  f.Arrange();
  // The calls below must neither change the form nor throw. An exception leaving any of them would
  // fail the test before the snapshots are compared.
  std::string before = f.Snapshot();
  f.Manager->StoreLayoutInRegistry("");
  f.Manager->StoreLayoutInIni("");
  f.Manager->RestoreLayoutFromRegistry("");
  f.Manager->RestoreLayoutFromIni("");
  Restore(f);  // nothing stored there yet
  EXPECT_EQ(f.Snapshot(), before);
}

TEST_P(LayoutStorage, TheOwnerFormGoingStoresTheLayoutOnceAndNothingElseDoes) {
  // Held by pointer so that the form can be destroyed in the middle of the test and the stored
  // result looked at afterwards.
  auto f = std::make_unique<TLayoutForm>();
  f->Arrange();
  if (GetParam().Registry) {
    f->Manager->SetRegistryPath(Key.Path);
    f->Manager->SetStoreInRegistry(true);
  } else {
    f->Manager->SetIniFileName(IniName);
    f->Manager->SetStoreInIniFile(true);
  }
  f->Form->Show();
  PumpMessages();
  // Asks whether anything has been stored yet: a subkey in the registry, or the ini file itself.
  // It does not touch the form, so it can still be called after f.reset().
  auto stored = [&] { return GetParam().Registry ? !Key.SubKeys().empty() : FileExists(IniName); };
  // A window made anew while the form lives, or a manager going on its
  // own, is no reason to store.
  f->Form->RecreateWnd();
  f->Form->HandleNeeded();
  PumpMessages();
  EXPECT_FALSE(stored());
  // Changed after the form was shown, so the restored layout can equal `expected` only if it was
  // stored at the end. The snapshot has to be taken before the reset, which takes the manager with
  // it.
  f->Manager->Bars()->Items(0)->SetDockingStyle(dsBottom);
  std::string expected = f->Snapshot();
  f.reset();
  ASSERT_TRUE(stored());
  TLayoutForm fresh;
  Restore(fresh);
  EXPECT_EQ(fresh.Snapshot(), expected);

  TLayoutForm alone;
  alone.Manager->SetStoreInRegistry(true);
  // Lies under Key.Path, so it would be deleted together with the fixture's key if something were
  // written there after all.
  alone.Manager->SetRegistryPath(Key.Path + "\\Alone");
  alone.Manager->SetStoreInIniFile(true);
  alone.Manager->SetIniFileName(Folder / "alone.ini");
  alone.Form->Show();
  // Here the manager goes first and its form lives on until the end of the test. Both stores are
  // switched on, so either of them would leave a trace if the manager stored on its own way out.
  // alone.Manager must not be used from here on.
  delete alone.Manager;
  EXPECT_TRUE(Key.SubKeys("\\Alone").empty());
  EXPECT_FALSE(FileExists(Folder / "alone.ini"));
}

// Runs each LayoutStorage test once for each store, under names such as
// Bars/LayoutStorage.RestoresTheStoredLayoutEqual/Registry.
INSTANTIATE_TEST_SUITE_P(Bars, LayoutStorage,
                         ::testing::Values(TStorage{"Registry", true}, TStorage{"IniFile", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LayoutStorageOnDestroy, AFailingIniFileIsReportedAndTheRegistryIsStillWritten) {
  TScratchKey key;
  TTempFolder folder;
  std::vector<std::string> reported;
  // The store happens while the form is being destroyed, where no caller can catch an error, so it
  // is expected to arrive at this handler. The handler refers to the local `reported` and is
  // therefore taken off again before the test ends.
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  {
    // The inner block ends the form's life while the handler is still in place; leaving it is what
    // sets off both stores.
    TLayoutForm f;
    f.Arrange();
    f.Manager->SetStoreInIniFile(true);
    // The folder "missing" is not created, so the ini file can't be written. Exactly one report is
    // expected, which also means that the registry store ran without an error.
    f.Manager->SetIniFileName(folder / "missing\\layout.ini");
    f.Manager->SetStoreInRegistry(true);
    f.Manager->SetRegistryPath(key.Path);
    f.Form->Show();
  }
  Application->OnException = nullptr;
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("layout.ini"), std::string::npos) << reported[0];
  EXPECT_FALSE(key.SubKeys().empty()) << "the registry was written all the same";
}

TEST(LayoutStorageRegistry, StoringRemovesOnlyItsOwnKeysAndKeepsUserGlyphs) {
  TScratchKey key;
  // A foreign subkey and a foreign value in the very key the layout goes into. Both must outlive
  // two stores.
  key.Edit("\\Settings", [](TRegistry& reg) { reg.WriteString("Theme", "dark"); });
  key.Edit("", [](TRegistry& reg) { reg.WriteInteger("WindowWidth", 640); });
  TLayoutForm f;
  f.Arrange();
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  TdxBarItemLink* a = f.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  a->SetUserGlyph(glyph.get());
  a->SetUserDefine(TdxBarUserDefines{udGlyph});
  f.Manager->StoreLayoutInRegistry("\\" + key.Path + "\\");  // both slashes are tolerated
  EXPECT_EQ(key.SubKeys(), (std::vector<std::string>{"Bar0", "Bar1", "Bar2", "Settings", "SubItem_SubFile"}));

  // A second store with one bar leaves exactly that bar, and what is not ours.
  while (f.Manager->Bars()->Count() > 1) delete f.Manager->Bars()->Items(1);
  f.Manager->StoreLayoutInRegistry(key.Path);
  EXPECT_EQ(key.SubKeys(), (std::vector<std::string>{"Bar0", "Settings", "SubItem_SubFile"}));
  key.Edit("\\Settings", [](TRegistry& reg) { EXPECT_EQ(reg.ReadString("Theme"), "dark"); });
  key.Edit("", [](TRegistry& reg) {
    EXPECT_EQ(reg.ReadInteger("WindowWidth"), 640);
    EXPECT_EQ(reg.ReadInteger("BarCount"), 1);
  });
  key.Edit("\\Bar0\\ItemLink0", [](TRegistry& reg) {
    // UserDefine is stored in the registry as binary data of one byte, while the ini file holds it
    // as a number. The damage test relies on this when it writes an integer in its place.
    EXPECT_EQ(reg.GetDataType("UserDefine"), rdBinary);
    EXPECT_EQ(reg.GetDataSize("UserDefine"), 1);
  });

  TLayoutForm fresh;
  fresh.Manager->RestoreLayoutFromRegistry(key.Path);
  TdxBarItemLink* back = fresh.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  ASSERT_TRUE(back->UserDefine().Contains(udGlyph));
  ASSERT_TRUE(back->UserGlyph());
  EXPECT_EQ(back->UserGlyph()->Width(), 16);
  EXPECT_EQ(back->UserGlyph()->Canvas()->Pixels(8, 8), clRed);
}

TEST(LayoutStorageIni, StoringKeepsOtherSectionsAndWritesUserGlyphsAsText) {
  TTempFolder folder;
  std::string name = folder / "layout.ini";
  {
    // TMemIniFile keeps its changes in memory until UpdateFile(), so without that call the store
    // below would find no file. Each later look at the file uses a new object, because one made
    // earlier would not see what was written since.
    TMemIniFile ini(name);
    // Another form whose manager has the same name. Its section must survive, so the store has to
    // go by form and manager name together when it clears old sections.
    ini.WriteString("OtherForm.Manager1.Main", "BarCount", "5");
    // The form has only Bar0 to Bar2, so this section is not written over by the store. It goes
    // only if old bar sections are looked for and removed.
    ini.WriteString("LayoutForm.Manager1.Bar7", "Row", "0");  // an old store of ours
    ini.WriteString("Application", "Language", "uk");
    ini.UpdateFile();
  }
  TLayoutForm f;
  f.Arrange();
  auto glyph = MakeBitmap(16, 16, clRed, pf24bit);
  TdxBarItemLink* a = f.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  a->SetUserGlyph(glyph.get());
  a->SetUserDefine(TdxBarUserDefines{udGlyph});
  f.Manager->StoreLayoutInIni(name);
  TMemIniFile ini(name);
  EXPECT_EQ(ini.ReadString("OtherForm.Manager1.Main", "BarCount", ""), "5");
  EXPECT_EQ(ini.ReadString("Application", "Language", ""), "uk");
  EXPECT_FALSE(ini.SectionExists("LayoutForm.Manager1.Bar7"));
  EXPECT_EQ(ini.ReadString("LayoutForm.Manager1.Main", "BarCount", ""), "3");
  // The set as a number: udGlyph alone gives 2.
  EXPECT_EQ(ini.ReadString("LayoutForm.Manager1.Bar0.ItemLink0", "UserDefine", ""), "2");
  EXPECT_EQ(ini.ReadString("LayoutForm.Manager1.SubItem_SubFile", "ItemLinkCount", ""), "2");

  EXPECT_FALSE(ini.ReadString("LayoutForm.Manager1.Bar0.ItemLink0", "UserGlyph", "").empty()) << "as hexadecimal text";

  // A customized glyph the file does not hold (an older file, or one
  // edited by hand) leaves the item's own glyph showing.
  {
    TMemIniFile edited(name);
    edited.DeleteKey("LayoutForm.Manager1.Bar0.ItemLink0", "UserGlyph");
    edited.UpdateFile();
  }
  TLayoutForm fresh;
  fresh.Manager->RestoreLayoutFromIni(name);
  TdxBarItemLink* back = fresh.Manager->Bars()->Items(0)->ItemLinks()->Items(0);
  // UserDefine in the file still says 2. The restore takes the flag away because there is no glyph
  // to go with it.
  EXPECT_FALSE(back->UserDefine().Contains(udGlyph));
  // Text that is no hexadecimal data is refused with an error naming it.
  {
    TMemIniFile edited(name);
    // G is not a hexadecimal digit. The text has an even length, so the digit itself is what gets
    // it refused.
    edited.WriteString("LayoutForm.Manager1.Bar0.ItemLink0", "UserGlyph", "4D5G");
    edited.UpdateFile();
  }
  std::string message;
  // If nothing is thrown the message stays empty and the check below fails, so a missing error is
  // noticed as well as a wrong one.
  try {
    fresh.Manager->RestoreLayoutFromIni(name);
  } catch (const EdxBarLayoutError& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find("ItemLink0] of " + name + ": \"UserGlyph\" is not hexadecimal data"), std::string::npos)
      << message;
}

namespace {
// One kind of damage done to a stored layout, and what the error must name.
struct TDamage {
  const char* Name;
  bool Registry;
  // Gets both places, but should change just the one that Registry selects. Changes to the ini
  // object are not saved in the registry cases.
  std::function<void(const TScratchKey&, TMemIniFile&)> Do;
  const char* Names;
  bool AppliesNothing;  // the whole layout is refused
};
} // namespace

TEST(LayoutStorageDamage, NoBarIsRestoredHalfWayAndErrorsSayWhere) {
  const std::string bar1 = "LayoutForm.Manager1.Bar1";
  // The damages fall into two groups. A bad BarCount makes the whole layout unusable and nothing
  // is applied. A bad value in bar 1 or its link costs that bar alone. Bar 1 is the middle one of
  // three, so the checks can see that the bars before and after it are still restored.
  TDamage damages[] = {
      {"registry bar count of the wrong type", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("", [](TRegistry& r) { r.WriteString("BarCount", "3"); }); },
       "\"BarCount\" is not an integer", true},
      {"registry bar count out of range", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("", [](TRegistry& r) { r.WriteInteger("BarCount", 2000000000); }); },
       "\"BarCount\" is 2000000000", true},
      {"registry negative bar count", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("", [](TRegistry& r) { r.WriteInteger("BarCount", -4); }); },
       "\"BarCount\" is -4", true},
      {"registry bar value missing", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("\\Bar1", [](TRegistry& r) { r.DeleteValue("FloatTop"); }); },
       "Bar1: \"FloatTop\" is missing", false},
      {"registry bar value of the wrong type", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("\\Bar1", [](TRegistry& r) { r.WriteString("Row", "x"); }); },
       "Bar1: \"Row\" is not an integer", false},
      {"registry docking style out of range", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("\\Bar1", [](TRegistry& r) { r.WriteInteger("DockingStyle", 9); }); },
       "\"DockingStyle\" is 9", false},
      {"registry link count out of range", true,
       [](const TScratchKey& k, TMemIniFile&) { k.Edit("\\Bar1", [](TRegistry& r) { r.WriteInteger("ItemLinkCount", 99999999); }); },
       "\"ItemLinkCount\" is 99999999", false},
      {"registry link value of the wrong type", true,
       [](const TScratchKey& k, TMemIniFile&) {
         k.Edit("\\Bar1\\ItemLink0", [](TRegistry& r) { r.WriteInteger("UserDefine", 3); });
       },
       "ItemLink0: \"UserDefine\" is not", false},
      {"ini bar count not a number", false,
       [](const TScratchKey&, TMemIniFile& ini) { ini.WriteString("LayoutForm.Manager1.Main", "BarCount", "three"); },
       "\"BarCount\" is \"three\"", true},
      {"ini bar count out of range", false,
       [](const TScratchKey&, TMemIniFile& ini) { ini.WriteString("LayoutForm.Manager1.Main", "BarCount", "5000"); },
       "\"BarCount\" is 5000", true},
      {"ini bar value not a number", false,
       [bar1](const TScratchKey&, TMemIniFile& ini) { ini.WriteString(bar1, "FloatLeft", "12px"); },
       "[LayoutForm.Manager1.Bar1]", false},
      {"ini Boolean out of range", false,
       [bar1](const TScratchKey&, TMemIniFile& ini) { ini.WriteString(bar1, "Visible", "2"); },
       "\"Visible\" is 2, not a Boolean", false},
      {"ini link count negative", false,
       [bar1](const TScratchKey&, TMemIniFile& ini) { ini.WriteString(bar1, "ItemLinkCount", "-1"); },
       "\"ItemLinkCount\" is -1", false},
      // A use count at the top of the integers wrapped round on the next use.
      {"registry use count past the limit", true,
       [](const TScratchKey& k, TMemIniFile&) {
         k.Edit("\\Bar1\\ItemLink0", [](TRegistry& r) { r.WriteInteger("UseCount", 2147483647); });
       },
       "ItemLink0: \"UseCount\" is 2147483647", false},
      {"ini negative use count", false,
       [bar1](const TScratchKey&, TMemIniFile& ini) { ini.WriteString(bar1 + ".ItemLink0", "UseCount", "-5"); },
       "\"UseCount\" is -5", false},
      {"registry recent position past the links", true,
       [](const TScratchKey& k, TMemIniFile&) {
         // Bar 1 has a single link, ButtonC, so its recent positions run from -1 to 0 and 1 is the
         // first one past the end.
         k.Edit("\\Bar1\\ItemLink0", [](TRegistry& r) { r.WriteInteger("RecentIndex", 1); });
       },
       "\"RecentIndex\" is 1, outside -1..0", false},
      {"ini recent position below -1", false,
       [bar1](const TScratchKey&, TMemIniFile& ini) { ini.WriteString(bar1 + ".ItemLink0", "RecentIndex", "-2"); },
       "\"RecentIndex\" is -2", false},
  };
  for (const TDamage& d : damages) {
    SCOPED_TRACE(d.Name);
    TScratchKey key;
    TTempFolder folder;
    std::string iniName = folder / "layout.ini";
    TLayoutForm stored;
    stored.Arrange();
    if (d.Registry) stored.Manager->StoreLayoutInRegistry(key.Path);
    else stored.Manager->StoreLayoutInIni(iniName);
    {
      // Opened in the registry cases too, where no file exists, because Do() takes both. It is
      // written back just for the ini cases.
      TMemIniFile ini(iniName);
      d.Do(key, ini);
      if (!d.Registry) ini.UpdateFile();
    }
    // The form to restore into: its own layout of two bars, different
    // from the stored one.
    TLayoutForm target;
    // Each value is chosen to differ from the stored layout: "Second" against "Tools", dsBottom
    // against floating, a link to ButtonD against one to ButtonC. Whatever bar 1 shows afterwards
    // thus tells where it came from. The bars start hidden, so that bar 1 being visible at the end
    // is the work of the restore.
    for (const char* caption : {"First", "Second"}) {
      TdxBar* bar = target.Manager->Bars()->Add();
      bar->SetCaption(caption);
      bar->SetDockingStyle(dsBottom);
      bar->SetVisible(false);
      bar->ItemLinks()->Add(target.Item("ButtonD"));
    }
    std::string before = target.Snapshot();
    std::string message;
    try {
      if (d.Registry) target.Manager->RestoreLayoutFromRegistry(key.Path);
      else target.Manager->RestoreLayoutFromIni(iniName);
    } catch (const EdxBarLayoutError& e) {
      // The error must not cut the restore short: bar 2 is expected in place below although bar 1
      // failed before it. The caller gets the error once the other bars have been dealt with.
      message = e.Message();
    }
    EXPECT_NE(message.find(d.Names), std::string::npos) << message;
    if (d.AppliesNothing) {
      EXPECT_EQ(target.Snapshot(), before);
      continue;
    }
    // Bars 0 and 2 are restored whole; bar 1 keeps its own values and links
    // and is shown.
    TdxBar* first = target.Manager->Bars()->Items(0);
    TdxBar* second = target.Manager->Bars()->Items(1);
    EXPECT_EQ(first->Caption(), "Main");
    EXPECT_EQ(first->ItemLinks()->Count(), 3);
    EXPECT_EQ(second->Caption(), "Second");
    EXPECT_EQ(second->DockingStyle(), dsBottom);
    ASSERT_EQ(second->ItemLinks()->Count(), 1);
    EXPECT_EQ(second->ItemLinks()->Items(0)->Item()->Name(), "ButtonD");
    EXPECT_TRUE(second->Visible());
    // The target began with two bars, so the third was added by the restore after bar 1 had
    // failed.
    ASSERT_EQ(target.Manager->Bars()->Count(), 3);
    EXPECT_EQ(target.Manager->Bars()->Items(2)->Caption(), "Placed");
  }
}

TEST(LayoutStorageDamage, ADamagedLayoutReachesTheApplicationWhenTheFormLoads) {
  TScratchKey key;
  key.Edit("", [](TRegistry& r) { r.WriteString("BarCount", "many"); });
  // A form as text, with the manager's registry settings among its properties, so that loading the
  // form is what starts the restore. The backslashes of the path need no doubling, since strings
  // in this format take them as they are.
  std::string text = "object LayoutForm2: TForm\n  object Manager1: TdxBarManager\n    StoreInRegistry = True\n"
                     "    RegistryPath = '" + key.Path + "'\n    Bars = <>\n    Categories.Strings = (\n      'Default')\n"
                     "    Categories.ItemsVisibles = (\n      2)\n    Categories.Visibles = (\n      True)\n"
                     "    PopupMenuLinks = <>\n  end\nend\n";
  std::string reported;
  // The error is handed over as an exception_ptr and has to be thrown again to get at its message.
  // The handler refers to the local `reported`, so the previous one is put back as soon as the
  // form is loaded.
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      reported = e.Message();
    }
  });
  // Declared after `key`, so the form and its manager are gone before the key is deleted.
  TFormPtr<TForm> form{new TForm(nullptr, TCreateNew{})};
  ReadComponentText(text, form.get());
  SetApplicationExceptionHandler(previous);
  EXPECT_NE(reported.find("\"BarCount\" is not an integer"), std::string::npos) << reported;
}

TEST(LayoutStorageRegistry, ABarInAnotherFormsSiteReturnsThereWhenThatFormExists) {
  TScratchKey key;
  TFormPtr<TForm> other{new TForm(nullptr, TCreateNew{})};
  other->SetName("ToolWindow");
  auto* site = new TdxBarDockControl(other.get());
  site->SetName("Site");
  site->SetParent(other.get());
  // Registers the form as a root component, so that its name can be looked up. "ToolWindow.Site"
  // in the stored bar can be turned back into the site only while the form is registered.
  AddRootComponent(other.get());
  TLayoutForm stored;
  TdxBar* bar = stored.Manager->Bars()->Add();
  bar->SetDockControl(site);
  bar->SetVisible(true);
  stored.Manager->StoreLayoutInRegistry(key.Path);
  key.Edit("\\Bar0", [](TRegistry& r) { EXPECT_EQ(r.ReadString("DockControl"), "ToolWindow.Site"); });

  TLayoutForm fresh;
  fresh.Manager->RestoreLayoutFromRegistry(key.Path);
  EXPECT_EQ(fresh.Manager->Bars()->Items(0)->DockControl(), site);
  // Without that form the bar docks by its style.
  delete fresh.Manager->Bars()->Items(0);
  // The form and its site still exist; just the lookup by name fails now. That is enough to play
  // the part of a form that was not created.
  RemoveRootComponent(other.get());
  fresh.Manager->RestoreLayoutFromRegistry(key.Path);
  EXPECT_EQ(fresh.Manager->Bars()->Items(0)->DockControl(), nullptr);
  // A site without a side of its own leaves the bar at the top; otherwise the bar takes the side
  // the site has.
  EXPECT_EQ(fresh.Manager->Bars()->Items(0)->DockingStyle(), site->DockingStyle() == dsNone ? dsTop : site->DockingStyle());
}

TEST(LayoutStorageIni, TheLargestBarComesBackWithItsOrderAndAgainOverItself) {
  // Ten thousand links, every other one hidden, stored in reverse recent
  // order: restoring moved each link through the recent order in turn
  // (hiding one walked the shown links for every shown position), which
  // does not end in the test's time at this size. Shown, the bar's window
  // made and laid out its controls by walking the links before each one
  // again, which did not end either.
  constexpr int n = 10000;
  const char* items[] = {"ButtonA", "ButtonB", "ButtonC", "ButtonD"};
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "a shown bar" : "a hidden bar");
    TTempFolder folder;
    std::string name = folder / "layout.ini";
    {
      TMemIniFile ini(name);
      ini.WriteInteger("LayoutForm.Manager1.Main", "BarCount", 1);
      const std::string bar = "LayoutForm.Manager1.Bar0";
      // Float position, remembered side and the like are left out, and the restore from an ini
      // file accepts that. In the registry a missing value is an error, as the damage test shows
      // with FloatTop.
      ini.WriteString(bar, "Caption", "Long");
      ini.WriteInteger(bar, "Row", 0);
      ini.WriteInteger(bar, "DockingStyle", dsTop);
      ini.WriteInteger(bar, "Visible", shown ? 1 : 0);
      ini.WriteInteger(bar, "ItemLinkCount", n);
      for (int k = 0; k < n; ++k) {
        std::string link = bar + ".ItemLink" + std::to_string(k);
        // Link k shows item k % 4, is visible when k is even, was used k times and has recent
        // position 9999 - k. Link 0 is therefore last in the recent order and link 9999 first, and
        // the visible links are those to ButtonA and ButtonC.
        ini.WriteString(link, "ItemName", items[k % 4]);
        ini.WriteInteger(link, "Visible", k % 2 == 0);
        ini.WriteInteger(link, "UseCount", k);
        ini.WriteInteger(link, "RecentIndex", n - 1 - k);
      }
      ini.UpdateFile();
    }
    TLayoutForm f;
    if (shown) f.Form->Show();
    // The first round creates the bar and its links, the second restores over 10,000 links already
    // there. Both must give the same result, with one bar and no link doubled.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "into a bar-less form" : "over the restored links");
      f.Manager->RestoreLayoutFromIni(name);
      ASSERT_EQ(f.Manager->Bars()->Count(), 1);
      TdxBar* bar = f.Manager->Bars()->Items(0);
      TdxBarItemLinks* links = bar->ItemLinks();
      ASSERT_EQ(links->Count(), n);
      // Hidden links keep their place in the recent order as well, so the list has 10,000 entries
      // and not 5,000.
      ASSERT_EQ(links->RecentList().size(), static_cast<size_t>(n));
      int wrong = 0;
      for (int k = 0; k < n; ++k) {
        TdxBarItemLink* link = links->Items(k);
        bool right = link->Item()->Name() == items[k % 4] && link->Visible() == (k % 2 == 0) &&
                     link->UseCount() == k && links->RecentList()[static_cast<size_t>(n - 1 - k)] == link;
        // Counts each wrong link but describes only the first three, so a general failure does not
        // print ten thousand messages.
        if (!right && ++wrong <= 3)
          ADD_FAILURE() << "link " << k << ": " << link->Item()->Name() << " visible " << link->Visible() << " uses "
                        << link->UseCount() << " recent " << link->GetRecentIndex();
      }
      EXPECT_EQ(wrong, 0);
      if (!shown) continue;
      // A control for each visible link; the row shows the most recently
      // used ones that fit, the rest wait behind the mark.
      PumpMessages();
      ASSERT_TRUE(bar->Control());
      EXPECT_EQ(bar->Control()->ItemControlCount(), n / 2);
      // A control that did not fit has an empty rectangle, so counting those with a width gives
      // the number really on the row. It must be more than none and fewer than 5,000, and must
      // agree with what the links themselves report as shown.
      int placed = 0;
      for (int i = 0; i < bar->Control()->ItemControlCount(); ++i)
        placed += bar->Control()->GetItemRect(bar->Control()->ItemControls(i)).Width() > 0 ? 1 : 0;
      EXPECT_GT(placed, 0);
      EXPECT_LT(placed, n / 2);
      EXPECT_EQ(links->GetShownCount(), placed);
    }
  }
}
