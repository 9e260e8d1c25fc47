// The customization form: opened and closed by the table controller, laid
// out from the font and the look and feel, listing the hidden columns, and
// the drags between its list, the header and the group-by box.
#include <string>

#include "grid/controller/gridtablecontroller.h"
#include "grid/customization/customizationform.h"
#include "grid/dragobjects/tabledragobjects.h"
#include "grid/tablelayout/tests/tablelayoutfixture.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/pagecontrol.h"
#include "platform/graphics/font.h"
#include "platform/rtl/resstrings.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::grid;

namespace {

// Opens the real form through the table controller, works it with calls, window messages and mouse
// input, and compares the list, the column layout and the recorded events with what is expected.
// SetUp routes the view's and the grid's notifications into the strings Events and PosChanged,
// which tests clear just before the step they check. The view starts with the columns Name, City
// and Note. Loops over cases undo their changes or close the form at the end of a pass where the
// next one needs a form built anew.
class CustomizationForm : public TableLayoutTest {
public:
  void SetUp() override {
    TableLayoutTest::SetUp();
    View->OptionsView()->SetGroupByBox(true);
    // The text is chosen from the controller's state at the moment of the event, so "open;" also
    // shows that the state had changed before the view was told.
    View->OnCustomization = [this](TObject*) { Events += Controller()->Customization() ? "open;" : "closed;"; };
    View->OnColumnPosChanged = [this](TcxGridTableView*, TcxGridColumn* c) { PosChanged += c->Caption() + ";"; };
    // Kinds is a bit mask: bit 4 lets through the notification whose kind is 4, which is why the
    // expected strings read "kind 4;".
    Listener.Kinds = 1 << 4;
    Listener.Notify = [this](int kind, TMessage*) { Events += "kind " + std::to_string(kind) + ";"; };
    Grid->AddListener(&Listener);
    // The group-by box moves the headers down, so their bounds have to be computed again before a
    // test reads them.
    Relayout();
  }
  // The listener is a member of the fixture and ends with it, so the grid must let go of its
  // pointer first.
  void TearDown() override { Grid->RemoveListener(&Listener); }

  TcxGridTableController* Controller() { return static_cast<TcxGridTableController*>(View->Controller()); }
  TcxGridTableCustomizationForm* Open() {
    Controller()->SetCustomization(true);
    // Messages posted while the form opened are handled here, so callers see the form in its
    // settled state.
    PumpMessages();
    return Controller()->CustomizationForm();
  }
  // Needs an open form: the controller's form pointer is null while customization is off.
  TcxGridTableColumnsListBox* List() { return Controller()->CustomizationForm()->ColumnsListBox(); }
  // The list's captions in list order.
  std::string Listed() {
    // The comma goes in front of entries after the first, so two entries read "Age,Zip" and an
    // empty list gives an empty string.
    std::string s;
    for (int i = 0; i < List()->Items()->Count(); ++i) s += (i ? "," : "") + List()->Items()->Strings(i);
    return s;
  }
  // Looks a column up by its present caption, so a renamed one is found only under its new name.
  // The result is null when no caption matches.
  TcxGridColumn* Column(const char* caption) {
    for (int i = 0; i < View->ColumnCount(); ++i)
      if (View->Columns(i)->Caption() == caption) return View->Columns(i);
    return nullptr;
  }
  // The index counts the headers shown, not the view's columns: with City invisible, 1 means Note.
  TRect HeaderOf(int visibleIndex) { return Info()->HeaderViewInfo()->Items(visibleIndex)->Bounds; }
  static TPoint Center(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  // A site point over the open form's list.
  TPoint OverTheList() {
    // The list and the site are different windows, so the point travels through screen
    // coordinates. It is valid for the site even where it lies outside the site's client area.
    TRect list = List()->ClientRect();
    return View->GetSite()->ScreenToClient(List()->ClientToScreen(Center(list)));
  }
  // The height of "Qq" in the view's font.
  int QqHeight(TFont* font) {
    // Measured here a second time, so the expected sizes do not come from the code being tested.
    TBitmap bitmap;
    bitmap.SetSize(1, 1);
    bitmap.Canvas()->SetFont(font);
    return bitmap.Canvas()->TextHeight("Qq");
  }

  TcxGridNotificationListener Listener;
  std::string Events, PosChanged;
};

} // namespace

TEST_F(CustomizationForm, OpensAtTheGridsCornerAndClosesEachWay) {
  TcxGridTableCustomizationForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(Controller()->Customization());
  // The grid's listener hears of the change before the view's own event runs.
  EXPECT_EQ(Events, "kind 4;open;");
  EXPECT_EQ(form->Caption(), "Customization");
  EXPECT_EQ(form->BorderStyle(), bsSizeToolWin);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  TcxGridSite* site = View->GetSite();
  TPoint corner = site->ClientToScreen(TPoint{site->ClientRect().Right, site->ClientRect().Bottom});
  // With no bounds set, the form is 180 by 300 and its lower right corner meets the site's: a
  // corner at (800, 600) gives (620, 300, 800, 600).
  EXPECT_EQ(form->BoundsRect(), (TRect{corner.X - 180, corner.Y - 300, corner.X, corner.Y}));
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Form->Handle()) << "owned through the grid's window";
  Controller()->SetCustomization(true);
  EXPECT_EQ(Controller()->CustomizationForm(), form) << "opening twice keeps the form";

  struct Case {
    const char* name;
    void (*close)(CustomizationForm&);
  };
  const Case cases[] = {
      {"turned off", [](CustomizationForm& t) { t.Controller()->SetCustomization(false); }},
      {"closed by its window", [](CustomizationForm& t) {
         SendMessageW(t.Controller()->CustomizationForm()->Handle(), WM_CLOSE, 0, 0);
         // The form is freed once its close has been handled, so messages are pumped before
         // looking for what is left of it.
         PumpMessages();
       }},
  };
  int windows = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Controller()->Customization()) Open();
    // The count to compare with is taken once, on the first pass, with the form closed after
    // having been open; -1 marks it as not yet taken.
    if (windows == -1) {
      Controller()->SetCustomization(false);
      windows = ThreadWindowCount();
      Open();
    }
    // Cleared after the form is open, so that only the events of closing are compared.
    Events.clear();
    c.close(*this);
    EXPECT_FALSE(Controller()->Customization());
    EXPECT_EQ(Controller()->CustomizationForm(), nullptr);
    EXPECT_EQ(Events, "kind 4;closed;");
    EXPECT_EQ(ThreadWindowCount(), windows) << "the form's windows went with it";
  }

  // Bounds of its own; and a view freed with its form open closes it first.
  Controller()->SetCustomizationFormBounds(TRect{40, 50, 260, 410});
  // Bounds given to the controller while the form is closed are used by the next opening in place
  // of the corner position.
  EXPECT_EQ(Open()->BoundsRect(), (TRect{40, 50, 260, 410}));
  HWND formWindow = Controller()->CustomizationForm()->Handle();
  Events.clear();
  std::string* events = &Events;
  // The handler from SetUp reaches the controller through View, which is about to be deleted. This
  // one touches only the string.
  View->OnCustomization = [events](TObject*) { *events += "closed with the view;"; };
  delete View;
  // The fixture must not keep a pointer to the freed view.
  View = nullptr;
  EXPECT_EQ(Events, "kind 4;closed with the view;");
  EXPECT_FALSE(IsWindow(formWindow));
}

TEST_F(CustomizationForm, LaysOutFromTheFontAndTheLookAndFeel) {
  struct Case {
    const char* name;
    TcxLookAndFeelKind kind;
    int fontSize;
  };
  const Case cases[] = {
      {"flat, 8 points", lfFlat, 8},
      {"standard, 12 points", lfStandard, 12},
      {"ultra flat, 20 points", lfUltraFlat, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The look and feel and the font are set before opening, as the form reads the font and the
    // list its border style while they are constructed.
    Grid->LookAndFeel()->SetKind(c.kind);
    Grid->Font()->SetSize(c.fontSize);
    Column("City")->SetVisible(false);
    TcxGridTableCustomizationForm* form = Open();
    int h = QqHeight(Grid->Font());
    EXPECT_EQ(form->Font()->Size(), c.fontSize) << "the grid's font";
    // With a text height of 20 the indents are 3 and 6, since 20 / 6 is cut to 3 before it is
    // doubled.
    EXPECT_EQ(form->Indent(), h / 6);
    EXPECT_EQ(form->PageIndent(), 2 * (h / 6));
    TRect content = form->ClientRect();
    InflateRect(content, -form->Indent(), -form->Indent());
    EXPECT_EQ(form->PageControl()->BoundsRect(), content);
    EXPECT_EQ(List()->Parent(), form->ColumnsPage());
    EXPECT_EQ(List()->BoundsRect(), form->ColumnsPage()->ClientRect());
    int border = View->GetLookAndFeelPainter()->GetHeaderBorderWidth();
    // A text height of 20 and a border of 2 give entries of 20 + 2 * 4 = 28.
    EXPECT_EQ(List()->ItemHeight(), h + 2 * (border + 2));
    EXPECT_EQ(List()->BorderStyle(), border > 1 ? bsSingle : bsNone);
    // Only a list without a system border gives up a pixel on each side: 120 wide, it has a client
    // width of 118.
    if (border <= 1) {
      EXPECT_EQ(List()->ClientWidth(), List()->Width() - 2) << "a one-pixel frame of its own";
      EXPECT_EQ(List()->ClientHeight(), List()->Height() - 2);
    }
    EXPECT_EQ(List()->Color(), clBtnFace);
    EXPECT_EQ(List()->Style(), lbOwnerDrawFixed);
    // The page control follows the form's size.
    form->SetBounds(form->Left(), form->Top(), 240, 360);
    PumpMessages();
    // The expected bounds are worked out from the new client area with the same indents, because
    // resizing does not change the font.
    content = form->ClientRect();
    InflateRect(content, -form->Indent(), -form->Indent());
    EXPECT_EQ(form->PageControl()->BoundsRect(), content);
    Controller()->SetCustomization(false);
    // Puts the column back, so that the next look and feel starts from the same view.
    Column("City")->SetVisible(true);
  }
}

TEST_F(CustomizationForm, ListsTheHiddenColumnsOnly) {
  // The captions are created out of alphabetical order, so "Age,Zip" can only come from sorting.
  for (const char* caption : {"Zip", "Age", "Memo"}) {
    TcxGridColumn* column = View->CreateColumn();
    column->SetCaption(caption);
    column->SetVisible(false);
  }
  Column("Memo")->SetHidden(true);
  Open();
  struct Step {
    const char* name;
    void (*change)(CustomizationForm&);
    const char* listed;
  };
  // The steps build on one another with the form open throughout, and each expected list is the
  // state after its step. No step asks for a refresh, so the list has to follow the column changes
  // without one.
  const Step steps[] = {
      {"invisible columns in caption order, Hidden ones left out", [](CustomizationForm&) {}, "Age,Zip"},
      {"a column hidden by the user", [](CustomizationForm& t) { t.Column("Name")->SetVisible(false); },
       "Age,Name,Zip"},
      {"a column shown again", [](CustomizationForm& t) { t.Column("Zip")->SetVisible(true); }, "Age,Name"},
      {"a listed column marked Hidden", [](CustomizationForm& t) { t.Column("Age")->SetHidden(true); }, "Name"},
      {"the preview column is Hidden by definition",
       [](CustomizationForm& t) {
         // Hidden is cleared first, which would bring Age back into the list; its absence then
         // comes from being the preview column.
         t.Column("Age")->SetHidden(false);
         t.View->Preview()->SetColumn(t.Column("Age"));
       },
       "Name"},
      {"a renamed column", [](CustomizationForm& t) { t.Column("Name")->SetCaption("Alias"); }, "Alias"},
      {"a grouped invisible column",
       [](CustomizationForm& t) {
         // Grouping does not keep a column off the list: only being visible or Hidden does.
         t.Column("Note")->SetGroupIndex(0);
         t.Column("Note")->SetVisible(false);
       },
       "Alias,Note"},
      {"a deleted column", [](CustomizationForm& t) { delete t.Column("Alias"); }, "Note"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change(*this);
    EXPECT_EQ(Listed(), s.listed);
    // The caption and the object of an entry are stored side by side, so a renamed or re-sorted
    // list must still pair them correctly.
    for (int i = 0; i < List()->Items()->Count(); ++i)
      EXPECT_EQ(List()->Columns(i)->Caption(), List()->Items()->Strings(i)) << "each entry holds its column";
  }
}

TEST_F(CustomizationForm, TheColumnsTabFollowsColumnMoving) {
  struct Case {
    const char* name;
    bool columnMoving;
    bool tabVisible;
  };
  const Case cases[] = {{"moving on", true, true}, {"moving off", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before opening, because the page reads the option when it is created.
    View->OptionsCustomize()->SetColumnMoving(c.columnMoving);
    TcxGridTableCustomizationForm* form = Open();
    EXPECT_EQ(form->ColumnsPage()->TabVisible(), c.tabVisible);
    EXPECT_EQ(form->ColumnsPage()->Caption(), "Columns");
    // With no page active, a successful ActivatePage can be told from one that did nothing; for
    // the hidden tab the active page stays null.
    form->PageControl()->SetActivePage(nullptr);
    form->ActivatePage(form->ColumnsPage());
    EXPECT_EQ(form->PageControl()->ActivePage(), c.tabVisible ? form->ColumnsPage() : nullptr);
    Controller()->SetCustomization(false);
  }
}

TEST_F(CustomizationForm, HeadersDraggedOntoTheFormHide) {
  // Hiding by dragging is switched off, so the permission checked further down can only come from
  // the open form.
  View->OptionsCustomize()->ColumnHiding = false;
  Open();
  TPoint overForm = OverTheList();
  TcxCustomGridHitTest* hitTest = Info()->GetHitTest(overForm);
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->HitTestCode(), 217);

  TcxCustomGridController* controller = View->Controller();
  TcxGridSite* site = View->GetSite();
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  // The active page is cleared so that the drag itself has to bring the columns page forward.
  form->PageControl()->SetActivePage(nullptr);
  // All three columns are visible here, so header 1 is City. The drag is started by direct calls
  // instead of mouse input.
  ASSERT_TRUE(controller->StartDragAndDrop(Center(HeaderOf(1))));
  site->BeginDragAndDrop();
  EXPECT_EQ(form->PageControl()->ActivePage(), form->ColumnsPage()) << "a drag shows the columns page";
  bool accepted = false;
  // The move reports through its second argument whether the place under the point takes the
  // column.
  site->DragAndDrop(overForm, accepted);
  auto* moving = static_cast<TcxGridColumnHeaderMovingObject*>(controller->GetDragAndDropObject());
  EXPECT_TRUE(accepted);
  EXPECT_EQ(moving->DestKind(), dkCustomizationForm);
  EXPECT_TRUE(moving->CanRemove()) << "the open form lets headers go without column hiding";
  site->FinishDragAndDrop(true);
  Relayout();
  // The layout lists the visible columns before the bar and the grouped ones after it; City
  // appears on neither side and is found in the list instead.
  EXPECT_EQ(ColumnLayout(), "Name Note |");
  EXPECT_EQ(Listed(), "City");
  EXPECT_EQ(PosChanged, "City;");
}

// The list's drags run on posted mouse input: a press on an entry, a move
// past the drag threshold, then the site carries the drag to the release.
TEST_F(CustomizationForm, EntriesDraggedIntoTheHeaderOrTheGroupByBox) {
  struct Case {
    const char* name;
    TPoint (*target)(CustomizationForm&);
    bool moveFirst;  // past the drag threshold before releasing
    const char* layout;
    const char* listed;
    const char* posChanged;
  };
  // Targets are functions because their points depend on the layout once the form is open. Header
  // 1 is Note while City is invisible, so a point 5 pixels inside its left edge drops City before
  // it. City dropped on the group-by box stays listed, since grouping leaves it invisible.
  const Case cases[] = {
      {"a click starts no drag", [](CustomizationForm& t) { return t.OverTheList(); }, false, "Name Note |", "City",
       ""},
      {"into the header before the last column",
       [](CustomizationForm& t) { return TPoint{t.HeaderOf(1).Left + 5, t.Center(t.HeaderOf(1)).Y}; }, true,
       "Name City Note |", "", "City;"},
      {"into the group-by box",
       [](CustomizationForm& t) { return t.Center(t.Info()->GroupByBoxViewInfo()->Bounds); }, true, "Name Note | City",
       "City", "City;"},
      {"back onto the list", [](CustomizationForm& t) { return t.OverTheList(); }, true, "Name Note |", "City", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have grouped or shown City, so both are undone before the form opens.
    Column("City")->SetGroupIndex(-1);
    Column("City")->SetVisible(false);
    Open();
    Relayout();
    // Cleared after the setup above, so that only changes made by the drag are recorded.
    PosChanged.clear();
    TRect entry = List()->ItemRect(0);
    TPoint press{entry.Left + 10, (entry.Top + entry.Bottom) / 2};
    TPoint target = c.target(*this);
    TcxGridSite* site = View->GetSite();
    MouseDown(List(), mbLeft, press);
    EXPECT_EQ(List()->DragItemIndex(), 0);
    if (c.moveFirst) {
      // Twenty pixels each way is meant to pass the threshold. The pending index is back at -1
      // because StartDrag uses it up before the site begins.
      MouseMove(List(), TPoint{press.X + 20, press.Y + 20}, TShiftState{ssLeft});
      EXPECT_EQ(List()->DragItemIndex(), -1);
      ASSERT_EQ(site->DragAndDropPhase(), dndDragging);
      EXPECT_EQ(Controller()->MovingColumn(), Column("City"));
      // The picture is the entry's, held where it was pressed.
      auto* moving = static_cast<TcxGridColumnHeaderMovingObject*>(Controller()->GetDragAndDropObject());
      EXPECT_EQ(moving->SourceKind(), ckCustomizationForm);
      ASSERT_NE(moving->DragImage(), nullptr);
      EXPECT_EQ(moving->DragImage()->Width(), entry.Width());
      EXPECT_EQ(moving->DragImage()->Height(), entry.Height());
      // The hot spot is the press relative to the entry's corner: 10 across and half the entry's
      // height down.
      EXPECT_EQ(moving->HotSpot(), (TPoint{press.X - entry.Left, press.Y - entry.Top}));
      // From here on the input goes to the site, which has taken over the mouse; the list sees
      // neither the move nor the release.
      MouseMove(site, target, TShiftState{ssLeft});
      MouseUp(site, mbLeft, target);
    } else {
      // Released where it was pressed, the entry is only clicked, and the release must clear the
      // pending index.
      MouseUp(List(), mbLeft, press);
      EXPECT_EQ(List()->DragItemIndex(), -1);
    }
    EXPECT_EQ(site->DragAndDropPhase(), dndNone);
    EXPECT_EQ(Controller()->MovingColumn(), nullptr);
    Relayout();
    EXPECT_EQ(ColumnLayout(), c.layout);
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(PosChanged, c.posChanged);
    Controller()->SetCustomization(false);
  }
}

// A drag holds its column: one deleted meanwhile ends the drag first.
TEST_F(CustomizationForm, AColumnDeletedDuringADragEndsIt) {
  struct Case {
    const char* name;
    bool fromList;
  };
  const Case cases[] = {{"dragged from the list", true}, {"dragged from the header", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The column is made and deleted within one pass, so the next case begins with the original
    // three.
    TcxGridColumn* column = View->CreateColumn();
    column->SetCaption("Temp");
    // Only an invisible column appears in the list and only a visible one has a header, so the
    // source of the drag decides this.
    column->SetVisible(!c.fromList);
    Open();
    Relayout();
    TcxGridSite* site = View->GetSite();
    if (c.fromList) {
      // Temp is the only invisible column, which makes it entry 0.
      TRect entry = List()->ItemRect(0);
      TPoint press{entry.Left + 10, (entry.Top + entry.Bottom) / 2};
      MouseDown(List(), mbLeft, press);
      MouseMove(List(), TPoint{press.X + 20, press.Y + 20}, TShiftState{ssLeft});
    } else {
      // Temp was added after Name, City and Note, so its header has index 3.
      ASSERT_TRUE(View->Controller()->StartDragAndDrop(Center(HeaderOf(3))));
      site->BeginDragAndDrop();
    }
    ASSERT_EQ(site->DragAndDropPhase(), dndDragging);
    ASSERT_EQ(Controller()->MovingColumn(), column);
    PosChanged.clear();
    // Deleted with the drag still running. The controller must have let go of the column by the
    // time the delete returns, as the next checks look at once.
    delete column;
    EXPECT_EQ(site->DragAndDropPhase(), dndNone);
    EXPECT_EQ(Controller()->MovingColumn(), nullptr);
    // The button comes up after the drag has already ended, and this late release must not move a
    // column.
    MouseUp(site, mbLeft, Center(HeaderOf(0)));
    Relayout();
    EXPECT_EQ(ColumnLayout(), "Name City Note |");
    EXPECT_EQ(Listed(), "");
    EXPECT_EQ(PosChanged, "") << "a cancelled drag applies nothing";
    Controller()->SetCustomization(false);
  }
}
