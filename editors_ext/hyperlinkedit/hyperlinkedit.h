// The hyperlink edit: a text editor whose text is a link, drawn underlined
// in the link colour and started by a double click, a single click (with
// SingleClick) or the start key: by OnStartLink when assigned, otherwise by
// the shell, which is handed only texts that are links.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editors/textedit/textedit.h"
#include "editors/textedit/texteditproperties.h"
#include "editors/textedit/texteditview.h"
#include "platform/graphics/colors.h"
#include "editors_ext/namespace.h"

namespace tarnel::editors_ext {

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* owner);
  // Inside one update, after the text settings.
  void Assign(TPersistent* source) override;

  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool value);
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut value) { FStartKey = value; }
  // Link schemes the shell may open besides http, https, ftp and mailto
  // ("tel;news"); empty by default, as any other scheme reaches a program
  // that may take the link for a path or a command.
  const std::string& AllowedSchemes() const { return FAllowedSchemes; }
  void SetAllowedSchemes(const std::string& value);
  // Replaces the shell start; the sender is the editor.
  TNotifyEvent OnStartLink;

  TClass GetEditClass() const override;
  TClass GetViewDataClass() const override;
  TClass GetViewInfoClass() const override;
  // Adds member 0 (a click activates and starts) with SingleClick.
  TcxEditCapabilities GetEditCapabilities() const override;

private:
  TColor FLinkColor = clBlue;
  bool FSingleClick = false;
  TShortCut FStartKey = 16397;  // Ctrl+Enter
  std::string FAllowedSchemes;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  DECLARE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
  // Underlined in the link colour, except in an unfocused in-place editor
  // its container marked selected, which keeps the selected text colour.
  void PrepareCanvasFont(TcxCanvas* canvas) override;
  TColor LinkColor = clBlue;
  bool SingleClick = false;
};

class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void Calculate(TcxCanvas* canvas, const TRect& bounds, bool isMouseEvent, TcxCustomEditViewInfo* viewInfo,
                 TShiftState shift, int button, const TPoint& p) override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomHyperLinkEdit(TComponent* owner);
  TcxCustomHyperLinkEditProperties* ActiveProperties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomTextEdit::ActiveProperties());
  }
  TcxCustomHyperLinkEditProperties* Properties() {
    return static_cast<TcxCustomHyperLinkEditProperties*>(TcxCustomTextEdit::Properties());
  }
  TClass GetPropertiesClass() const override;

  // OnStartLink when assigned; otherwise the text, as it stands, to the
  // shell when it is a link (see IsOpenableLink, with AllowedSchemes);
  // anything else starts nothing.
  virtual void StartLink();
  // Nothing in an in-place editor with SingleClick: the activating click
  // must leave no selection, so that its release starts the link.
  void SelectAll() override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseEnter(TControl* control) override;
  void DoMouseLeave(TControl* control) override;
  void AdjustInnerEdit() override;

private:
  bool InClient(int x, int y);
  void SetCursors(TCursor cursor);
  TCursor FRememberedCursor = 0;
  bool FHandCursor = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  DECLARE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
  TcxHyperLinkEditProperties* Properties() {
    return static_cast<TcxHyperLinkEditProperties*>(TcxCustomHyperLinkEdit::Properties());
  }
  void SetProperties(TcxHyperLinkEditProperties* value) { TcxCustomEdit::SetProperties(value); }
};

}  // namespace tarnel::editors_ext
