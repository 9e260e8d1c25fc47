// Drop-down editor settings.
#include "editors/dropdown/dropdownproperties.h"

#include <algorithm>

#include "editors/dropdown/dropdownedit.h"
#include "editors/dropdown/editpopupwindow.h"
#include "platform/graphics/bitmap.h"
#include "editors/namespace.h"

namespace tarnel::editors {

// Holds the drop-down settings and keeps the button that carries the glyph in step with its glyph.
// Setters that touch the glyph or the popup's alignment and frame report through Changed, which
// settles the button's kind before the base class passes the change on. The size setters store
// without reporting and keep two rules: the height is at least its minimum, and the width is
// either 0 or at least its minimum. Assign relies on the same setters, so copied values obey these
// rules as well.
IMPLEMENT_CLASS(TcxCustomDropDownEditProperties)

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* owner)
    : TcxCustomMaskEditProperties(owner) {
  Buttons()->Add()->SetKind(bkDown);
  // A virtual call in a constructor reaches this class's own version, so the index is 0, the
  // button just added. A descendant that overrides GetDropDownButtonIndex has to set its glyph
  // button itself.
  FGlyphButtonIndex = GetDropDownButtonIndex();
}

TcxCustomDropDownEditProperties::~TcxCustomDropDownEditProperties() = default;

// A source of another class gets only the base class's treatment.
void TcxCustomDropDownEditProperties::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxCustomDropDownEditProperties*>(source);
  if (!other) {
    TcxCustomMaskEditProperties::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomMaskEditProperties::Assign(source);
    // The index goes before the glyph because SetButtonGlyph writes to whichever button the index
    // names.
    SetGlyphButtonIndex(other->FGlyphButtonIndex);
    // Asking IsButtonGlyphStored first keeps this read from making an empty bitmap in the source.
    SetButtonGlyph(other->IsButtonGlyphStored() ? other->ButtonGlyph() : nullptr);
    SetImmediateDropDown(other->FImmediateDropDown);
    SetImmediatePopup(other->FImmediatePopup);
    SetPopupAlignment(other->FPopupAlignment);
    SetPopupAutoSize(other->FPopupAutoSize);
    SetPopupClientEdge(other->FPopupClientEdge);
    // The minimums first: the sizes are raised to them.
    SetPopupMinHeight(other->FPopupMinHeight);
    SetPopupMinWidth(other->FPopupMinWidth);
    SetPopupHeight(other->FPopupHeight);
    SetPopupWidth(other->FPopupWidth);
    SetPopupSizeable(other->FPopupSizeable);
    SetPopupSysPanelStyle(other->FPopupSysPanelStyle);
    OnCloseQuery = other->OnCloseQuery;
    OnCloseUp = other->OnCloseUp;
    OnInitPopup = other->OnInitPopup;
    OnPopup = other->OnPopup;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Changing a button's kind can lead back here, so FChanging drops nested calls. It is cleared on
// an exception too; left set, it would silence every later change.
void TcxCustomDropDownEditProperties::Changed() {
  if (FChanging) return;
  FChanging = true;
  try {
    if (FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Buttons()->Count()) {
      TcxEditButton* button = Buttons()->Items(FGlyphButtonIndex);
      bool hasGlyph = button->HasGlyph() && !button->Glyph()->Empty();
      // Only bkGlyph is turned back into an arrow. A button without a glyph that has some other
      // kind keeps it.
      if (hasGlyph && button->Kind() != bkGlyph)
        button->SetKind(bkGlyph);
      else if (!hasGlyph && button->Kind() == bkGlyph)
        button->SetKind(bkDown);
    }
    TcxCustomMaskEditProperties::Changed();
  } catch (...) {
    FChanging = false;
    throw;
  }
  FChanging = false;
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() const {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->Items(FGlyphButtonIndex)->Glyph();
}

bool TcxCustomDropDownEditProperties::IsButtonGlyphStored() const {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return false;
  TcxEditButton* button = Buttons()->Items(FGlyphButtonIndex);
  return button->HasGlyph() && !button->Glyph()->Empty();
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  Buttons()->Items(FGlyphButtonIndex)->SetGlyph(value);
  Changed();
}

// With two buttons and the glyph on button 0, passing 1 gives button 1 the glyph and bkGlyph, and
// button 0 becomes an arrow. An index that names no button is still stored, and the old button
// still loses its glyph.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(int value) {
  if (value == FGlyphButtonIndex) return;
  BeginUpdate();
  try {
    bool valid = FGlyphButtonIndex >= 0 && FGlyphButtonIndex < Buttons()->Count();
    if (valid) {
      TcxEditButton* old = Buttons()->Items(FGlyphButtonIndex);
      if (value >= 0 && value < Buttons()->Count() && old->HasGlyph()) {
        TcxEditButton* target = Buttons()->Items(value);
        // The bitmap belongs to the old button, so it is handed over before that button is
        // cleared.
        target->SetGlyph(old->Glyph());
        target->SetKind(bkGlyph);
      }
      old->SetGlyph(nullptr);
      if (old->Kind() == bkGlyph) old->SetKind(bkDown);
    }
    FGlyphButtonIndex = value;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment value) {
  if (value == FPopupAlignment) return;
  FPopupAlignment = value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool value) {
  if (value == FPopupClientEdge) return;
  FPopupClientEdge = value;
  Changed();
}

// Unlike the width, 0 has no special meaning here: with a minimum of 100, both 0 and 40 become
// 100.
void TcxCustomDropDownEditProperties::SetPopupHeight(int value) { FPopupHeight = std::max(value, FPopupMinHeight); }

void TcxCustomDropDownEditProperties::SetPopupWidth(int value) {
  if (value < 0) value = 0;
  // With a minimum of 80, 50 becomes 80 while 0 and -5 end as 0.
  FPopupWidth = value == 0 ? 0 : std::max(value, FPopupMinWidth);
}

// Raising is one-way: a height of 40 lifted to 100 by a minimum of 100 stays 100 when the minimum
// returns to 0.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(int value) {
  FPopupMinHeight = std::max(value, 0);
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(int value) {
  FPopupMinWidth = std::max(value, 0);
  SetPopupWidth(FPopupWidth);
}

void TcxCustomDropDownEditProperties::SetPopupSizeable(bool value) {
  if (value == FPopupSizeable) return;
  FPopupSizeable = value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool value) {
  if (value == FPopupSysPanelStyle) return;
  FPopupSysPanelStyle = value;
  Changed();
}

TClass TcxCustomDropDownEditProperties::GetPopupWindowClass() const {
  return &TcxCustomEditPopupWindow::StaticClass();
}

TClass TcxCustomDropDownEditProperties::GetEditClass() const { return &TcxCustomDropDownEdit::StaticClass(); }

TClass TcxCustomDropDownEditProperties::GetViewDataClass() const {
  return &TcxCustomDropDownEditViewData::StaticClass();
}

}  // namespace tarnel::editors
