// The tree list control: its constructed defaults, the container's
// questions, the base answers of its model operations and its events.
#include "treelist/core/customtreelist.h"

#include <gtest/gtest.h>

#include "platform/controls/inputservice.h"
#include "platform/graphics/font.h"
#include "treelist/layout/drawinfo.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

namespace {

// The control is built directly on a bare form, and nothing sets a property or asks for a layout
// first, so each value read is the one construction left behind. A changed default fails here even
// when no other test depends on it.
TEST(CustomTreeList, ConstructedDefaults) {
  auto form = MakeForm<TForm>();
  auto* t = new TModelTreeList(form.get());
  EXPECT_EQ(t->Width(), 250);
  EXPECT_EQ(t->Height(), 150);
  EXPECT_EQ(t->Color(), clWindow);
  EXPECT_FALSE(t->ParentColor());
  EXPECT_TRUE(t->TabStop());
  EXPECT_TRUE(t->ControlStyle().Contains(csOpaque));
  EXPECT_TRUE(t->ControlStyle().Contains(csDoubleClicks));
  EXPECT_EQ(t->Options(), (TdxTreeListOptions{tloColumnSizing, tloColumnMoving, tloEditing, tloTabThrough, tloRowSelect}));
  // The set comparison above would still pass if the enum were reordered, because both sides would
  // move together. The raw mask pins the positions too: 1 + 2 + 4 + 16 + 32 = 55 = 0x37.
  EXPECT_EQ(t->Options().Bits(), 0x37u) << "bits 0, 1, 2, 4 and 5";
  // Bits 1 to 5 give 0x3E and bits 12 and 13 give 0x3000, so the mask is 0x303E.
  EXPECT_EQ(t->OptionsEx().Bits(), (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 12) | (1u << 13));
  struct TColorCase {
    const char* name;
    TColor actual, expected;
  };
  // The getters run while the table is built, so each row holds a copy of the colour at that
  // moment.
  const TColorCase colors[] = {
      {"band", t->BandColor(), clBtnFace},
      {"header", t->HeaderColor(), clBtnFace},
      {"parent rows", t->GroupNodeColor(), clBtnFace},
      {"parent row text", t->GroupNodeTextColor(), clNone},
      {"grid lines", t->GridLineColor(), clNone},
      {"selection", t->HighlightColor(), clHighlight},
      {"selection text", t->HighlightTextColor(), clHighlightText},
      {"inactive selection", t->HideSelectionColor(), clBtnFace},
      {"inactive selection text", t->HideSelectionTextColor(), clBtnText},
      {"tree lines", t->TreeLineColor(), clGrayText},
      {"node footers", t->NodeFooterColor(), cl3DLight},
      {"node footer text", t->NodeFooterTextColor(), clWindowText},
      {"fixed band separator", t->FixedBandLineColor(), clWindowFrame},
      {"preview font", t->PreviewFont()->Color(), clBlue},
      {"search highlight", t->IncSearchColor(), clNone},
  };
  for (const TColorCase& c : colors) {
    // Without the trace a failure would show two colour values but not the row they came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  EXPECT_EQ(t->GetGridLineColor(), clBtnShadow) << "clNone means the button shadow";
  EXPECT_TRUE(t->ShowBands() && t->ShowHeader() && t->ShowButtons() && t->ShowRoot() && t->ShowLines());
  EXPECT_TRUE(t->ShowPreviewGrid());
  EXPECT_FALSE(t->ShowGrid() || t->ShowIndicator() || t->ShowFooter());
  EXPECT_TRUE(t->DblClkExpand() && t->HideSelection() && t->HideFocusFrame() && t->ShowDragImages());
  EXPECT_EQ(t->TreeLineStyle(), TdxTreeListTreeLineStyle::Dotted);
  EXPECT_EQ(t->ScrollBars(), ssBoth);
  EXPECT_EQ(t->PaintStyle(), TdxTreeListPaintStyle::Standard);
  EXPECT_EQ(t->LookAndFeel(), TdxTreeListLook::Standard);
  EXPECT_EQ(t->BorderStyle(), bsSingle);
  EXPECT_EQ(t->FocusedColumn(), -1);
  EXPECT_EQ(t->DefaultRowHeight(), 18) << "before the first metrics pass";
  EXPECT_EQ(t->HeaderRowHeight(), 18);
  EXPECT_EQ(t->GridLineWidth(), 1);
  EXPECT_EQ(t->PreviewLines(), 2);
  EXPECT_EQ(t->MaxRowLineCount(), -1);
  EXPECT_EQ(t->DragExpandDelay(), 500);
}

// Each case needs the exception type, the exact text with the offending value in it, and, for two
// settings, proof that the old value survived.
TEST(CustomTreeList, SettingsRefuseBadValues) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  struct TCase {
    const char* name;
    std::function<void()> set;
    const char* message;
  };
  // The last message prints the style as its ordinal: bsNone is 0, bsSingle 1, bsSizeable 2 and
  // bsDialog 3.
  const TCase cases[] = {
      {"grid line width", [&] { t->SetGridLineWidth(0); }, "GridLineWidth of '' must be at least 1, not 0"},
      {"preview lines", [&] { t->SetPreviewLines(-2); }, "PreviewLines of '' must be -1 (all) or more, not -2"},
      {"line limit", [&] { t->SetMaxRowLineCount(-3); }, "MaxRowLineCount of '' must be -1 (unlimited) or more, not -3"},
      {"drag expand delay", [&] { t->SetDragExpandDelay(-1); }, "DragExpandDelay of '' cannot be negative: -1"},
      {"border", [&] { t->SetBorderStyle(bsDialog); }, "BorderStyle of '': only bsNone and bsSingle are allowed, not 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.set();
      // Reached only when the setter returns normally. An exception of another type is not caught
      // below and ends the test before the remaining cases run.
      ADD_FAILURE() << "no exception";
    } catch (const EInvaliddxTreeListOperation& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // The refused 0 and -2 must not have been stored, so the constructed 1 and 2 are still there.
  EXPECT_EQ(t->GridLineWidth(), 1);
  EXPECT_EQ(t->PreviewLines(), 2);
}

TEST(CustomTreeList, AnswersTheEditorContainer) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  TFakeInput input;
  EXPECT_TRUE(t->CanEditAcceptChar(L'x'));
  EXPECT_FALSE(t->IsFocusRectHidden());
  EXPECT_FALSE(t->WantEditDblClick());
  EXPECT_FALSE(t->CanShowEditButtons());
  EXPECT_FALSE(t->WantEditTabs());
  EXPECT_EQ(t->GetEditPopupBorder(xbsSingle), pbFrame3D);
  // The new flags are added to the current set, so options that were already on stay on for the
  // second round of answers.
  t->SetOptions(t->Options() + TdxTreeListOptions{tloHideFocusRect, tloEditOnClick, tloTabs});
  t->SetOptionsEx(t->OptionsEx() + TdxTreeListOptionsEx{tlxImmediateEditor});
  t->SetLookAndFeel(TdxTreeListLook::Flat);
  EXPECT_TRUE(t->IsFocusRectHidden());
  EXPECT_TRUE(t->WantEditDblClick());
  EXPECT_TRUE(t->CanShowEditButtons());
  EXPECT_TRUE(t->ImmediateEditor(0, 0, true, 0));
  EXPECT_TRUE(t->WantEditTabs());
  input.Hold(VK_CONTROL);
  EXPECT_FALSE(t->WantEditTabs()) << "Ctrl gives the tab back to the control";
  // The argument is the same as in the first round, yet the answer changes from pbFrame3D to
  // pbSingle once the look is Flat.
  EXPECT_EQ(t->GetEditPopupBorder(xbsSingle), pbSingle);
}

TEST(CustomTreeList, BaseAnswersOfTheModel) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  // The widths 100 and 14 add up to 114. One column has room for the 15-pixel drop-down zone and
  // the other falls below the 16-pixel limit.
  t->SetLayout({{{100, 14}}}, 114);
  // A minimum of 5 lies below 14, so it gives no reason to widen the narrow column.
  t->Columns[1].MinWidth = 5;
  EXPECT_EQ(t->GetIndicatorWidth(), 12);
  EXPECT_EQ(t->GetHeaderDropDownState(0), 0) << "without header drop-downs";
  int kind = 0;
  auto d = t->CalcDrawInfo();
  const TRect first = d->FindHeader(0)->Rect;
  EXPECT_TRUE(t->HeaderDropDownHit(first.Right - 5, first.Top + 5, 0, kind));
  EXPECT_EQ(kind, 2) << "the 15 rightmost pixels";
  // The previous hit left 2 here; without the reset that value could be mistaken for the result of
  // the next call.
  kind = 0;
  t->HeaderDropDownHit(first.Right - 20, first.Top + 5, 0, kind);
  EXPECT_EQ(kind, 0);
  const TRect narrow = d->FindHeader(1)->Rect;
  t->HeaderDropDownHit(narrow.Right - 5, narrow.Top + 5, 1, kind);
  EXPECT_EQ(kind, 0) << "a cell under 16 pixels has no drop-down zone";
  EXPECT_EQ(t->GetColumnDisplayWidth(0), 100);
  EXPECT_TRUE(t->IsFirstRowFocused()) << "no nodes";
  auto* a = t->AddNode(nullptr, {"a"});
  auto* b = t->AddNode(nullptr, {"b"});
  // No call has set the focus yet, so the first node added must have received it by itself.
  EXPECT_TRUE(t->IsFirstRowFocused());
  t->SetFocusedNode(b);
  EXPECT_TRUE(t->IsLastRowFocused());
  (void)a;
}

TEST(CustomTreeList, FocusEventsFireOnceAndOnlyOnChange) {
  TTreeListFixture f;
  TModelTreeList* t = f.Tree;
  auto* a = t->AddNode(nullptr, {"a"});
  auto* b = t->AddNode(nullptr, {"b"});
  std::vector<std::string> seen;
  // The handler is attached after both nodes exist, so focus changes made while adding them are
  // not recorded. It reads the text of the old and the new node, so both must be present when it
  // runs.
  t->OnChangeNode = [&](TObject*, TdxTreeListNode* o, TdxTreeListNode* n) {
    seen.push_back(TModelTreeList::Model(o)->Texts[0] + ">" + TModelTreeList::Model(n)->Texts[0]);
  };
  t->SetFocusedNode(b);
  // Focusing the same node again must add nothing: the count of 2 below is one entry for a to b
  // and one for b to a.
  t->SetFocusedNode(b);
  t->BeginUpdate();
  t->SetFocusedNode(a);
  EXPECT_EQ(seen.size(), 2u) << "the event fires at once inside an update";
  t->EndUpdate();
  // Checked again after EndUpdate, which must not repeat the event already fired inside the
  // update.
  EXPECT_EQ(seen, (std::vector<std::string>{"a>b", "b>a"}));
  // The handler refers to the local vector, which is destroyed before the fixture because it was
  // declared later. Clearing it keeps teardown from calling into a dead vector.
  t->OnChangeNode = nullptr;
  TTreeListFixture other;
  auto* stranger = other.Tree->AddNode(nullptr, {"x"});
  // A node of another tree is refused with an exception rather than ignored.
  EXPECT_THROW(t->SetFocusedNode(stranger), EInvaliddxTreeListOperation);
}

} // namespace
