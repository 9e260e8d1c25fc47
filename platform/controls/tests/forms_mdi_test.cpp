// Multiple documents and menu bars: the frame's client window and where it
// lies, documents made inside it, activation, arrangement and the window
// menu; merging main menus by GroupIndex, by hand and for the active
// document; commands and shortcuts of merged items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/panel.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Makes an item owned by the menu's owner and puts it under `parent`, or straight on the bar when
// `parent` is null. The group index decides the outcome of a merge only for items on the bar, so
// the callers give sub-items 0.
TMenuItem* AddItem(TMenu* menu, const std::string& caption, uint8_t groupIndex, TMenuItem* parent = nullptr) {
  auto* item = new TMenuItem(menu->Owner());
  item->SetCaption(caption);
  item->SetGroupIndex(groupIndex);
  (parent ? parent : menu->Items())->Add(item);
  return item;
}

// Reads the texts back from the Windows menu itself, not from the item objects, so a comparison
// proves what the bar really shows. It works on sub-menus too. For a bad handle GetMenuItemCount
// gives -1, the loop does not run and the list is empty.
std::vector<std::string> BarTexts(HMENU bar) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    // Zeroed for each item, so one without text gives an empty string; a caption longer than 127
    // characters would be cut.
    wchar_t text[128] = {};
    GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    texts.push_back(WideToUtf8(std::wstring(text)));
  }
  return texts;
}

// The object side of the same comparison: set next to BarTexts it shows whether the merged list
// and the Windows menu agree.
std::vector<std::string> Captions(const std::vector<TMenuItem*>& items) {
  std::vector<std::string> out;
  for (TMenuItem* item : items) out.push_back(item->Caption());
  return out;
}

// Gives each test a frame that is already shown. Documents are made without an owner, so
// `Children` is what frees them: a test in which a document goes by another way must take it off
// that list, or TearDown frees it a second time.
class MDITest : public ::testing::Test {
public:
  void SetUp() override {
    // The tests share one Application, so what an earlier one left in it is cleared before the
    // frame is made.
    Application->ResetState();
    Frame = Application->CreateForm(&TForm::StaticClass());
    Frame->SetName("Frame");
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(10, 10, 640, 480);
    Frame->Show();
    PumpMessages();
  }
  void TearDown() override {
    // Documents go before the frame: their windows lie inside its client window, and Windows
    // destroys child windows together with their parent.
    for (TCustomForm* child : Children) child->Free();
    Frame->Free();
    Application->ResetState();
    PumpMessages();
  }
  TCustomForm* NewChild(const std::string& caption) {
    TCustomForm* child = TCustomForm::Create<TForm>(nullptr);
    std::string name;
    // The component name is the caption without its spaces: "First document" gives
    // "Firstdocument".
    for (char ch : caption)
      if (ch != ' ') name += ch;
    child->SetName(name);
    child->SetCaption(caption);
    // No Show call follows, as taking this style is enough to show the document. A frame must
    // exist by now, or the call throws (see DocumentWithoutAFrameIsRefused).
    child->SetFormStyle(fsMDIChild);
    Children.push_back(child);
    PumpMessages();
    return child;
  }
  // Takes the document off the list before freeing it, so that TearDown does not meet it again. It
  // must come from NewChild and still be listed, since erasing at end() is undefined.
  void FreeChild(TCustomForm* child) {
    Children.erase(std::find(Children.begin(), Children.end(), child));
    child->Free();
    PumpMessages();
  }
  TCustomForm* Frame = nullptr;
  std::vector<TCustomForm*> Children;
};

} // namespace

TEST_F(MDITest, DocumentsLiveInTheClientWindowAndFollowActivation) {
  HWND client = Frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  wchar_t cls[32] = {};
  GetClassNameW(client, cls, 32);
  EXPECT_EQ(std::wstring(cls), L"MDIClient") << "class " << WideToUtf8(std::wstring(cls));
  EXPECT_EQ(GetParent(client), Frame->Handle());
  EXPECT_EQ(Frame->MDIChildCount(), 0);
  EXPECT_EQ(Frame->ActiveMDIChild(), nullptr);

  TCustomForm* a = NewChild("A");
  TCustomForm* b = NewChild("B");
  EXPECT_TRUE(a->Visible()) << "documents show as they are made";
  EXPECT_EQ(GetParent(a->Handle()), client);
  // Windows sets this style on real MDI documents; a plain child window placed in the client
  // window would pass the parent check but not this one.
  EXPECT_TRUE(GetWindowLongPtrW(a->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
  EXPECT_EQ(Frame->MDIChildCount(), 2);
  EXPECT_EQ(Frame->ActiveMDIChild(), b);
  EXPECT_EQ(Frame->MDIChildren(0), b) << "the active document comes first";
  EXPECT_EQ(Frame->MDIChildren(1), a);
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());
  // With two documents the valid indexes are 0 and 1, so 2 is the first one past the end and -1
  // tests the lower bound.
  EXPECT_TRUE(RaisesContaining<EListError>([&] { Frame->MDIChildren(2); }, "MDI child index out of bounds (2)"));
  EXPECT_TRUE(RaisesContaining<EListError>([&] { Frame->MDIChildren(-1); }, "(-1)"));

  // With only two documents Next and Previous both lead to the other one, so these steps test the
  // change of activation, not the direction.
  Frame->Next();
  PumpMessages();
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  Frame->Previous();
  PumpMessages();
  EXPECT_EQ(Frame->ActiveMDIChild(), b);

  FreeChild(b);
  EXPECT_EQ(Frame->MDIChildCount(), 1);
  EXPECT_EQ(Frame->ActiveMDIChild(), a) << "freeing the active document activates the next";
  EXPECT_EQ(a->Active(), true);
  // Forms that are no frame answer nothing.
  EXPECT_EQ(a->ActiveMDIChild(), nullptr);
  EXPECT_EQ(a->MDIChildCount(), 0);
}

TEST_F(MDITest, ClientWindowTakesWhatAlignedControlsLeave) {
  auto* bar = new TPanel(Frame);
  bar->SetHeight(30);
  bar->SetAlign(alTop);
  bar->SetParent(Frame);
  auto* status = new TPanel(Frame);
  status->SetHeight(20);
  status->SetAlign(alBottom);
  status->SetParent(Frame);
  PumpMessages();
  RECT r;
  GetWindowRect(Frame->ClientHandle(), &r);
  // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
  // frame's client area, where the panels' heights of 30 and 20 can be compared directly.
  MapWindowPoints(HWND_DESKTOP, Frame->Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, Frame->ClientHeight() - 20);
  EXPECT_EQ(r.right - r.left, Frame->ClientWidth());
  Frame->SetBounds(10, 10, 500, 400);
  PumpMessages();
  GetWindowRect(Frame->ClientHandle(), &r);
  MapWindowPoints(HWND_DESKTOP, Frame->Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom, Frame->ClientHeight() - 20) << "the client window follows a resize";
}

TEST_F(MDITest, DocumentsCannotHideCloseToAnIconAndMaximiseInTheFrame) {
  TCustomForm* a = NewChild("A");
  EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { a->Hide(); }, "Cannot hide MDI child form 'A'"));
  EXPECT_TRUE(a->Visible());
  // No OnClose handler is set here, so this is the default answer of a document to being closed.
  a->Close();
  PumpMessages();
  EXPECT_TRUE(IsIconic(a->Handle())) << "closing a document minimises it";
  EXPECT_EQ(a->WindowState(), wsMinimized);
  a->SetWindowState(wsMaximized);
  PumpMessages();
  EXPECT_TRUE(IsZoomed(a->Handle()));
  RECT client, child;
  GetClientRect(Frame->ClientHandle(), &client);
  GetClientRect(a->Handle(), &child);
  // Both client rectangles start at 0, so `right` is the width; up to 8 pixels less still counts
  // as filled.
  EXPECT_GE(child.right, client.right - 8) << "a maximised document fills the client window";
  a->SetWindowState(wsNormal);
  PumpMessages();
  EXPECT_FALSE(IsZoomed(a->Handle()));
  // A caFree handler frees the document.
  a->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  a->Close();
  // The document frees itself, so its pointer is dropped without a Free. A form closed with caFree
  // goes only when messages are handled, which is why the count is read after the pump.
  Children.clear();
  PumpMessages();
  EXPECT_EQ(Frame->MDIChildCount(), 0);
}

TEST_F(MDITest, TileAndCascadeArrangeTheDocuments) {
  TCustomForm* a = NewChild("A");
  TCustomForm* b = NewChild("B");
  Frame->SetTileMode(tbVertical);
  Frame->Tile();
  PumpMessages();
  EXPECT_EQ(a->Top(), b->Top()) << "side by side";
  EXPECT_NE(a->Left(), b->Left());
  EXPECT_EQ(a->Width(), b->Width());
  Frame->SetTileMode(tbHorizontal);
  Frame->Tile();
  PumpMessages();
  EXPECT_EQ(a->Left(), b->Left()) << "one above the other";
  EXPECT_NE(a->Top(), b->Top());
  Frame->Cascade();
  PumpMessages();
  EXPECT_NE(a->Left(), b->Left());
  EXPECT_NE(a->Top(), b->Top());
  // Compares the two offsets with each other, so the check holds for whatever step the system uses
  // and whichever document is placed first.
  EXPECT_EQ(b->Left() - a->Left(), b->Top() - a->Top()) << "stepped diagonally";
}

// Runs without the fixture because its frame would make the call succeed: the main form here is an
// ordinary one. The refusal comes from setting the style, and the form can still be freed
// afterwards.
TEST(MDIForms, DocumentWithoutAFrameIsRefused) {
  Application->ResetState();
  TCustomForm* main = Application->CreateForm(&TForm::StaticClass());
  TCustomForm* child = TCustomForm::Create<TForm>(nullptr);
  child->SetName("Doc");
  EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { child->SetFormStyle(fsMDIChild); }, "Cannot create form 'Doc'. No MDI forms are currently active"));
  child->Free();
  main->Free();
  Application->ResetState();
}

TEST(MainMenus, MergingReplacesAndInsertsByGroupIndex) {
  struct TCase {
    const char* name;
    // Pairs of caption and group index, in the order they are added.
    std::vector<std::pair<std::string, uint8_t>> Own, Merged;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"nothing merged", {{"File", 0}, {"Help", 9}}, {}, {"File", "Help"}},
      {"same group replaces", {{"File", 0}, {"Help", 9}}, {{"Doc", 0}}, {"Doc", "Help"}},
      {"new group goes between", {{"File", 0}, {"Help", 9}}, {{"Edit", 3}}, {"File", "Edit", "Help"}},
      {"several own items of one group go together",
       {{"File", 0}, {"View", 2}, {"Tools", 2}, {"Help", 9}},
       {{"Table", 2}},
       {"File", "Table", "Help"}},
      {"merged order kept within a group", {{"File", 0}}, {{"B", 4}, {"A", 4}}, {"File", "B", "A"}},
      {"lower group goes first", {{"Edit", 3}}, {{"Start", 0}, {"End", 20}}, {"Start", "Edit", "End"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TComponent owner(nullptr);
    auto* own = new TMainMenu(&owner);
    auto* merged = new TMainMenu(&owner);
    for (auto& [caption, group] : c.Own) AddItem(own, caption, group);
    for (auto& [caption, group] : c.Merged) AddItem(merged, caption, group);
    // An empty list is passed as a null menu, so the first case covers a bar with nothing merged.
    own->Merge(c.Merged.empty() ? nullptr : merged);
    EXPECT_EQ(Captions(own->MergedItems()), c.Expected);
    EXPECT_EQ(BarTexts(own->Handle()), c.Expected);
    // In the first case this menu was never merged; unmerging it must then change nothing.
    own->Unmerge(merged);
    EXPECT_EQ(own->Merged(), nullptr);
    // In "same group replaces" File is missing from the merged bar, yet the own menu still counts
    // its two items.
    EXPECT_EQ(own->Items()->Count(), static_cast<int>(c.Own.size())) << "merging moves no item";
  }
}

TEST(MainMenus, MergeErrorsAndFreedMenus) {
  TComponent owner(nullptr);
  auto* a = new TMainMenu(&owner);
  a->SetName("A");
  auto* b = new TMainMenu(&owner);
  b->SetName("B");
  auto* c = new TMainMenu(&owner);
  c->SetName("C");
  AddItem(a, "File", 0);
  AddItem(b, "Doc", 1);
  EXPECT_TRUE(RaisesContaining<EMenuError>([&] { a->Merge(a); }, "Menu 'A' cannot be merged into itself"));
  // Makes B a host itself, which bars it from being merged into A until the next call but one
  // clears it.
  b->Merge(c);
  EXPECT_TRUE(RaisesContaining<EMenuError>([&] { a->Merge(b); }, "Menu 'B' cannot be merged into 'A': it has 'C' merged into it"));
  b->Merge(nullptr);
  a->Merge(b);
  // A menu shows in one bar: merging it elsewhere takes it from the first.
  c->Merge(b);
  EXPECT_EQ(a->Merged(), nullptr);
  EXPECT_EQ(c->Merged(), b);
  // Deleted while still merged into C, which must drop its pointer. C has no items of its own, so
  // its bar ends up empty.
  delete b;
  EXPECT_EQ(c->Merged(), nullptr) << "a freed merged menu leaves the bar";
  EXPECT_EQ(BarTexts(c->Handle()), std::vector<std::string>{});
}

TEST_F(MDITest, ActiveDocumentMenuMergesIntoTheFrameBar) {
  auto* frameMenu = new TMainMenu(Frame);
  TMenuItem* file = AddItem(frameMenu, "&File", 0);
  AddItem(frameMenu, "New", 0, file);
  // The groups decide the bars expected below: the document's group 0 replaces &File, its group 1
  // goes in between, and &Window with 9 has no rival and stays last.
  TMenuItem* window = AddItem(frameMenu, "&Window", 9);
  AddItem(frameMenu, "Tile", 0, window);
  Frame->SetMenu(frameMenu);
  Frame->SetWindowMenu(window);
  EXPECT_EQ(GetMenu(Frame->Handle()), frameMenu->Handle());
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&File", "&Window"}));

  TCustomForm* a = NewChild("A");
  auto* docMenu = new TMainMenu(a);
  docMenu->SetAutoMerge(true);
  TMenuItem* docFile = AddItem(docMenu, "&Document", 0);
  TMenuItem* save = AddItem(docMenu, "Save", 0, docFile);
  TMenuItem* edit = AddItem(docMenu, "&Edit", 1);
  AddItem(docMenu, "Copy", 0, edit);
  int saved = 0;
  save->OnClick = [&](TObject*) { ++saved; };
  a->SetMenu(docMenu);
  PumpMessages();
  EXPECT_EQ(docMenu->Window(), nullptr) << "a document shows no bar of its own";
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&Document", "&Edit", "&Window"}));

  // A merged item's command reaches it through the frame.
  SendMessageW(Frame->Handle(), WM_COMMAND, save->Command(), 0);
  EXPECT_EQ(saved, 1);

  // Another document without a menu: the frame's own bar comes back.
  TCustomForm* b = NewChild("B");
  EXPECT_EQ(Frame->ActiveMDIChild(), b);
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&File", "&Window"}));
  Frame->Next();
  PumpMessages();
  EXPECT_EQ(Frame->ActiveMDIChild(), a);
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&Document", "&Edit", "&Window"}));

  // Changing a merged item shows at once.
  edit->SetCaption("&Change");
  // No messages are pumped before this check, so the bar must be updated within SetCaption itself.
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&Document", "&Change", "&Window"}));

  // Without AutoMerge the document's menu stays out.
  docMenu->SetAutoMerge(false);
  // Moves the activation from A to B and back, so that the bar is worked out anew with the option
  // off; the same is done below to bring the menu back.
  Frame->Next();
  Frame->Previous();
  PumpMessages();
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&File", "&Window"}));
  docMenu->SetAutoMerge(true);
  Frame->Next();
  Frame->Previous();
  PumpMessages();
  ASSERT_EQ(Frame->ActiveMDIChild(), a);

  // The last document going leaves the frame's own bar.
  FreeChild(b);
  FreeChild(a);
  EXPECT_EQ(frameMenu->Merged(), nullptr);
  EXPECT_EQ(BarTexts(GetMenu(Frame->Handle())), (std::vector<std::string>{"&File", "&Window"}));
}

TEST_F(MDITest, WindowMenuListsTheDocuments) {
  auto* frameMenu = new TMainMenu(Frame);
  TMenuItem* window = AddItem(frameMenu, "&Window", 9);
  AddItem(frameMenu, "Cascade", 0, window);
  Frame->SetMenu(frameMenu);
  Frame->SetWindowMenu(window);
  NewChild("First document");
  NewChild("Second document");
  // Position 0, as &Window is the only item on the bar and the documents bring no menus.
  HMENU sub = GetSubMenu(GetMenu(Frame->Handle()), 0);
  ASSERT_EQ(sub, window->Handle());
  std::vector<std::string> texts = BarTexts(sub);
  // Looks for part of the text, because Windows puts a number before each document's caption.
  // `texts` is captured by reference, so the lambda also sees the list read again below.
  auto has = [&](const std::string& caption) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(caption) != std::string::npos; });
  };
  EXPECT_TRUE(has("Cascade"));
  EXPECT_TRUE(has("First document")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has("Second document"));
  // Opening the sub-menu (which rebuilds it) keeps the list.
  SendMessageW(Frame->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window->Handle()), 0);
  // Asks the item for its handle again instead of using `sub`, which a rebuild could have
  // replaced.
  texts = BarTexts(window->Handle());
  EXPECT_TRUE(has("First document"));
  EXPECT_TRUE(has("Cascade"));
}

TEST_F(MDITest, FrameMenuShortcutsWorkFromADocument) {
  auto* frameMenu = new TMainMenu(Frame);
  TMenuItem* file = AddItem(frameMenu, "&File", 0);
  TMenuItem* create = AddItem(frameMenu, "New", 0, file);
  create->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
  int created = 0;
  create->OnClick = [&](TObject*) { ++created; };
  Frame->SetMenu(frameMenu);
  TCustomForm* a = NewChild("A");
  // Gives the document a control that can hold the focus, so the key press starts inside the
  // document and has to find its way to the frame's menu.
  auto* panel = new TPanel(a);
  panel->SetParent(a);
  panel->SetTabStop(true);
  // The frame is brought to the front and its messages handled before the panel takes the focus,
  // so that a late activation does not move the focus away again.
  SetForegroundWindow(Frame->Handle());
  PumpMessages();
  panel->SetFocus();
  PumpMessages();
  PressKey('N', TShiftState{ssCtrl});
  EXPECT_EQ(created, 1);
}

TEST(MainMenus, FormWithAMenuBarKeepsItsClientSize) {
  auto form = MakeForm<TForm>();
  auto* menu = new TMainMenu(form.get());
  AddItem(menu, "&File", 0);
  // The menu is set before the client size, so the sizes below must be met with the bar already
  // counted in.
  form->SetMenu(menu);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  form->Show();
  PumpMessages();
  EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
  RECT r;
  GetClientRect(form->Handle(), &r);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200) << "the bar's line is not taken from the client area";
  // Taking the menu away removes the bar.
  form->SetMenu(nullptr);
  EXPECT_EQ(GetMenu(form->Handle()), nullptr);
  // Deleted only after the form has let go of it.
  delete menu;
}
