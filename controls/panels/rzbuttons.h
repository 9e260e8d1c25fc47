// Self-drawn push buttons: the common base with press tracking and styled
// captions, the push button with default/cancel roles, groups and four
// looks, and the bit button with a glyph and stock kinds.
#pragma once

#include <memory>

#include "controls/drawing/colorshading.h"
#include "platform/controls/forms.h"
#include "platform/controls/speedbutton.h"
#include "platform/controls/textlayout.h"
#include "platform/controls/wincontrol.h"

class TBitmap;
class TCustomImageList;
class TChangeLink;

namespace tarnel::controls {

enum TRzHotTrackColorType : uint8_t { htctComplement, htctActual };
// bkCustom stands for no stock kind. It is the value a new button starts with, it has no stock
// glyph, and Kind() also returns it when the button has drifted from its stored kind.
enum TBitBtnKind : uint8_t { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
DECLARE_ENUM_INFO(TRzHotTrackColorType)
DECLARE_ENUM_INFO(TBitBtnKind)

// The group message: WParam the group index, LParam the sending button.
constexpr uint32_t RZ_GROUPNOTIFY = 0x2421;

// The caption of a stock kind ("OK", "&Help", ...).
std::string BitBtnCaption(TBitBtnKind kind);
TModalResult BitBtnModalResult(TBitBtnKind kind);
// The stock glyph of a kind (shared; nullptr for bkCustom).
TBitmap* KindGlyph(TBitBtnKind kind);
// Frees the stock glyphs (shut-down).
void FreeKindGlyphs();

// Abstract because HandlePress is pure virtual: a descendant has to supply the reaction to a
// press. The appearance settings are private, so descendants read them through the getters, while
// the three press and hover flags are protected and can be used directly.
class TRzCustomButton : public TCustomControl {
  DECLARE_CLASS(TRzCustomButton, TCustomControl)
public:
  explicit TRzCustomButton(TComponent* owner);
  ~TRzCustomButton() override;

  TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
  virtual void SetAlignmentVertical(TAlignmentVertical v) { SetAndInvalidate(FAlignmentVertical, v); }
  TColor HotTrackColor() const { return FHotTrackColor; }
  // Only stores the colour and requests no repaint, unlike SetHighlightColor. A new value shows no
  // earlier than the next paint that happens for some other reason.
  void SetHotTrackColor(TColor v) { FHotTrackColor = v; }
  TRzHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
  void SetHotTrackColorType(TRzHotTrackColorType v) { FHotTrackColorType = v; }
  TColor HighlightColor() const { return FHighlightColor; }
  virtual void SetHighlightColor(TColor v) { SetAndInvalidate(FHighlightColor, v); }
  bool LightTextStyle() const { return FLightTextStyle; }
  virtual void SetLightTextStyle(bool v) { SetAndInvalidate(FLightTextStyle, v); }
  TTextStyle TextStyle() const { return FTextStyle; }
  virtual void SetTextStyle(TTextStyle v) { SetAndInvalidate(FTextStyle, v); }
  TColor TextHighlightColor() const { return FTextHighlightColor; }
  virtual void SetTextHighlightColor(TColor v) { SetAndInvalidate(FTextHighlightColor, v); }
  TColor TextShadowColor() const { return FTextShadowColor; }
  virtual void SetTextShadowColor(TColor v) { SetAndInvalidate(FTextShadowColor, v); }
  int TextShadowDepth() const { return FTextShadowDepth; }
  virtual void SetTextShadowDepth(int v) { SetAndInvalidate(FTextShadowDepth, v); }
  bool HotTrack() const { return FHotTrack; }
  virtual void SetHotTrack(bool v) { SetAndInvalidate(FHotTrack, v); }
  // The stored setting only. Themed() answers whether visual styles are really in force, so
  // drawing decisions belong to that method.
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool v) { SetAndInvalidate(FThemeAware, v); }
  bool ParentShowsThrough() const { return FParentShowsThrough; }
  virtual void SetParentShowsThrough(bool v) { SetAndInvalidate(FParentShowsThrough, v); }
  // A fixed value with no field behind it; the setter discards its argument, so assigning the
  // property changes nothing.
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}

  bool Hovered() const { return FHovered; }
  bool PressedLook() const { return FPressedLook; }
  bool Tracking() const { return FTracking; }
  // Visual styles are in force for this button.
  bool Themed() const;

  void WndProc(TMessage& m) override;

protected:
  // Empty here, so a descendant gets no invalidation from this hook until it overrides it, as
  // TRzButton does.
  virtual void InvalidateFace() {}
  // Repaint draws at once, whereas Invalidate only marks the control for a later paint. Override
  // this when a descendant can redraw less than the whole control.
  virtual void RepaintFace() { Repaint(); }
  // The whole client area by default; a descendant can narrow it by overriding.
  virtual TRect HotTrackArea() { return ClientRect(); }
  virtual void DrawStyledCaption(TCanvas* canvas, TRect rect, unsigned flags);
  virtual void HandlePress() = 0;
  virtual void MouseEntered();
  virtual void MouseLeft();
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Shared body of the plain setters. V is deduced from both arguments, so the field and the value
  // must have exactly the same type; passing a short for an int field does not compile.
  template <class V>
  void SetAndInvalidate(V& field, V value) {
    // An unchanged value costs no repaint. With FTextShadowDepth at its initial 2, setting 2
    // returns here, while setting 3 stores it and invalidates the control.
    if (field == value) return;
    field = value;
    Invalidate();
  }

  bool FPressedLook = false;
  bool FTracking = false;
  bool FHovered = false;

private:
  TAlignmentVertical FAlignmentVertical = avCenter;
  TColor FHotTrackColor = clHighlight;
  TRzHotTrackColorType FHotTrackColorType = htctComplement;
  TColor FHighlightColor = clHighlight;
  bool FLightTextStyle = false;
  TTextStyle FTextStyle = tsNormal;
  TColor FTextHighlightColor = clBtnHighlight;
  TColor FTextShadowColor = clBtnShadow;
  int FTextShadowDepth = 2;
  bool FHotTrack = false;
  bool FParentShowsThrough = false;
  bool FThemeAware = true;
};

// The second base gives a form one interface for the default and cancel roles, whatever the
// concrete button class. The role queries answer from FDefault and FCancel.
class TRzButton : public TRzCustomButton, public IButtonControl {
  DECLARE_CLASS(TRzButton, TRzCustomButton)
public:
  explicit TRzButton(TComponent* owner);
  ~TRzButton() override;
  void DefineProperties(TFiler& filer) override;

  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment v) { SetAndInvalidate(FAlignment, v); }
  bool Default() const { return FDefault; }
  virtual void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  virtual void SetAllowAllUp(bool value);
  bool Down() const { return FDown; }
  virtual void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  virtual void SetGroupIndex(int value);
  bool ShowDownPattern() const { return FShowDownPattern; }
  virtual void SetShowDownPattern(bool v) { SetAndInvalidate(FShowDownPattern, v); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  virtual void SetShowFocusRect(bool v) { SetAndInvalidate(FShowFocusRect, v); }
  bool DropDownOnEnter() const { return FDropDownOnEnter; }
  void SetDropDownOnEnter(bool v) { FDropDownOnEnter = v; }
  void SetHotTrack(bool value) override;
  // Reads a flag of its own, separate from FDefault, and has no public setter. Ask Default() for
  // the assigned role.
  bool ShowsDefault() const { return FShowsDefault; }
  bool ClickRunning() const { return FClickRunning; }

  void Click() override;
  bool IsDefaultButton() const override { return FDefault; }
  bool IsCancelButton() const override { return FCancel; }
  // Goes through the virtual Click, so a descendant that overrides Click changes this route as
  // well.
  void PerformClick() override { Click(); }

protected:
  void CreateWnd() override;
  void Paint() override;
  void InvalidateFace() override { Invalidate(); }
  void HandlePress() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  // CaptionArea and DrawCaption are separate hooks so that a descendant can change the caption's
  // place or its drawing without replacing Paint. TRzBitBtn overrides both.
  virtual TRect CaptionArea();
  virtual void DrawCaption();
  virtual void BuildDownPattern(TBitmap* bitmap);
  void NotifyGroup();

private:
  void CMDialogKey(TMessage& m);
  void CMDialogChar(TMessage& m);
  void CMFocusChanged(TMessage& m);
  void RZGroupNotify(TMessage& m);
  // r is passed by reference, so the caller's rectangle may come back changed; pass a copy if the
  // original bounds are still needed.
  void DrawBevelPair(TRect& r, TColor a, TColor b);

  TAlignment FAlignment = taCenter;
  bool FClickRunning = false;
  bool FDefault = false;
  bool FCancel = false;
  bool FShowsDefault = false;
  TModalResult FModalResult = 0;
  bool FKeyPressed = false;
  bool FAllowAllUp = false;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FShowDownPattern = true;
  bool FShowFocusRect = true;
  bool FDropDownOnEnter = true;
};

class TRzBitBtn : public TRzButton {
  DECLARE_CLASS(TRzBitBtn, TRzButton)
public:
  explicit TRzBitBtn(TComponent* owner);
  // Must be defined where TBitmap and TChangeLink are complete types. The unique_ptr members
  // delete them, and this header only forward-declares both.
  ~TRzBitBtn() override;
  void Notification(TComponent* component, TOperation operation) override;
  void ActionChange(TObject* sender, bool checkDefaults) override;

  // The button keeps ownership through FGlyph, so callers must not delete the returned bitmap.
  TBitmap* Glyph() const { return FGlyph.get(); }
  virtual void SetGlyph(TBitmap* value);
  // bkCustom once Default, Cancel, ModalResult or the glyph no longer
  // match the stored kind.
  TBitBtnKind Kind();
  virtual void SetKind(TBitBtnKind value);
  TButtonLayout Layout() const { return FLayout; }
  virtual void SetLayout(TButtonLayout v) { SetAndInvalidate(FLayout, v); }
  int Margin() const { return FMargin; }
  // Values below -1 are ignored.
  virtual void SetMargin(int value);
  int NumGlyphs() const { return FNumGlyphs; }
  virtual void SetNumGlyphs(int value);
  int Spacing() const { return FSpacing; }
  virtual void SetSpacing(int v) { SetAndInvalidate(FSpacing, v); }
  int ImageIndex() const { return FImageIndex; }
  // Stores any value without a range check; the image list may hold fewer images than the index
  // suggests. The index starts at -1.
  virtual void SetImageIndex(int v) { SetAndInvalidate(FImageIndex, v); }
  int DisabledIndex() const { return FDisabledIndex; }
  virtual void SetDisabledIndex(int v) { SetAndInvalidate(FDisabledIndex, v); }
  TCustomImageList* Images() const { return FImages; }
  virtual void SetImages(TCustomImageList* value);

  // Stored rules of a form.
  bool IsCustom() { return Kind() == bkCustom; }
  bool IsCaptionStoredForKind();

  virtual TPoint GlyphExtent();
  virtual TRect GlyphArea();

protected:
  TRect CaptionArea() override;
  void DrawCaption() override;
  void ChangeScale(int m, int d) override;
  virtual void PaintBitmapGlyph(TRect rect);
  virtual void PaintListGlyph(TRect rect);

private:
  void GlyphChanged();
  int CaptionHeight();

  std::unique_ptr<TBitmap> FGlyph;
  // The kind as last stored, which may no longer fit the button's properties. Kind() makes that
  // comparison, so prefer it to reading this field.
  TBitBtnKind FKind = bkCustom;
  TButtonLayout FLayout = blGlyphLeft;
  // SetMargin keeps this at -1 or above: -1 is accepted, while -2 leaves the current margin as it
  // was.
  int FMargin = 2;
  int FNumGlyphs = 1;
  // Unlike the margin, this has no lower limit in its setter, so layout code can meet negative
  // values.
  int FSpacing = 4;
  bool FGlyphSetByHand = false;
  int FImageIndex = -1;
  int FDisabledIndex = -1;
  // A plain pointer, not owned, unlike the two unique_ptr members. The list can be destroyed
  // before the button, and Notification is how a component learns that another one is going away.
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
};

}  // namespace tarnel::controls
