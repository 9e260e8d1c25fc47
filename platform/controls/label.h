// Labels: windowless text on the parent's surface, aligned and laid out in
// the label's rectangle, optionally sized to the text, wrapped at word
// breaks, transparent, and focusing another control on its accelerator.
#pragma once

#include <string>

#include "platform/controls/control.h"
#include "platform/controls/textlayout.h"

class TWinControl;

// A label sizes itself to its text (AutoSize) whenever the text, the font
// or the wrapping changes, keeping its right edge for right-aligned text;
// with WordWrap it keeps its width and grows down. "&X" underlines X and
// Alt+X focuses FocusControl unless ShowAccelChar is off.
class TCustomLabel : public TGraphicControl {
  DECLARE_CLASS(TCustomLabel, TGraphicControl)
public:
  explicit TCustomLabel(TComponent* owner);
  ~TCustomLabel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // The text drawn; the caption unless a descendant draws something else.
  virtual std::string GetLabelText();
  // Draws (or with DT_CALCRECT measures into `rect`) the label text with
  // `flags` on the canvas, embossed when disabled.
  virtual void DoDrawText(TRect& rect, unsigned flags);
  void Paint() override;
  // Resizes the label to its text when AutoSize is on and it is not being read.
  virtual void AdjustBounds();
  // The DrawText flags of Alignment and WordWrap (without layout).
  unsigned TextFlags() const;

private:
  void CMTextChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMDialogChar(TMessage& m);

  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
};

class TLabel : public TCustomLabel {
  DECLARE_CLASS(TLabel, TCustomLabel)
public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};
