// A framed edit with one or two small buttons at its right edge: stock
// kinds (lookup, drop-down, calendar, ...) or custom glyphs, keyboard
// shortcuts for each, and an option to refuse typing.
#pragma once

#include "controls/framed/controlbutton.h"
#include "controls/framed/framededit.h"
#include "platform/classes/shortcuts.h"

namespace tarnel::controls {

// Declares the button kinds, the window that holds the two buttons, and the edit classes built on
// it. TRzCustomButtonEdit addresses its buttons by index, and the named accessors forward to the
// indexed methods, to the button or to a field, so that side effects such as a new layout are
// written once for both buttons. Visibility, width, glyph and hint are kept by the buttons
// themselves, while kinds, shortcuts and flags are fields of the edit. TRzButtonEdit adds no
// behaviour; it is the class whose properties are published.
enum class TButtonKind : uint8_t { bkCustom, bkLookup, bkDropDown, bkCalendar, bkAccept, bkReject, bkFolder, bkFind, bkSearch };
DECLARE_ENUM_INFO(TButtonKind)

// The stock two-glyph bitmap of a kind (shared; nullptr for bkCustom).
TBitmap* ButtonEditGlyph(TButtonKind kind);
void FreeButtonEditGlyphs();

// The windowed holder of the edit's two buttons.
class TRzButtonPair : public TWinControl {
  DECLARE_CLASS(TRzButtonPair, TWinControl)
public:
  explicit TRzButtonPair(TComponent* owner);
  ~TRzButtonPair() override;
  TRzControlButton* AltButton() const { return FAltButton; }
  TRzControlButton* MainButton() const { return FMainButton; }
  TWinControl* FocusControl() const { return FFocusControl; }
  // Only remembers the control, without owning it; the pair uses it at the next left press on a
  // button.
  void SetFocusControl(TWinControl* value) { FFocusControl = value; }
  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool value);
  void SetPairEnabled(bool value);
  void SetPairColor(TColor value);
  virtual void AlignButtons();
  void SetBounds(int left, int top, int width, int height) override;

  // For both events the sender is the pair, not the button that was clicked.
  TNotifyEvent OnAltBtnClick;
  TNotifyEvent OnMainBtnClick;

protected:
  virtual TRzControlButton* CreateButton();
  virtual void ButtonClick(TRzControlButton* button);
  virtual void ButtonMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

private:
  TWinControl* FFocusControl = nullptr;
  bool FFlat = false;
  // Both are null until the constructor has created them; the pair is their owner and parent.
  TRzControlButton* FAltButton = nullptr;
  TRzControlButton* FMainButton = nullptr;
};

// The pair lies inside the edit's own window, so PositionButtons has to run after a change to the
// edit's size or to a button's width or visibility. The setters here and WM_SIZE see to that; code
// that changes a button through GetButton or Buttons must call it itself.
class TRzCustomButtonEdit : public TRzCustomEdit {
  DECLARE_CLASS(TRzCustomButtonEdit, TRzCustomEdit)
public:
  explicit TRzCustomButtonEdit(TComponent* owner);
  ~TRzCustomButtonEdit() override;
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;

  TRzButtonPair* Buttons() const { return FButtons; }
  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  void SetAllowKeyEdit(bool value) { FAllowKeyEdit = value; }
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  // Shows only when UpdateFlatButtons next runs, for instance at a hover or focus change; nothing
  // is repainted here.
  void SetFlatButtonColor(TColor value) { FFlatButtonColor = value; }

  // Index 1: the alternate button, 2: the main button.
  TRzControlButton* GetButton(int index) const;
  // An index other than 1 means the main button, here as in GetButton.
  TButtonKind ButtonKindOf(int index) const { return index == 1 ? FAltKind : FMainKind; }
  void SetButtonKindOf(int index, TButtonKind kind);
  TShortCut ShortCutOf(int index) const { return index == 1 ? FAltShortCut : FMainShortCut; }
  void SetShortCutOf(int index, TShortCut value) { (index == 1 ? FAltShortCut : FMainShortCut) = value; }
  bool ButtonVisibleOf(int index) const;
  void SetButtonVisibleOf(int index, bool value);
  int ButtonWidthOf(int index) const;
  void SetButtonWidthOf(int index, int value);
  void SetButtonGlyphOf(int index, TBitmap* glyph);

  // Published pairs.
  TBitmap* AltBtnGlyph() const { return GetButton(1)->Glyph(); }
  void SetAltBtnGlyph(TBitmap* v) { SetButtonGlyphOf(1, v); }
  TBitmap* ButtonGlyph() const { return GetButton(2)->Glyph(); }
  void SetButtonGlyph(TBitmap* v) { SetButtonGlyphOf(2, v); }
  int AltBtnNumGlyphs() const { return GetButton(1)->NumGlyphs(); }
  void SetAltBtnNumGlyphs(int v) { GetButton(1)->SetNumGlyphs(v); }
  int ButtonNumGlyphs() const { return GetButton(2)->NumGlyphs(); }
  void SetButtonNumGlyphs(int v) { GetButton(2)->SetNumGlyphs(v); }
  std::string AltBtnHint() const { return GetButton(1)->Hint(); }
  void SetAltBtnHint(const std::string& v) { GetButton(1)->SetHint(v); }
  std::string ButtonHint() const { return GetButton(2)->Hint(); }
  void SetButtonHint(const std::string& v) { GetButton(2)->SetHint(v); }
  TButtonKind AltBtnKind() const { return FAltKind; }
  void SetAltBtnKind(TButtonKind v) { SetButtonKindOf(1, v); }
  TButtonKind ButtonKind() const { return FMainKind; }
  void SetButtonKind(TButtonKind v) { SetButtonKindOf(2, v); }
  TShortCut AltBtnShortCut() const { return FAltShortCut; }
  void SetAltBtnShortCut(TShortCut v) { FAltShortCut = v; }
  TShortCut ButtonShortCut() const { return FMainShortCut; }
  void SetButtonShortCut(TShortCut v) { FMainShortCut = v; }
  bool AltBtnVisible() const { return ButtonVisibleOf(1); }
  void SetAltBtnVisible(bool v) { SetButtonVisibleOf(1, v); }
  bool ButtonVisible() const { return ButtonVisibleOf(2); }
  void SetButtonVisible(bool v) { SetButtonVisibleOf(2, v); }
  int AltBtnWidth() const { return ButtonWidthOf(1); }
  void SetAltBtnWidth(int v) { SetButtonWidthOf(1, v); }
  int ButtonWidth() const { return ButtonWidthOf(2); }
  void SetButtonWidth(int v) { SetButtonWidthOf(2, v); }
  // A stock glyph need not be stored, since Loaded gets it again from the kind.
  bool AltGlyphStored() const { return FAltKind == TButtonKind::bkCustom; }
  bool MainGlyphStored() const { return FMainKind == TButtonKind::bkCustom; }

  virtual void PositionButtons();
  virtual void UpdateMargins();
  TRect EditArea() override;

  TNotifyEvent OnAltBtnClick;
  TNotifyEvent OnButtonClick;
  void WndProc(TMessage& m) override;

protected:
  void CreateWnd() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void RefreshFrameState(bool viaMouse, bool value) override;
  virtual void DoAltBtnClick();
  virtual void DoButtonClick();

private:
  // Sum of the visible buttons' widths: 34 for two of 17, 0 when neither shows.
  int PairWidth() const;
  void UpdateFlatButtons();

  // Created with the edit as owner, which frees it; hence the defaulted destructor.
  TRzButtonPair* FButtons;
  TColor FFlatButtonColor = clBtnFace;
  // False refuses typing, Delete, cut and paste, while the button shortcuts go on working.
  bool FAllowKeyEdit = true;
  // The starting kinds match the glyphs set in the constructor and the published defaults; change
  // them together.
  TButtonKind FAltKind = TButtonKind::bkLookup;
  TButtonKind FMainKind = TButtonKind::bkLookup;
  // Set by KeyDown when a shortcut has clicked a button, so that KeyPress swallows the character
  // of the same key.
  bool FKeyHandled = false;
  TShortCut FAltShortCut = 0;
  TShortCut FMainShortCut = 115;  // F4
  bool FFlatButtons = false;
};

class TRzButtonEdit : public TRzCustomButtonEdit {
  DECLARE_CLASS(TRzButtonEdit, TRzCustomButtonEdit)
public:
  explicit TRzButtonEdit(TComponent* owner) : TRzCustomButtonEdit(owner) {}
};

}  // namespace tarnel::controls
