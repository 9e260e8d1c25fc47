// The status bar: panel layout, width rules, panel styles by name, hints,
// painters by paint style, pixels of the standard painter, the size grip,
// and a form resource with every panel style.
#include "bars/statusbar/statusbar.h"

#include <gtest/gtest.h>

#include "bars/statusbar/statusbarkeyboardstate.h"
#include "bars/statusbar/statusbaroffice11.h"
#include "bars/statusbar/statusbarpanelstyles.h"
#include "lookandfeel/classes/autowidth.h"
#include "lookandfeel/tests/faketheme.h"
#include "platform/classes/filer.h"
#include "platform/controls/actions.h"
#include "platform/controls/forms.h"
#include "platform/controls/label.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/rtl/typinfo.h"
#include "bars/tests/formsizing.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::bars;

namespace {

// A sizeable form of 600 x 200 client pixels holding a status bar.
struct TBarFixture {
  // The form owns the bar, so the fixture keeps a plain pointer to the bar and does not delete it.
  TFormPtr<TForm> Form;
  TdxStatusBar* Bar;
  explicit TBarFixture(int clientWidth = 600) : Form(MakeForm<TForm>()) {
    Form->SetClientWidth(clientWidth);
    Form->SetClientHeight(200);
    Bar = new TdxStatusBar(Form.get());
    Bar->SetParent(Form.get());
  }
  // Without a style class the panel stays as the collection made it, which at run time means no
  // style at all.
  TdxStatusBarPanel* AddPanel(TClass style = nullptr) {
    TdxStatusBarPanel* panel = Bar->Panels()->Add();
    if (style) panel->SetPanelStyleClass(style);
    return panel;
  }
  // Runs the layout without painting. The list holds separators as well as panels, so three panels
  // give five numbers.
  std::vector<int> Widths() {
    TcxAutoWidthObject widths;
    Bar->CalculatePanelWidths(widths, TRect{0, 0, Bar->Width(), Bar->Height()});
    std::vector<int> result;
    for (int i = 0; i < widths.GetCount(); ++i) result.push_back(widths.GetItem(i)->ResultWidth);
    return result;
  }
};

TClass TextStyle() { return &TdxStatusBarTextPanelStyle::StaticClass(); }
TClass IndicatorStyle() { return &TdxStatusBarStateIndicatorPanelStyle::StaticClass(); }

} // namespace

TEST(StatusBar, IsBottomAlignedWithDefaults) {
  TBarFixture f;
  EXPECT_EQ(f.Bar->Align(), alBottom);
  EXPECT_EQ(f.Bar->Height(), 20);
  EXPECT_EQ(f.Bar->Color(), clBtnFace);
  EXPECT_TRUE(f.Bar->SizeGrip());
  EXPECT_FALSE(f.Bar->MayFocus());
  EXPECT_EQ(f.Bar->Painter(), &TdxStatusBarStandardPainter::StaticClass());
  // A lower bound is enough, since the count is shared and other holders may add to it.
  EXPECT_GE(dxOffice11ColorsRefCount(), 1);
  // What a form resource may set on a status bar.
  for (const char* name : {"Images", "Panels", "PaintStyle", "SizeGrip", "LookAndFeel", "OnHint", "BorderWidth",
                           "Anchors", "BiDiMode", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "Color",
                           "Constraints", "ShowHint", "ParentBiDiMode", "ParentFont", "ParentShowHint", "PopupMenu",
                           "Visible", "OnContextPopup", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag",
                           "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize", "OnStartDock", "OnStartDrag"}) {
    SCOPED_TRACE(name);
    // Checks that the name is published, not what its value is; SCOPED_TRACE tells which name
    // failed.
    EXPECT_TRUE(IsPublishedProp(f.Bar, name));
  }
}

// Both rows must add up to 600. Two fixed panels and two separators use 100 + 100 + 2 + 2 = 204,
// which leaves 396 for the remaining panel.
TEST(StatusBar, LaysOutPanelsAcrossTheWidth) {
  struct TCase {
    const char* name;
    std::vector<bool> fixed;
    std::vector<int> expected;  // panels and separators alternating
  };
  const TCase cases[] = {
      {"all fixed: the last takes the rest", {true, true, true}, {100, 2, 100, 2, 396}},
      {"a free panel takes the spare width", {false, true, true}, {396, 2, 100, 2, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBarFixture f;
    // The panels share a width of 100, so the fixed flags alone decide who takes the spare room.
    for (bool fixed : c.fixed) {
      TdxStatusBarPanel* panel = f.AddPanel();
      panel->SetWidth(100);
      panel->SetFixed(fixed);
    }
    EXPECT_EQ(f.Widths(), c.expected);
  }
}

TEST(StatusBar, PanelWidthRules) {
  TBarFixture f;
  TdxStatusBarPanel* panel = f.AddPanel();
  EXPECT_EQ(panel->GetWidth(), 50);
  EXPECT_EQ(panel->GetMinWidth(), 20);
  // A negative minimum is raised to 0 instead of being refused.
  panel->SetMinWidth(-5);
  EXPECT_EQ(panel->GetMinWidth(), 0);
  // The minimum wins over the width in both orders: here it lifts the default of 50, and below it
  // holds against a width of 10 set later.
  panel->SetMinWidth(80);
  EXPECT_EQ(panel->GetWidth(), 80);
  panel->SetWidth(10);
  EXPECT_EQ(panel->GetWidth(), 80);

  // A state-indicator panel is as wide as its lamps and cannot be sized.
  TdxStatusBarPanel* lamps = f.AddPanel(IndicatorStyle());
  auto* style = static_cast<TdxStatusBarStateIndicatorPanelStyle*>(lamps->PanelStyle());
  for (auto type : {sitGreen, sitRed, sitBlue}) style->Indicators()->Add()->SetIndicatorType(type);
  // Hides the middle lamp, so two of the three count and the gap of the hidden one must vanish
  // with it.
  style->Indicators()->Items(1)->SetVisible(false);
  // This is the last panel, and a grip would add its own area to the sum.
  f.Bar->SetSizeGrip(false);
  // The style asks for one spacing of 4 and twice 21, a lamp of 17 with its spacing, which is 46;
  // the panel adds 2 and reaches 48.
  EXPECT_EQ(lamps->GetWidth(), 4 + 2 * 21 + 2);
  // Neither call may have an effect, because the style answers false from CanSizing.
  lamps->SetWidth(300);
  lamps->SetFixed(false);
  EXPECT_EQ(lamps->GetWidth(), 48);
  EXPECT_TRUE(lamps->GetFixed());
}

TEST(StatusBar, TheLastTextPanelLeavesRoomForTheGrip) {
  TBarFixture f;
  f.Form->Show();
  // The sum below includes the grip area, so the test has no meaning unless the grip is there.
  ASSERT_TRUE(f.Bar->HasSizeGrip());
  TdxStatusBarPanel* panel = f.AddPanel(TextStyle());
  // The style's minimum of 20, the panel's own 2 and 16 for the grip make 38. The default width of
  // 50 is larger and therefore stays.
  EXPECT_EQ(panel->GetMinWidth(), 20 + 2 + 16);
  EXPECT_EQ(panel->GetWidth(), 50);
}

TEST(StatusBar, PanelStylesByClassName) {
  TBarFixture f;
  TdxStatusBarPanel* panel = f.AddPanel();
  EXPECT_EQ(panel->PanelStyle(), nullptr);
  // The same panel goes through all the names, so each step also replaces the style left by the
  // one before.
  for (const char* name : {"TdxStatusBarTextPanelStyle", "TdxStatusBarContainerPanelStyle",
                           "TdxStatusBarKeyboardStatePanelStyle", "TdxStatusBarStateIndicatorPanelStyle"}) {
    SCOPED_TRACE(name);
    panel->SetPanelStyleClassName(name);
    ASSERT_NE(panel->PanelStyle(), nullptr);
    EXPECT_EQ(panel->GetPanelStyleClassName(), name);
  }
  // An unknown name raises nothing: it takes the old style away and leaves the panel plain, with
  // its default width.
  panel->SetPanelStyleClassName("TNoSuchPanelStyle");
  EXPECT_EQ(panel->PanelStyle(), nullptr);
  EXPECT_EQ(panel->GetWidth(), 50);
  TcxRegisteredClasses* styles = GetRegisteredStatusBarPanelStyles();
  EXPECT_EQ(styles->GetDescription(styles->GetIndexByClass(TextStyle())), "Text Panel");
}

TEST(StatusBar, AutoHintBelongsToOnePanelAndShowsHints) {
  TBarFixture f;
  TdxStatusBarPanel* first = f.AddPanel(TextStyle());
  TdxStatusBarPanel* second = f.AddPanel(TextStyle());
  auto style = [](TdxStatusBarPanel* p) { return static_cast<TdxStatusBarTextPanelStyle*>(p->PanelStyle()); };
  style(first)->SetAutoHint(true);
  // The second panel takes the hints over, and the first must lose its flag without being told
  // separately.
  style(second)->SetAutoHint(true);
  EXPECT_FALSE(style(first)->AutoHint());
  EXPECT_TRUE(style(second)->AutoHint());

  THintAction hint(nullptr);
  hint.SetHint("Друкує звіт");
  // True means the bar has handled the action itself. The hint must land in the second panel,
  // which now holds the flag.
  EXPECT_TRUE(f.Bar->ExecuteAction(&hint));
  EXPECT_EQ(second->Text(), "Друкує звіт");

  // With OnHint assigned the handler runs and the panel keeps its text.
  int heard = 0;
  f.Bar->OnHint = [&](TObject*) { ++heard; };
  hint.SetHint("Вихід");
  f.Bar->ExecuteAction(&hint);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(second->Text(), "Друкує звіт");
}

TEST(StatusBar, PainterFollowsThePaintStyle) {
  struct TCase {
    const char* name;
    TdxStatusBarPaintStyle style;
    TcxLookAndFeelKind kind;
    TClass painter;
  };
  // The explicit styles run under lfUltraFlat to show that they ignore the look and feel: standard
  // stays standard, where stpsUseLookAndFeel would give flat.
  const TCase cases[] = {
      {"standard", stpsStandard, lfUltraFlat, &TdxStatusBarStandardPainter::StaticClass()},
      {"flat", stpsFlat, lfUltraFlat, &TdxStatusBarFlatPainter::StaticClass()},
      {"office11", stpsOffice11, lfUltraFlat, &TdxStatusBarOffice11Painter::StaticClass()},
      {"look and feel, ultra-flat", stpsUseLookAndFeel, lfUltraFlat, &TdxStatusBarFlatPainter::StaticClass()},
      {"look and feel, flat", stpsUseLookAndFeel, lfFlat, &TdxStatusBarStandardPainter::StaticClass()},
      {"look and feel, standard", stpsUseLookAndFeel, lfStandard, &TdxStatusBarStandardPainter::StaticClass()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBarFixture f;
    f.Bar->LookAndFeel()->SetKind(c.kind);
    f.Bar->SetPaintStyle(c.style);
    EXPECT_EQ(f.Bar->Painter(), c.painter);
  }
  // Without themes the themed style falls back to the standard painter.
  TBarFixture f;
  f.Bar->SetPaintStyle(stpsXP);
  // The expected painter depends on the machine, so the test asks the bar whether themes are
  // available and accepts either answer.
  EXPECT_EQ(f.Bar->Painter(), f.Bar->ThemesAvailable()
                                  ? static_cast<TClass>(&TdxStatusBarXPPainter::StaticClass())
                                  : &TdxStatusBarStandardPainter::StaticClass());
}

TEST(StatusBarPainting, AnEmptyBarShowsTheStripAndOneLoweredPanel) {
  TBarFixture f;
  // A grip would paint over the lower right corner, where the edge colours are checked.
  f.Bar->SetSizeGrip(false);
  f.Form->Show();
  auto picture = RenderControl(f.Bar);
  TColor face = ColorToRGB(clBtnFace);
  int w = f.Bar->Width(), h = f.Bar->Height();
  // The top two rows are a strip in the bar's colour; the panel begins at row 2.
  EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 0, w, 2}, face));
  // The sunken edge: shadow on the top and left, highlight on the right and bottom.
  EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 2, w - 1, 3}, ColorToRGB(clBtnShadow)));
  // The shadow areas stop before the top right and bottom left corner pixels, where the two edge
  // colours meet.
  EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 3, 1, h - 1}, ColorToRGB(clBtnShadow)));
  EXPECT_TRUE(AreaHasColor(*picture, TRect{1, h - 1, w, h}, ColorToRGB(clBtnHighlight)));
  EXPECT_TRUE(AreaHasColor(*picture, TRect{1, 3, w - 1, h - 1}, face));
}

TEST(StatusBarPainting, BorderWidthFramesThePanels) {
  TBarFixture f;
  f.Bar->SetSizeGrip(false);
  // Red sets the bar's own surface apart from the grey edges, so the border can be told from the
  // panel frame.
  f.Bar->SetColor(clRed);
  f.Bar->SetBorderWidth(3);
  f.Form->Show();
  auto picture = RenderControl(f.Bar);
  int w = f.Bar->Width(), h = f.Bar->Height();
  // Two rows of strip and three of border make five, so the panel's top edge lies in row 5.
  EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 0, w, 5}, clRed));
  EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 5, 3, h}, clRed));
  // On the right, three border columns and the corner pixel are left out, hence w - 4.
  EXPECT_TRUE(AreaHasColor(*picture, TRect{3, 5, w - 4, 6}, ColorToRGB(clBtnShadow)));
}

TEST(StatusBarPainting, FlatFramesIgnoreTheBevelKind) {
  // Both bevels must give the same picture: shadow on the top, right and bottom edges checked
  // here, with no highlight colour.
  for (auto bevel : {dxpbLowered, dxpbRaised}) {
    SCOPED_TRACE(bevel == dxpbLowered ? "lowered" : "raised");
    TBarFixture f;
    f.Bar->SetSizeGrip(false);
    f.Bar->SetPaintStyle(stpsFlat);
    f.AddPanel()->SetBevel(bevel);
    f.Form->Show();
    auto picture = RenderControl(f.Bar);
    int w = f.Bar->Width(), h = f.Bar->Height();
    TColor shadow = ColorToRGB(clBtnShadow);
    EXPECT_TRUE(AreaHasColor(*picture, TRect{0, 2, w, 3}, shadow));
    EXPECT_TRUE(AreaHasColor(*picture, TRect{0, h - 1, w, h}, shadow));
    EXPECT_TRUE(AreaHasColor(*picture, TRect{w - 1, 2, w, h}, shadow));
  }
}

TEST(StatusBarPainting, OwnerDrawnPanelStopsTheStyle) {
  TBarFixture f;
  f.Bar->SetSizeGrip(false);
  TdxStatusBarPanel* panel = f.AddPanel(TextStyle());
  panel->SetText("text");
  TRect drawn;
  // The handler fills its rectangle and sets done. If the style still drew, its background or text
  // would break the plain lime area checked below.
  panel->OnDrawPanel = [&](TdxStatusBarPanel*, TcxCanvas* canvas, const TRect& r, bool& done) {
    canvas->SetBrushColor(clLime);
    canvas->FillRect(r);
    drawn = r;
    done = true;
  };
  f.Form->Show();
  auto picture = RenderControl(f.Bar);
  // The rectangle lies inside the bevel: one pixel in from the left, right and bottom, and at row
  // 3 on top, after two strip rows and the edge.
  EXPECT_EQ(drawn, (TRect{1, 3, f.Bar->Width() - 1, f.Bar->Height() - 1}));
  EXPECT_TRUE(AreaHasColor(*picture, drawn, clLime));
}

TEST(StatusBar, SizeGripOnlyInTheCornerOfANormalSizeableForm) {
  struct TCase {
    const char* name;
    std::function<void(TBarFixture&)> arrange;
    bool grip;
  };
  const TCase cases[] = {
      {"sizeable and flush", [](TBarFixture&) {}, true},
      {"grip turned off", [](TBarFixture& f) { f.Bar->SetSizeGrip(false); }, false},
      {"dialog border", [](TBarFixture& f) { f.Form->SetBorderStyle(bsDialog); }, false},
      {"maximised", [](TBarFixture& f) { f.Form->SetWindowState(wsMaximized); }, false},
      {"not flush",
       [](TBarFixture& f) {
         // The bar now ends at 300, 120 in a client area of 600 by 200, away from the form's
         // corner.
         f.Bar->SetAlign(alNone);
         f.Bar->SetBounds(0, 100, 300, 20);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBarFixture f;
    f.Form->Show();
    // Each change is made after the form is shown, so the bar has to notice it on a live window.
    c.arrange(f);
    PumpMessages();
    EXPECT_EQ(f.Bar->HasSizeGrip(), c.grip);
    // A point three pixels in from the bar's lower right corner, in screen coordinates as
    // WM_NCHITTEST expects.
    TPoint corner = f.Bar->ClientToScreen(TPoint{f.Bar->Width() - 3, f.Bar->Height() - 3});
    LRESULT hit = SendMessageW(f.Bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.X, corner.Y));
    // The hit test must agree with HasSizeGrip in both directions; a bar without a grip may not
    // offer the corner for sizing.
    EXPECT_EQ(hit == HTBOTTOMRIGHT, c.grip);
  }
}

TEST(StatusBar, APressOnTheSizeGripSizesTheFormFromItsCorner) {
  TBarFixture f;
  f.Form->Show();
  PumpMessages();
  // Without a grip the press below would prove nothing.
  ASSERT_TRUE(f.Bar->HasSizeGrip());
  // The form's sizing commands are noted instead of run in their loop.
  TFormSizingNotes sizing(f.Form.get());
  // A sizing loop of the bar's own would end at once.
  HWND bar = f.Bar->Handle();
  // Queued before the press, because SendMessageW does not return while a sizing loop runs and the
  // release has to arrive inside it.
  RunLater([bar] { PostMessageW(bar, WM_LBUTTONUP, 0, 0); });
  TPoint corner = f.Bar->ClientToScreen(TPoint{f.Bar->Width() - 3, f.Bar->Height() - 3});
  SendMessageW(bar, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(corner.X, corner.Y));
  // One command and no more: the system size command with the bottom right corner in its low bits,
  // received by the form and not the bar.
  EXPECT_EQ(sizing.Commands(), (std::vector<WPARAM>{SC_SIZE | WMSZ_BOTTOMRIGHT}));
  EXPECT_EQ(f.Bar->Height(), 20) << "the bar keeps its size";
  sizing.Restore();
  PumpMessages();
}

TEST(StatusBar, DeletingAContainerControlLeavesThePanelWithoutStyle) {
  TBarFixture f;
  TdxStatusBarPanel* panel = f.AddPanel(&TdxStatusBarContainerPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle());
  EXPECT_EQ(style->Container(), nullptr);  // made at run time: none until set
  // The form owns the control and the bar is its parent, the same arrangement the style makes in a
  // designer.
  auto* control = new TdxStatusBarContainerControl(f.Form.get());
  control->SetParent(f.Bar);
  style->SetContainer(control);
  EXPECT_EQ(control->Container(), style);
  // The control's destructor unlinks itself and makes the panel drop its style. The style pointer
  // is dead after this line, so the check asks the panel.
  delete control;
  EXPECT_EQ(panel->PanelStyle(), nullptr);
}

TEST(StatusBar, AssigningAContainerStyleTakesTheControlOfThatName) {
  TBarFixture f;
  // Builds a container panel, with a named control in the bar if a name is given, and returns its
  // style.
  auto addContainer = [&](const char* name) {
    TdxStatusBarPanel* panel = f.AddPanel(&TdxStatusBarContainerPanelStyle::StaticClass());
    auto* style = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle());
    if (name) {
      auto* control = new TdxStatusBarContainerControl(f.Form.get());
      control->SetName(name);
      control->SetParent(f.Bar);
      style->SetContainer(control);
    }
    return style;
  };
  TdxStatusBarContainerPanelStyle* withControl = addContainer("Progress");
  TdxStatusBarContainerPanelStyle* without = addContainer(nullptr);
  TdxStatusBarContainerPanelStyle* target = addContainer("Other");
  TdxStatusBarContainerControl* own = target->Container();
  // A source without a container leaves the target's control (and what is
  // on it) in place.
  without->SetAlignControl(false);
  target->Assign(without);
  EXPECT_FALSE(target->AlignControl());
  EXPECT_EQ(target->Container(), own);
  EXPECT_EQ(own->Container(), target);
  // A source with one: the bar's container control of that name, any case;
  // the target's own control goes.
  TdxStatusBarContainerControl* progress = withControl->Container();
  progress->SetName("PROGRESS");
  // The control moves over: the target unlinks and deletes its own one, and the source style is
  // left without any.
  target->Assign(withControl);
  // The true comes from the second source and replaces the false copied before.
  EXPECT_TRUE(target->AlignControl());
  EXPECT_EQ(target->Container(), progress);
  EXPECT_EQ(progress->Container(), target);
  // The form no longer lists the old control, which shows that it was deleted and not just
  // unlinked; the pointer kept in own is dead by now.
  EXPECT_EQ(f.Form->FindComponent("Other"), nullptr);
}

TEST(StatusBar, AnAncestorContainerCannotBeDeleted) {
  TBarFixture f;
  TdxStatusBarPanel* panel = f.AddPanel(&TdxStatusBarContainerPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle());
  auto* control = new TdxStatusBarContainerControl(f.Form.get());
  control->SetParent(f.Bar);
  style->SetContainer(control);
  // Marks the control as coming from an ancestor form, which makes the style answer false from
  // CanDelete.
  control->SetComponentStateFlag(csAncestor, true);
  EXPECT_RAISES(EdxStatusBarError, panel->SetPanelStyleClass(TextStyle()),
                "Selection contains a component introduced in an ancestor form which cannot be deleted");
  // The refusal must come before anything is taken apart, so the panel still has the very same
  // style object.
  EXPECT_EQ(panel->PanelStyle(), style);
  // With the flag gone CanDelete answers true again before the form is torn down.
  control->SetComponentStateFlag(csAncestor, false);
}

TEST(StatusBar, PanelsAddedInADesignerStartAsTextPanels) {
  TBarFixture f;
  // The name is needed because the container control's name is built from it.
  f.Bar->SetName("StatusBar1");
  // Set before the panel is added, since the bar's state at that moment decides whether the panel
  // gets a text style.
  f.Bar->SetComponentStateFlag(csDesigning, true);
  TdxStatusBarPanel* panel = f.AddPanel();
  ASSERT_NE(panel->PanelStyle(), nullptr);
  EXPECT_EQ(panel->PanelStyle()->ClassType(), TextStyle());
  // A container panel made in a designer brings its control, named after
  // the bar and the panel's ID.
  panel->SetPanelStyleClass(&TdxStatusBarContainerPanelStyle::StaticClass());
  auto* style = static_cast<TdxStatusBarContainerPanelStyle*>(panel->PanelStyle());
  ASSERT_NE(style->Container(), nullptr);
  // The bar's name, the word Container and the ID 0 of the first panel.
  EXPECT_EQ(style->Container()->Name(), "StatusBar1Container0");
  EXPECT_EQ(style->Container()->Parent(), f.Bar);
  f.Bar->SetComponentStateFlag(csDesigning, false);
}

TEST(StatusBar, AssigningAPanelCopiesItsStyleAndWidths) {
  TBarFixture f;
  TdxStatusBarPanel* source = f.AddPanel(TextStyle());
  auto* sourceStyle = static_cast<TdxStatusBarTextPanelStyle*>(source->PanelStyle());
  sourceStyle->SetEllipsisType(dxetSmartPath);
  sourceStyle->SetColor(clYellow);
  source->SetText("C:\\Oracle\\wrap.exe");
  source->SetBevel(dxpbRaised);

  TdxStatusBarPanel* target = f.AddPanel();
  target->Assign(source);
  auto* targetStyle = dynamic_cast<TdxStatusBarTextPanelStyle*>(target->PanelStyle());
  ASSERT_NE(targetStyle, nullptr);
  // The target must have a style object of its own; sharing one would tie the two panels together.
  EXPECT_NE(targetStyle, sourceStyle);
  EXPECT_EQ(targetStyle->EllipsisType(), dxetSmartPath);
  EXPECT_EQ(targetStyle->GetColor(), clYellow);
  // The source follows its bar's font, so the target must follow too instead of keeping a copy as
  // its own font.
  EXPECT_TRUE(targetStyle->ParentFont());
  EXPECT_EQ(target->Text(), "C:\\Oracle\\wrap.exe");
  EXPECT_EQ(target->Bevel(), dxpbRaised);
  // The source's default width arrives as an assigned width.
  EXPECT_EQ(target->GetWidth(), 50);
  // The source never had a width set, yet the copy writes one, so the width appears in the form's
  // text.
  EXPECT_NE(WriteComponentText(f.Form.get()).find("Width = 50"), std::string::npos);

  // A style with its own font gives the target a copy and ParentFont false.
  sourceStyle->Font()->SetName("Courier New");
  EXPECT_FALSE(sourceStyle->ParentFont());
  // The panel already has a style of this class and copies into it, so targetStyle stays valid for
  // the checks that follow.
  target->SetPanelStyle(sourceStyle);
  EXPECT_FALSE(targetStyle->ParentFont());
  EXPECT_EQ(targetStyle->Font()->Name(), "Courier New");
}

TEST(StatusBar, BarFontReachesStylesThatFollowIt) {
  TBarFixture f;
  auto* own = static_cast<TdxStatusBarTextPanelStyle*>(f.AddPanel(TextStyle())->PanelStyle());
  auto* parent = static_cast<TdxStatusBarTextPanelStyle*>(f.AddPanel(TextStyle())->PanelStyle());
  // From here on this style has its own font and must not take part in the bar's change.
  own->Font()->SetName("Courier New");
  f.Bar->Font()->SetName("Tahoma");
  EXPECT_EQ(parent->Font()->Name(), "Tahoma");
  // Copying the bar's font fires the style's change event, which clears the flag; the style has to
  // set it again or it would miss the next change.
  EXPECT_TRUE(parent->ParentFont());
  EXPECT_EQ(own->Font()->Name(), "Courier New");
}

TEST(StatusBarPainting, Office11ShowsItsGradientBetweenPanels) {
  TBarFixture f;
  f.Bar->SetSizeGrip(false);
  f.Bar->SetPaintStyle(stpsOffice11);
  f.AddPanel()->SetWidth(100);
  // Without a bevel the second panel shows the bare background, which serves as the sample for the
  // gap.
  f.AddPanel()->SetBevel(dxpbNone);
  f.Form->Show();
  auto picture = RenderControl(f.Bar);
  int h = f.Bar->Height();
  TCanvas* c = picture->Canvas();
  // Top and bottom rows: the toolbar colours; the separator gap: the gradient, no frame.
  EXPECT_EQ(c->Pixels(50, 0), dxOffice11ToolbarsColor1);
  EXPECT_EQ(c->Pixels(50, h - 1), dxOffice11ToolbarsColor2);
  TColor frame = dxOffice11GetMiddleRGB(dxOffice11ToolbarsColor2, clBlack, 90);
  // Column 1 is the left frame of the first panel; it shows what colour the gap must not have.
  EXPECT_EQ(c->Pixels(1, h / 2), frame);
  EXPECT_NE(c->Pixels(102, h / 2), frame);
  // The gradient runs from top to bottom, so two pixels of the same row match wherever no frame is
  // drawn.
  EXPECT_EQ(c->Pixels(102, h / 2), c->Pixels(150, h / 2));
}

TEST(StatusBarPainting, TextPanelWithAnImageIndexOutsideTheListDrawsText) {
  TBarFixture f;
  f.Bar->SetSizeGrip(false);
  TdxStatusBarPanel* panel = f.AddPanel(TextStyle());
  auto* style = static_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle());
  // The bar was given no image list, so index 7 must draw nothing, take no room and cause no
  // error.
  style->SetImageIndex(7);
  style->SetAlignment(taRightJustify);
  panel->SetText("Готово");
  f.Form->Show();
  auto picture = RenderControl(f.Bar);
  // Inside the bevel the only ink is the text, at the right end.
  TRect inside{1, 3, f.Bar->Width() - 1, f.Bar->Height() - 1};
  auto text = MakeBitmap(inside.Width(), inside.Height(), clWhite);
  // Cuts the bevel away, because its edge colours would count as ink and stretch the bounds over
  // the whole panel.
  text->Canvas()->CopyRect(TRect{0, 0, inside.Width(), inside.Height()}, picture->Canvas(), inside);
  TRect textInk = InkBounds(*text, ColorToRGB(clBtnFace));
  EXPECT_GT(textInk.Left, inside.Width() / 2);
  // The text ends at the right apart from the style's inset of 2 and a few pixels of slack for the
  // shape of the last letter.
  EXPECT_GE(textInk.Right, inside.Width() - 6);
}

TEST(StatusBarPainting, EachPainterLeavesItsOwnContentRectangle) {
  // What OnDrawPanel is given inside the bar's border and the panel's
  // bevel, with BorderWidth 3: only the standard and flat painters frame
  // the panels with it, a style drawing its own borders gets no bevel from
  // any painter, and the themed painter draws no bevels at all.
  TFakeThemeLibrary library;
  struct TCase {
    const char* name;
    TdxStatusBarPaintStyle style;
    // These are distances from the four edges, not coordinates. For standard the top is 2 for the
    // strip, 3 for the border and 1 for the bevel, which gives 6, or 5 without the bevel.
    TRect bevelled, ownBorders;  // edges from the bar's left, top, right, bottom
  } cases[] = {
      {"standard", stpsStandard, {4, 6, 4, 4}, {3, 5, 3, 3}},
      {"flat", stpsFlat, {4, 6, 4, 4}, {3, 5, 3, 3}},
      {"office11", stpsOffice11, {2, 2, 2, 2}, {1, 1, 1, 1}},
      {"themed", stpsXP, {0, 2, 0, 0}, {0, 2, 0, 0}},
  };
  for (const TCase& c : cases) {
    for (bool ownBorders : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ownBorders ? ", own borders" : ", bevelled"));
      TBarFixture f;
      f.Bar->SetSizeGrip(false);
      f.Bar->SetBorderWidth(3);
      f.Bar->SetPaintStyle(c.style);
      // The fake library must make the themed painter available, or the last row would quietly
      // test the standard painter.
      ASSERT_EQ(f.Bar->Painter() == &TdxStatusBarXPPainter::StaticClass(), c.style == stpsXP);
      // The keyboard style stands for one that draws its own borders, while a panel without a
      // style gets the bevel.
      TdxStatusBarPanel* panel = f.AddPanel(ownBorders ? &TdxStatusBarKeyboardStatePanelStyle::StaticClass() : nullptr);
      TRect drawn;
      panel->OnDrawPanel = [&](TdxStatusBarPanel*, TcxCanvas*, const TRect& r, bool& done) {
        // Notes the rectangle and ends the drawing there, since the content itself is not of
        // interest.
        drawn = r;
        done = true;
      };
      f.Form->Show();
      RenderControl(f.Bar);
      const TRect& e = ownBorders ? c.ownBorders : c.bevelled;
      // Turns distances into a rectangle: 4, 6, 4, 4 in a bar of 600 by 20 gives 4, 6, 596, 16.
      EXPECT_EQ(drawn, (TRect{e.Left, e.Top, f.Bar->Width() - e.Right, f.Bar->Height() - e.Bottom}));
    }
  }
}

TEST(StatusBarPainting, ThemedPainterDrawsTheStatusParts) {
  // Declared before the fixture, so it is there when the bar is made and is destroyed after it.
  TFakeThemeLibrary library;
  TBarFixture f;
  f.Bar->SetPaintStyle(stpsXP);
  f.AddPanel();
  f.AddPanel();
  f.Form->Show();
  PumpMessages();
  ASSERT_TRUE(f.Bar->HasSizeGrip());
  // Showing the form has already painted the bar, and those calls would spoil the count below.
  library.Calls.clear();
  RenderControl(f.Bar);
  int w = f.Bar->Width(), h = f.Bar->Height();
  TSize part = library.PartSize;
  std::vector<TThemeCall> status;
  // Other theme classes may be drawn in the same pass; the bar's own parts are those of class
  // Status.
  for (const TThemeCall& call : library.CallsOf("DrawThemeBackground"))
    if (call.ClassName == L"Status") status.push_back(call);
  // The background over the whole bar, the pane part as the separator after
  // the first panel (as wide as the theme's pane), the gripper in the corner.
  ASSERT_EQ(status.size(), 3u);
  EXPECT_EQ(status[0].Part, 0);
  EXPECT_EQ(status[0].Rect, (TRect{0, 0, w, h}));
  EXPECT_EQ(status[1].Part, 1);
  // The first panel has its default width of 50, so the separator starts there, below the two
  // strip rows.
  EXPECT_EQ(status[1].Rect, (TRect{50, 2, 50 + part.cx, h}));
  EXPECT_EQ(status[2].Part, 3);
  // The gripper touches the bottom edge but stays one pixel away from the right one.
  EXPECT_EQ(status[2].Rect, (TRect{w - 1 - part.cx, h - part.cy, w - 1, h}));
}
