// The sample form read from its form resource: panels aligned to the top,
// bottom, left and the rest, labels, edits, a notebook, a rich edit, a tree
// view with check state images, a report-style list view, buttons with
// actions and image lists. What it shows, how Enter and Escape reach the
// default button and the form, how actions drive buttons, and that making
// and freeing it leaves no window or GDI object behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/image.h"
#include "platform/controls/bevel.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/maskedit.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/listview.h"
#include "platform/controls/notebook.h"
#include "platform/controls/panel.h"
#include "platform/controls/richedit.h"
#include "platform/controls/treeview.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/testing/graphicstesting.h"
#include "platform/win32.h"

namespace {

class TStdSampleForm : public TForm {
  DECLARE_CLASS(TStdSampleForm, TForm)
public:
  using TForm::TForm;
  template <class T>
  T* Get(const char* name) {
    auto* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) throw EComponentError(std::string("sample form has no ") + name);
    return c;
  }
};

} // namespace

IMPLEMENT_CLASS(TStdSampleForm)

namespace {

class SampleFormTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TStdSampleForm>();
    // Handlers as the program binds them; an action without one is
    // disabled by its update.
    for (const char* name : {"ActionPrev", "ActionNext", "ActionRun", "ActionExit"}) {
      std::string action = name;
      Form->Get<TAction>(name)->OnExecute = [this, action](TObject*) { Executed.push_back(action); };
    }
    Form->OnKeyPress = [this](TObject*, wchar_t& key) { KeysSeen.push_back(key); };
    Form->Show();
    PumpMessages();
  }
  std::vector<std::string> Executed;
  std::vector<wchar_t> KeysSeen;
  TFormPtr<TStdSampleForm> Form;

  // The rectangle of a control in the form's client area.
  TRect InForm(TControl* control) {
    TPoint origin = Form->ScreenToClient(control->Parent()->ClientToScreen({control->Left(), control->Top()}));
    return Bounds(origin.X, origin.Y, control->Width(), control->Height());
  }
  static TRect Inset(TRect r, int by) {
    InflateRect(r, -by, -by);
    return r;
  }
};

} // namespace

TEST_F(SampleFormTest, RendersItsRegionsInTheirColours) {
  auto* notebook = Form->Get<TNotebook>("Notebook");
  auto* tree = Form->Get<TTreeView>("TreeProcedures");
  tree->FullExpand();
  auto* list = Form->Get<TListView>("ListProtocol");
  TListItem* line = list->Items()->Add();
  line->SetImageIndex(4);
  line->SubItems()->Add("З'єднано з базою odb");

  struct TRegion {
    const char* name;
    int Page;
    std::function<TRect(SampleFormTest&)> Area;
    TColor Color;
    bool Whole;  // every pixel has the colour, else at least one does
  };
  const TRegion regions[] = {
      {"top band right of the labels is white", 0,
       [](SampleFormTest& t) { return Rect(450, 2, 590, 44); }, clWhite, true},
      {"title label draws navy text", 0, [](SampleFormTest& t) { return t.InForm(t.Form->Get<TLabel>("LabelInfo")); },
       clNavy, false},
      {"picture's yellow centre", 0,
       [](SampleFormTest& t) { return Rect(612, 19, 622, 29); }, clYellow, true},
      {"left panel inside its bevel is blue", 0,
       [](SampleFormTest& t) { return t.Inset(t.InForm(t.Form->Get<TPanel>("PanelLeft")), 1); },
       RGBToColor(0, 128, 255), true},
      {"bottom band left of the buttons has the face colour", 0,
       [](SampleFormTest& t) { return Rect(4, 340, 220, 369); }, clBtnFace, true},
      {"rich edit shows navy text on the first page", 0,
       [](SampleFormTest& t) { return t.InForm(t.Form->Get<TRichEdit>("RichEditTitle")); }, clNavy, false},
      {"tree's checked node shows the lime mark", 2,
       [](SampleFormTest& t) { return t.InForm(t.Form->Get<TTreeView>("TreeProcedures")); }, clLime, false},
      {"tree's nodes show their blue image", 2,
       [](SampleFormTest& t) { return t.InForm(t.Form->Get<TTreeView>("TreeProcedures")); }, clBlue, false},
      {"tree's background is the window colour", 2,
       [](SampleFormTest& t) { return t.Inset(Rect(400, 200, 480, 280), 0); }, clWindow, true},
      {"protocol line shows its navy image", 3,
       [](SampleFormTest& t) { return t.InForm(t.Form->Get<TListView>("ListProtocol")); }, clNavy, false},
      {"buttons stand on the bottom band", 0,
       [](SampleFormTest& t) { return t.InForm(t.Form->Get<TButton>("ButtonNext")); }, clBtnText, false},
  };
  for (const auto& r : regions) {
    SCOPED_TRACE(r.name);
    notebook->SetPageIndex(r.Page);
    PumpMessages();
    auto picture = RenderControl(Form.get());
    TRect area = r.Area(*this);
    if (r.Whole)
      EXPECT_TRUE(AreaHasColor(*picture, area, r.Color))
          << CountColor(*picture, area, r.Color) << " of " << area.Width() * area.Height();
    else
      EXPECT_GT(CountColor(*picture, area, r.Color), 0);
  }
}

TEST_F(SampleFormTest, ReadsEveryControlWithItsSettings) {
  auto* notebook = Form->Get<TNotebook>("Notebook");
  EXPECT_EQ(notebook->PageCount(), 4);
  EXPECT_EQ(notebook->Pages()->CommaText(), "Welcome,Connect,Procedures,Protocol");
  EXPECT_EQ(notebook->PageIndex(), 0);
  EXPECT_EQ(Form->Get<TEdit>("EditServer")->Text(), "odb");
  EXPECT_EQ(Form->Get<TEdit>("EditPassword")->PasswordChar(), '*');
  auto* rich = Form->Get<TRichEdit>("RichEditTitle");
  EXPECT_EQ(rich->Lines()->Count(), 4);
  EXPECT_EQ(rich->Lines()->Strings(1), "процедур,функцій та пакетів");
  EXPECT_TRUE(rich->ReadOnly());
  auto* tree = Form->Get<TTreeView>("TreeProcedures");
  EXPECT_EQ(tree->StateImages(), Form->Get<TImageList>("CheckImages"));
  EXPECT_EQ(tree->Items()->Count(), 6);
  auto* list = Form->Get<TListView>("ListProtocol");
  ASSERT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->Column(1)->Width(), 406);
  EXPECT_EQ(list->ViewStyle(), vsReport);
  EXPECT_EQ(Form->Get<TImageList>("ImageList")->Count(), 6);
  EXPECT_EQ(Form->Get<TButton>("ButtonNext")->Caption(), "Далі");
  EXPECT_EQ(Form->Get<TPanel>("PanelLeft")->Align(), alLeft);
}

TEST_F(SampleFormTest, EnterRunsTheDefaultButtonsActionAndEscapeReachesTheForm) {
  Form->Get<TNotebook>("Notebook")->SetPageIndex(1);
  auto* edit = Form->Get<TEdit>("EditUser");
  edit->SetFocus();
  PumpMessages();
  ASSERT_EQ(FindControl(GetFocus()), edit);
  PressKey(VK_RETURN);
  EXPECT_EQ(Executed, std::vector<std::string>{"ActionNext"});
  PressKey(VK_ESCAPE);
  EXPECT_EQ(KeysSeen, std::vector<wchar_t>{L'\x1b'});
  // Escape presses no button: the form has no cancel button.
  EXPECT_EQ(Executed.size(), 1u);
  // A focused button answers Enter itself.
  auto* back = Form->Get<TButton>("ButtonBack");
  back->SetFocus();
  PumpMessages();
  PressKey(VK_RETURN);
  EXPECT_EQ(Executed.back(), "ActionPrev");
}

TEST_F(SampleFormTest, ActionsEnableDisableAndCaptionTheirButtons) {
  auto* run = Form->Get<TAction>("ActionRun");
  auto* button = Form->Get<TButton>("ButtonRun");
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(IsWindowEnabled(button->Handle()));
  run->SetEnabled(true);
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(IsWindowEnabled(button->Handle()));
  run->SetCaption("Запуск");
  EXPECT_EQ(button->Caption(), "Запуск");
  MouseClick(button, {10, 10});
  EXPECT_EQ(Executed, std::vector<std::string>{"ActionRun"});
  run->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(button->Handle()));
}

TEST(SampleFormLifetime, LeavesNoWindowsOrGdiObjectsBehind) {
  auto makeAndFree = [] {
    auto form = MakeForm<TStdSampleForm>();
    // The controls the sample form lacks, on its connection page.
    TWinControl* page = form->Get<TNotebook>("Notebook")->Page(1);
    auto place = [&](TControl* control, int top) {
      control->SetBounds(320, top, 120, control->Height() > 60 ? 60 : control->Height());
      control->SetParent(page);
    };
    auto* box = new TListBox(form.get());
    box->SetStyle(lbOwnerDrawFixed);
    box->Items()->Add("item");
    place(box, 10);
    auto* memo = new TMemo(form.get());
    memo->Lines()->Add("line");
    place(memo, 75);
    auto* mask = new TMaskEdit(form.get());
    mask->SetEditMask("000;1;_");
    place(mask, 140);
    place(new TScrollBar(form.get()), 165);
    place(new TCheckBox(form.get()), 185);
    place(new TRadioButton(form.get()), 205);
    place(new TBevel(form.get()), 225);
    form->Show();
    auto* notebook = form->Get<TNotebook>("Notebook");
    for (int page = 0; page < notebook->PageCount(); ++page) {
      notebook->SetPageIndex(page);
      PumpMessages();
    }
    form->Get<TListView>("ListProtocol")->Items()->Add()->SubItems()->Add("line");
    form->Get<TTreeView>("TreeProcedures")->FullExpand();
    RenderControl(form.get());
    form->Get<TRichEdit>("RichEditTitle")->SetAlignment(taRightJustify);  // recreates its window
  };
  makeAndFree();  // classes, fonts and libraries that stay loaded
  PumpMessages();
  int windows = ThreadWindowCount();
  // Device contexts the system hands out and takes back at its own pace
  // make single GDI counts wobble under load; a leak shows as growth from
  // one batch of rounds to the next.
  for (int i = 0; i < 3; ++i) makeAndFree();
  PumpMessages();
  int gdi = GdiObjectCount();
  ASSERT_GT(gdi, 0);
  for (int i = 0; i < 3; ++i) makeAndFree();
  PumpMessages();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_LE(GdiObjectCount(), gdi);
}
