// The customizing window, its name dialog and the command list painters.
#include "bars/barcustomizingform.h"

#include <algorithm>

#include "bars/bar.h"
#include "bars/barcontrol.h"
#include "bars/barcustomizing.h"
#include "bars/bardrawing.h"
#include "bars/baritem.h"
#include "bars/baritemlinks.h"
#include "bars/barmanager.h"
#include "bars/itemcontrolpainter.h"
#include "bars/statusbaroffice11.h"
#include "platform/controls/application.h"
#include "platform/controls/buttons.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/notebook.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

namespace {
std::string StripAmpersands(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

bool HasImage(const TdxBarItem* item) {
  if (!item->Glyph()->Empty()) return true;
  TCustomImageList* images = item->GetImages();
  return images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count();
}

bool IsDropDownButton(const TdxBarItem* item) {
  auto* button = dynamic_cast<const TdxBarButton*>(item);
  return button && button->ButtonStyle() == bsDropDown;
}

// The glyph of a command centred in `cell`.
void DrawCommandGlyph(TCanvas* canvas, const TRect& cell, TdxBarItem* item) {
  if (!item->Glyph()->Empty()) {
    TBitmap* glyph = item->Glyph();
    canvas->Draw(cell.Left + (cell.Width() - glyph->Width()) / 2, cell.Top + (cell.Height() - glyph->Height()) / 2,
                 glyph);
    return;
  }
  TCustomImageList* images = item->GetImages();
  if (!images) return;
  images->Draw(canvas, cell.Left + (cell.Width() - images->Width()) / 2,
               cell.Top + (cell.Height() - images->Height()) / 2, item->ImageIndex());
}

void DrawCaption(TCanvas* canvas, TRect r, const std::string& caption) {
  std::wstring text = Utf8ToWide(caption);
  canvas->Brush()->SetStyle(bsClear);
  DrawTextW(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), reinterpret_cast<RECT*>(&r),
            DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
  canvas->Brush()->SetStyle(bsSolid);
}

void Fill(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

void Edge(TCanvas* canvas, TRect r, UINT edge, UINT flags) {
  DrawEdge(canvas->Handle(), reinterpret_cast<RECT*>(&r), edge, flags);
}
} // namespace

// --- Painters ----------------------------------------------------------------------------

void TdxBarCustomizingFormPainter::DrawArrow(TCanvas* canvas, int x, int y) const {
  TColor color = canvas->Font()->Color();
  canvas->Pen()->SetColor(color);
  canvas->Brush()->SetColor(color);
  canvas->Polygon({{x, y}, {x, y + 6}, {x + 3, y + 3}});
}

TColor TdxBarCustomizingFormPainter::GetItemColor(bool selected, const TdxBarItem*) const {
  return selected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizingFormPainter::GetTextColor(bool selected) const { return selected ? clHighlightText : clBtnText; }

void TdxBarCustomizingFormPainter::DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected,
                                                  const std::string& caption, TdxBarItem* item) const {
  bool glyph = HasImage(item);
  TRect column{r.Left, r.Top, r.Left + 23, r.Bottom};
  TColor columnColor = GetItemColor(selected && !glyph, item);
  Fill(canvas, column, columnColor);
  canvas->Pen()->SetColor(columnColor);
  canvas->MoveTo(column.Right, r.Top);
  canvas->LineTo(column.Right, r.Bottom);
  if (glyph) {
    if (selected) Edge(canvas, column, BDR_RAISEDINNER, BF_RECT);
    DrawCommandGlyph(canvas, column, item);
  }
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect text = r;
  if (IsDropDownButton(item)) text.Right -= 13;
  text.Left = r.Left + 24;
  Fill(canvas, text, GetItemColor(selected, item));
  text.Left += 2;
  DrawCaption(canvas, text, caption);
  if (IsDropDownButton(item)) {
    TRect arrow{text.Right, r.Top, r.Right, r.Bottom};
    if (selected) {
      Edge(canvas, arrow, BDR_RAISEDINNER, BF_RECT);
      arrow = TRect{arrow.Left + 1, arrow.Top + 1, arrow.Right - 1, arrow.Bottom - 1};
    } else {
      Edge(canvas, TRect{arrow.Left - 1, arrow.Top, arrow.Right, arrow.Bottom}, EDGE_ETCHED, BF_LEFT);
      arrow.Left += 2;
    }
    Fill(canvas, arrow, GetItemColor(false, item));
    canvas->Font()->SetColor(GetTextColor(false));
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  }
}

void TdxBarCustomizingFormPainter::DrawEditItem(TCanvas* canvas, const TRect& r, bool selected,
                                                const std::string& caption, TdxBarItem* item) const {
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect c{r.Left, r.Top, r.Left + canvas->TextWidth(caption) + 3, r.Bottom};
  Fill(canvas, c, GetItemColor(selected, item));
  DrawCaption(canvas, TRect{c.Left + 2, c.Top, c.Right, c.Bottom}, caption);
  Fill(canvas, TRect{c.Right, r.Top, c.Right + 4, r.Bottom}, GetItemColor(false, item));
  TRect e{c.Right + 4, r.Top, r.Right, r.Bottom};
  if (selected) Edge(canvas, e, BDR_SUNKENOUTER, BF_RECT);
  else canvas->FrameRect(e);
  e = TRect{e.Left + 2, e.Top + 2, e.Right - 2, e.Bottom - 2};
  Fill(canvas, e, clWindow);
}

void TdxBarCustomizingFormStandardPainter::DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem*) const {
  canvas->DrawFocusRect(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
}

TColor TdxBarCustomizingFormFlatPainter::GetItemColor(bool selected, const TdxBarItem*) const {
  return selected ? TdxBarItemControlFlatPainterMeta::HotColor() : clWindow;
}

TColor TdxBarCustomizingFormFlatPainter::GetTextColor(bool) const { return clBtnText; }

void TdxBarCustomizingFormFlatPainter::FillGlyphColumn(TCanvas* canvas, const TRect& column) const {
  Fill(canvas, column, clBtnFace);
}

void TdxBarCustomizingFormFlatPainter::FrameSelected(TCanvas* canvas, const TRect& r) const {
  dxBarFrameHighlight(canvas->Handle(), r);
}

void TdxBarCustomizingFormFlatPainter::DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected,
                                                      const std::string& caption, TdxBarItem* item) const {
  TRect column{r.Left, r.Top, r.Left + r.Height(), r.Bottom};
  if (selected) {
    Fill(canvas, r, GetItemColor(true, item));
  } else {
    Fill(canvas, TRect{column.Right, r.Top, r.Right, r.Bottom}, GetItemColor(false, item));
    FillGlyphColumn(canvas, column);
  }
  if (HasImage(item)) DrawCommandGlyph(canvas, column, item);
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect text{column.Right + 10, r.Top, r.Right, r.Bottom};
  if (IsDropDownButton(item)) text.Right -= 13;
  DrawCaption(canvas, text, caption);
  if (IsDropDownButton(item)) {
    TRect arrow{text.Right, r.Top, r.Right, r.Bottom};
    if (selected) FrameSelected(canvas, arrow);
    else {
      canvas->Brush()->SetColor(clBtnShadow);
      canvas->FrameRect(arrow);
    }
    Fill(canvas, TRect{arrow.Left + 1, arrow.Top + 1, arrow.Right - 1, arrow.Bottom - 1}, GetItemColor(selected, item));
    canvas->Font()->SetColor(GetTextColor(false));
    DrawArrow(canvas, r.Right - 9, r.Top + 7);
  }
  if (selected) FrameSelected(canvas, r);
}

void TdxBarCustomizingFormFlatPainter::DrawEditItem(TCanvas* canvas, const TRect& r, bool selected,
                                                    const std::string& caption, TdxBarItem* item) const {
  canvas->Font()->SetColor(GetTextColor(selected));
  TRect c{r.Left, r.Top, r.Left + canvas->TextWidth(caption) + 11, r.Bottom};
  Fill(canvas, c, GetItemColor(selected, item));
  if (selected) FrameSelected(canvas, TRect{c.Left, c.Top, c.Right + 1, c.Bottom});
  DrawCaption(canvas, TRect{c.Left + 5, c.Top, c.Right, c.Bottom}, caption);
  TRect e{c.Right, r.Top, r.Right, r.Bottom};
  if (selected) FrameSelected(canvas, e);
  else {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(e);
  }
  Fill(canvas, TRect{e.Left + 1, e.Top + 1, e.Right - 1, e.Bottom - 1}, clWindow);
}

TColor TdxBarCustomizingFormOffice11Painter::GetItemColor(bool selected, const TdxBarItem*) const {
  return selected ? dxOffice11HotColor : dxOffice11MenuColor;
}

TColor TdxBarCustomizingFormOffice11Painter::GetTextColor(bool) const { return dxOffice11TextColor; }

void TdxBarCustomizingFormOffice11Painter::FillGlyphColumn(TCanvas* canvas, const TRect& column) const {
  Fill(canvas, column, dxOffice11MenuIndentColor1);
}

void TdxBarCustomizingFormOffice11Painter::FrameSelected(TCanvas* canvas, const TRect& r) const {
  dxOffice11FrameSelectedRect(canvas->Handle(), r);
}

void TdxBarCustomizingFormXPPainter::DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const {
  bool edit = false;
  int left = item && HasImage(item) && !edit ? r.Left + 24 : r.Left;
  canvas->DrawFocusRect(TRect{left, r.Top, r.Right, r.Bottom});
}

TdxBarCustomizingFormPainterClass dxBarCustomizingFormPainterFor(const TdxBarManager* manager) {
  static const TdxBarCustomizingFormStandardPainter standard;
  static const TdxBarCustomizingFormFlatPainter flat;
  static const TdxBarCustomizingFormOffice11Painter office11;
  static const TdxBarCustomizingFormXPPainter xp;
  switch (manager ? manager->GetEffectiveStyle() : bmsStandard) {
  case bmsFlat:
    return &flat;
  case bmsOffice11:
    return &office11;
  case bmsXP:
    return &xp;
  default:
    return &standard;
  }
}

// --- The name dialog ---------------------------------------------------------------------

namespace {
std::function<void(const std::string&)>& NameErrorProc() {
  static std::function<void(const std::string&)> proc;
  return proc;
}
} // namespace

IMPLEMENT_PUBLISHED_CLASS(TdxBarNameEd) {
  p.Method("ENameChange", &TdxBarNameEd::ENameChange);
  p.Method("FormCloseQuery", &TdxBarNameEd::FormCloseQuery);
}

TdxBarNameEd::TdxBarNameEd(TComponent* owner) : TForm(owner) {}

TEdit* TdxBarNameEd::EName() const { return dynamic_cast<TEdit*>(FindComponent("EName")); }
TButton* TdxBarNameEd::BOK() const { return dynamic_cast<TButton*>(FindComponent("BOK")); }

void TdxBarNameEd::Setup(const std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager) {
  FKind = kind;
  FBar = bar;
  FManager = manager;
  static const char* const toolbar[] = {"Add Toolbar", "Rename Toolbar"};
  static const char* const category[] = {"Add Category", "Insert Category", "Rename Category"};
  SetCaption(kind == 0 ? toolbar[std::clamp(action, 0, 1)] : category[std::clamp(action, 0, 2)]);
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LName")))
    label->SetCaption(kind == 0 ? "&Toolbar name:" : "&Category name:");
  EName()->SetText(name);
  ENameChange(this);
  SetActiveControl(EName());
}

void TdxBarNameEd::ENameChange(TObject*) { BOK()->SetEnabled(!EName()->GetText().empty()); }

void TdxBarNameEd::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk || FKind != 0 || !FManager) return;
  std::string name = EName()->GetText();
  TdxBar* other = FManager->FindBarByCaption(name);
  if (other && other != FBar) {
    CanClose = false;
    std::string text = "A toolbar named '" + name + "' already exists. Type another name.";
    if (NameErrorProc()) {
      NameErrorProc()(text);
      return;
    }
    std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
    MessageBoxW(Handle(), wide.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  }
}

void TdxBarNameEd::SetErrorProc(std::function<void(const std::string& text)> proc) { NameErrorProc() = std::move(proc); }

namespace {
TdxBarNameEditorProc& NameEditorProc() {
  static TdxBarNameEditorProc proc;
  return proc;
}
} // namespace

void dxBarSetNameEditorProc(TdxBarNameEditorProc proc) { NameEditorProc() = std::move(proc); }

bool dxBarShowNameEditor(std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager) {
  if (NameEditorProc()) return NameEditorProc()(name, kind, action, bar, manager);
  TdxBarNameEd* dialog = TCustomForm::Create<TdxBarNameEd>(nullptr);
  bool ok = false;
  try {
    if (TCustomForm* owner = dxBarGetCustomizingForm()) dialog->Font()->Assign(owner->Font());
    dialog->Setup(name, kind, action, bar, manager);
    ok = dialog->ShowModal() == mrOk;
    if (ok) name = dialog->EName()->GetText();
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  return ok;
}

// --- The customizing window --------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxBarCustomizingForm) {
  p.Method("FormClose", &TdxBarCustomizingForm::FormClose);
  p.Method("TabClick", &TdxBarCustomizingForm::TabClick);
  p.Method("BCloseClick", &TdxBarCustomizingForm::BCloseClick);
  p.Method("LToolbarsClick", &TdxBarCustomizingForm::LToolbarsClick);
  p.Method("LToolbarsDblClick", &TdxBarCustomizingForm::LToolbarsDblClick);
  p.Method("LToolbarsDrawItem", &TdxBarCustomizingForm::LToolbarsDrawItem);
  p.Method("LToolbarsKeyDown", &TdxBarCustomizingForm::LToolbarsKeyDown);
  p.Method("LToolbarsMouseDown", &TdxBarCustomizingForm::LToolbarsMouseDown);
  p.Method("BNewClick", &TdxBarCustomizingForm::BNewClick);
  p.Method("BRenameClick", &TdxBarCustomizingForm::BRenameClick);
  p.Method("BDeleteClick", &TdxBarCustomizingForm::BDeleteClick);
  p.Method("BResetClick", &TdxBarCustomizingForm::BResetClick);
  p.Method("LCategoriesClick", &TdxBarCustomizingForm::LCategoriesClick);
  p.Method("LCommandsClick", &TdxBarCustomizingForm::LCommandsClick);
  p.Method("LCommandsDrawItem", &TdxBarCustomizingForm::LCommandsDrawItem);
  p.Method("LCommandsMouseDown", &TdxBarCustomizingForm::LCommandsMouseDown);
  p.Method("OptionClick", &TdxBarCustomizingForm::OptionClick);
  p.Method("BResetUsageDataClick", &TdxBarCustomizingForm::BResetUsageDataClick);
}

namespace {
TdxBarCustomizingForm::TConfirmProc& ConfirmProc() {
  static TdxBarCustomizingForm::TConfirmProc proc;
  return proc;
}

bool Confirm(TCustomForm* form, const std::string& text) {
  if (ConfirmProc()) return ConfirmProc()(text);
  std::wstring wide = Utf8ToWide(text), title = Utf8ToWide(Application->Title());
  return MessageBoxW(form->Handle(), wide.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

} // namespace

TCustomForm* dxBarMakeCustomizingForm(TdxBarManager* manager) { return TdxBarCustomizingForm::CreateFor(manager); }

void TdxBarCustomizingForm::SetConfirmProc(TConfirmProc proc) { ConfirmProc() = std::move(proc); }

TdxBarCustomizingForm::TdxBarCustomizingForm(TComponent* owner) : TForm(owner) {}

TdxBarCustomizingForm::~TdxBarCustomizingForm() {
  dxBarCustomizingFormDestroyed(this);
  if (FBarManager && FBarManager->IsCustomizing()) FBarManager->SetCustomizingMode(false);
}

TdxBarCustomizingForm* TdxBarCustomizingForm::CreateFor(TdxBarManager* manager) {
  auto* form = TCustomForm::Create<TdxBarCustomizingForm>(nullptr);
  form->FBarManager = manager;
  form->Font()->SetName(manager->Font()->Name());
  form->Font()->SetCharset(manager->Font()->Charset());
  // Bars the owner form's resource makes keep their names.
  if (std::unique_ptr<TCustomForm> design{manager->ReadDesignTimeForm()}) {
    if (TdxBarManager* copy = TdxBarManager::ManagerOfForm(design.get()))
      for (int i = 0; i < copy->Bars()->Count(); ++i)
        if (TdxBar* bar = dxBarFindBarByName(manager, copy->Bars()->Items(i)->Name())) form->FDesignBars.push_back(bar);
  }
  form->ToolbarList()->SetItemHeight(form->Canvas()->TextHeight("0") + 2);
  form->RefreshToolbars();
  form->RefreshCommands();
  form->UpdateOptions();
  form->ShowPage(0);
  return form;
}

TListBox* TdxBarCustomizingForm::ToolbarList() const { return dynamic_cast<TListBox*>(FindComponent("LToolbars")); }
TListBox* TdxBarCustomizingForm::CategoryList() const { return dynamic_cast<TListBox*>(FindComponent("LCategories")); }
TListBox* TdxBarCustomizingForm::CommandList() const { return dynamic_cast<TListBox*>(FindComponent("LCommands")); }
TButton* TdxBarCustomizingForm::Button(const std::string& name) const {
  return dynamic_cast<TButton*>(FindComponent(name));
}
TCheckBox* TdxBarCustomizingForm::Option(const std::string& name) const {
  return dynamic_cast<TCheckBox*>(FindComponent(name));
}

TdxBar* TdxBarCustomizingForm::BarOfEntry(int index) const {
  TListBox* list = ToolbarList();
  if (index < 0 || index >= list->Items()->Count()) return nullptr;
  return static_cast<TdxBar*>(list->Items()->Objects(index));
}

TdxBarItem* TdxBarCustomizingForm::CommandOfEntry(int index) const {
  TListBox* list = CommandList();
  if (index < 0 || index >= list->Items()->Count()) return nullptr;
  return static_cast<TdxBarItem*>(list->Items()->Objects(index));
}

void TdxBarCustomizingForm::ShowPage(int index) {
  auto* book = dynamic_cast<TNotebook*>(FindComponent("Notebook"));
  book->SetPageIndex(std::clamp(index, 0, book->PageCount() - 1));
  if (index == 0) UpdateBarButtons();
}

void TdxBarCustomizingForm::TabClick(TObject* Sender) {
  if (Sender == FindComponent("TabToolbars")) ShowPage(0);
  else if (Sender == FindComponent("TabCommands")) ShowPage(1);
  else ShowPage(2);
}

void TdxBarCustomizingForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TdxBarCustomizingForm::BCloseClick(TObject*) { Close(); }

// --- Tool bars ---

void TdxBarCustomizingForm::RefreshToolbars() {
  TListBox* list = ToolbarList();
  TdxBar* selected = BarOfEntry(list->ItemIndex());
  list->Items()->Clear();
  int firstVisible = -1;
  for (int i = 0; i < FBarManager->Bars()->Count(); ++i) {
    TdxBar* bar = FBarManager->Bars()->Items(i);
    if (bar->Hidden()) continue;
    int at = list->Items()->AddObject(bar->Caption(), bar);
    if (bar->Visible() && firstVisible < 0) firstVisible = at;
  }
  int keep = -1;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (BarOfEntry(i) == selected) keep = i;
  list->SetItemIndex(keep >= 0 ? keep : firstVisible);
  UpdateBarButtons();
}

void TdxBarCustomizingForm::UpdateBarButtons() {
  TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex());
  bool rename = bar && std::find(FDesignBars.begin(), FDesignBars.end(), bar) == FDesignBars.end();
  Button("BRename")->SetEnabled(rename);
  Button("BDelete")->SetEnabled(rename && bar->AllowClose() && !bar->IsMainMenu());
  Button("BReset")->SetVisible(FBarManager->CanReset());
  Button("BReset")->SetEnabled(bar && bar->AllowReset());
}

void TdxBarCustomizingForm::ToggleBar(int index) {
  TdxBar* bar = BarOfEntry(index);
  if (!bar) return;
  if (!bar->AllowClose() || bar->IsMainMenu()) {
    MessageBeep(0);
    return;
  }
  bar->SetVisible(!bar->Visible());
  ToolbarList()->Invalidate();
}

void TdxBarCustomizingForm::LToolbarsClick(TObject*) { UpdateBarButtons(); }

void TdxBarCustomizingForm::LToolbarsDblClick(TObject*) { ToggleBar(ToolbarList()->ItemIndex()); }

void TdxBarCustomizingForm::LToolbarsKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_SPACE) {
    ToggleBar(ToolbarList()->ItemIndex());
    Key = 0;
  }
}

void TdxBarCustomizingForm::LToolbarsMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  TListBox* list = ToolbarList();
  int index = list->ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  TRect r = list->ItemRect(index);
  if (X < r.Left + r.Height()) ToggleBar(index);
}

void TdxBarCustomizingForm::LToolbarsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TListBox* list = ToolbarList();
  TCanvas* canvas = list->Canvas();
  TdxBar* bar = BarOfEntry(Index);
  if (!bar) return;
  TRect box{Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Bottom};
  Fill(canvas, box, clWindow);
  TRect check{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (bar->Visible()) state |= DFCS_CHECKED;
  if (!bar->AllowClose() || bar->IsMainMenu()) state |= DFCS_INACTIVE;
  DrawFrameControl(canvas->Handle(), reinterpret_cast<RECT*>(&check), DFC_BUTTON, state);
  bool selected = State.Contains(odSelected);
  TRect text{box.Right + 2, Rect.Top, Rect.Right, Rect.Bottom};
  Fill(canvas, text, selected ? clHighlight : clWindow);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  DrawCaption(canvas, TRect{text.Left + 2, text.Top, text.Right, text.Bottom}, bar->Caption());
}

void TdxBarCustomizingForm::BNewClick(TObject*) {
  std::string name;
  for (int n = 1;; ++n) {
    name = "Custom " + std::to_string(n);
    if (!FBarManager->FindBarByCaption(name)) break;
  }
  if (!dxBarShowNameEditor(name, 0, 0, nullptr, FBarManager)) return;
  TdxBar* bar = FBarManager->Bars()->Add();
  bar->SetCaption(name);
  bar->SetName(name);
  // Floating beside the window: left of it, or right when there is no room.
  HMONITOR monitor = MonitorFromPoint(POINT{Left(), Top()}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  int left = Left() - 50;
  if (left < info.rcWork.left) left = Left() + Width() + 10;
  int top = Top() < info.rcWork.top ? info.rcWork.top + 10 : Top();
  bar->SetFloatLeft(left);
  bar->SetFloatTop(top);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  RefreshToolbars();
  for (int i = 0; i < ToolbarList()->Items()->Count(); ++i)
    if (BarOfEntry(i) == bar) ToolbarList()->SetItemIndex(i);
  UpdateBarButtons();
}

void TdxBarCustomizingForm::BRenameClick(TObject*) {
  TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex());
  if (!bar) return;
  std::string name = bar->Caption();
  if (!dxBarShowNameEditor(name, 0, 1, bar, FBarManager)) return;
  bar->SetCaption(name);
  RefreshToolbars();
}

void TdxBarCustomizingForm::BDeleteClick(TObject*) {
  TListBox* list = ToolbarList();
  int index = list->ItemIndex();
  TdxBar* bar = BarOfEntry(index);
  if (!bar || !Confirm(this, "Are you sure you want to delete the '" + list->Items()->Strings(index) + "' toolbar?"))
    return;
  list->Items()->Delete(index);
  list->SetItemIndex(std::min(index, list->Items()->Count() - 1));
  bar->SetIndex(FBarManager->Bars()->Count() - 1);
  delete bar;
  UpdateBarButtons();
}

void TdxBarCustomizingForm::BResetClick(TObject*) {
  TdxBar* bar = BarOfEntry(ToolbarList()->ItemIndex());
  if (!bar || !Confirm(this, "Are you sure you want to reset the changes made to the '" + bar->Caption() + "' toolbar?"))
    return;
  std::unique_ptr<TCustomForm> design{FBarManager->ReadDesignTimeForm()};
  TdxBarManager* copy = design ? TdxBarManager::ManagerOfForm(design.get()) : nullptr;
  TdxBar* original = copy ? dxBarFindBarByName(copy, bar->Name()) : nullptr;
  if (!original) return;
  bar->ItemLinks()->Clear();
  for (int i = 0; i < original->ItemLinks()->Count(); ++i) {
    TdxBarItemLink* link = original->ItemLinks()->Items(i);
    TdxBarItem* item = link->Item() ? FBarManager->FindItemByName(link->Item()->Name()) : nullptr;
    if (!item) continue;
    TdxBarItemLink* copyLink = bar->ItemLinks()->Add(item);
    copyLink->SetBeginGroup(link->BeginGroup());
    copyLink->SetVisible(link->Visible());
  }
}

// --- Commands ---

void TdxBarCustomizingForm::RefreshCommands() {
  TListBox* categories = CategoryList();
  categories->Items()->Clear();
  for (int n = 0;; ++n) {
    int category = FBarManager->GetCategoryByVisibleIndex(n);
    if (category < 0) break;
    categories->Items()->Add(FBarManager->Categories()->Strings(category));
  }
  if (categories->Items()->Count() > 0) categories->SetItemIndex(0);
  LCategoriesClick(categories);
  CommandList()->SetColor(FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
}

void TdxBarCustomizingForm::LCategoriesClick(TObject*) {
  TListBox* commands = CommandList();
  commands->Items()->Clear();
  int category = FBarManager->GetCategoryByVisibleIndex(CategoryList()->ItemIndex());
  std::vector<TdxBarItem*> items;
  if (category >= 0) FBarManager->CollectCategoryItems(category, items);
  for (TdxBarItem* item : items)
    if (item->Visible() != ivNever) commands->Items()->AddObject(item->Caption(), item);
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LabelDescription"))) label->SetCaption("");
}

void TdxBarCustomizingForm::LCommandsClick(TObject*) {
  FBarManager->SetSelectedItemControl(nullptr);
  TdxBarItem* item = CommandOfEntry(CommandList()->ItemIndex());
  if (auto* label = dynamic_cast<TLabel*>(FindComponent("LabelDescription")))
    label->SetCaption(item ? item->Description() : "");
}

void TdxBarCustomizingForm::LCommandsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TdxBarItem* item = CommandOfEntry(Index);
  if (!item) return;
  TCanvas* canvas = CommandList()->Canvas();
  TdxBarCustomizingFormPainterClass painter = dxBarCustomizingFormPainterFor(FBarManager);
  bool selected = State.Contains(odSelected);
  painter->DrawButtonItem(canvas, Rect, selected, StripAmpersands(item->Caption()), item);
  if (State.Contains(odFocused)) painter->DrawFocusRect(canvas, Rect, item);
}

void TdxBarCustomizingForm::LCommandsMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  TListBox* list = CommandList();
  int index = list->ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  list->SetItemIndex(index);
  LCommandsClick(list);
  TdxBarItem* item = CommandOfEntry(index);
  POINT screen{X, Y};
  ::ClientToScreen(list->Handle(), &screen);
  // The platform's drag detection: the press becomes a drag once the mouse
  // leaves the drag rectangle with the button down.
  if (item && DragDetect(list->Handle(), screen)) FBarManager->DragItem(item, nullptr);
}

// --- Options ---

void TdxBarCustomizingForm::UpdateOptions() {
  FUpdatingOptions = true;
  Option("CBMenusShowRecentItemsFirst")->SetChecked(FBarManager->MenusShowRecentItemsFirst());
  Option("CBShowFullMenusAfterDelay")->SetChecked(FBarManager->ShowFullMenusAfterDelay());
  Option("CBShowFullMenusAfterDelay")->SetEnabled(FBarManager->MenusShowRecentItemsFirst());
  Option("CBLargeIcons")->SetChecked(FBarManager->LargeIcons());
  Option("CBShowHint")->SetChecked(FBarManager->ShowHint());
  Option("CBShowShortCutInHint")->SetChecked(FBarManager->ShowShortCutInHint());
  Option("CBShowShortCutInHint")->SetEnabled(FBarManager->ShowHint());
  bool personal = FBarManager->GetEffectiveStyle() != bmsStandard;
  for (const char* name : {"CBMenusShowRecentItemsFirst", "CBShowFullMenusAfterDelay"})
    Option(name)->SetVisible(personal);
  Button("BResetUsageData")->SetVisible(personal);
  FUpdatingOptions = false;
}

void TdxBarCustomizingForm::OptionClick(TObject* Sender) {
  if (FUpdatingOptions) return;
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (!box) return;
  const std::string& name = box->Name();
  if (name == "CBMenusShowRecentItemsFirst") FBarManager->SetMenusShowRecentItemsFirst(box->Checked());
  else if (name == "CBShowFullMenusAfterDelay") FBarManager->SetShowFullMenusAfterDelay(box->Checked());
  else if (name == "CBLargeIcons") FBarManager->SetLargeIcons(box->Checked());
  else if (name == "CBShowHint") FBarManager->SetShowHint(box->Checked());
  else if (name == "CBShowShortCutInHint") FBarManager->SetShowShortCutInHint(box->Checked());
  UpdateOptions();
}

void TdxBarCustomizingForm::BResetUsageDataClick(TObject*) {
  if (Confirm(this, "This will delete the record of the commands you've used in this application and restore the "
                    "default set of visible commands to the menus and toolbars. It will not undo any explicit "
                    "customizations.   Are you sure you want to proceed?"))
    FBarManager->ResetUsageData();
}
