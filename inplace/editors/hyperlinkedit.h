// The hyperlink editor: a single-line text editor that shows its text as a
// link (underlined, in the link colour, with the hand cursor) and starts
// it through the host's event or, failing that, through the shell.
#pragma once

#include <memory>
#include <string>

#include "inplace/editors/textedit.h"
#include "platform/classes/shortcuts.h"
#include "inplace/namespace.h"

class TFont;

namespace tarnel::inplace {

// The text editor's snapshot plus whether the cell acts as a link.
class TdxHyperLinkEditViewData : public TdxTextEditViewData {
  DECLARE_CLASS(TdxHyperLinkEditViewData, TdxTextEditViewData)
public:
  bool Link = false;
};

// Whether the shell may be asked to open `text` (blanks around it aside):
// an http, https or ftp address, a mailto link that attaches no file, or
// a link of a scheme named in `allowedSchemes` (see IsOpenableLink),
// checked also with its escapes decoded. A file name, a program or a
// command line is never a link; nor is a text holding control characters.
bool dxIsOpenableLink(const std::string& text, const std::string& allowedSchemes = {});

class TdxInplaceHyperLinkEdit : public TdxInplaceTextEdit {
  DECLARE_CLASS(TdxInplaceHyperLinkEdit, TdxInplaceTextEdit)
public:
  explicit TdxInplaceHyperLinkEdit(TComponent* owner);
  ~TdxInplaceHyperLinkEdit() override;

  // OnStartClick when assigned; otherwise the shell opens the text when it
  // is a link that may be opened (dxIsOpenableLink with AllowedSchemes),
  // and any other non-blank text is refused with a beep.
  virtual void StartLink();

  // The editor's font, underlined, in the link colour; made on first read.
  TFont* LinkFont();
  TColor LinkColor() const { return FLinkColor; }
  // Stores the link colour, gives it to the link font and repaints.
  void SetEditFontColor(TColor value);

  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool value) { FSingleClick = value; }
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut value) { FStartKey = value; }
  // Link schemes the shell may open besides http, https, ftp and mailto;
  // none by default.
  const std::string& AllowedSchemes() const { return FAllowedSchemes; }
  void SetAllowedSchemes(const std::string& value) { FAllowedSchemes = value; }

  TNotifyEvent OnStartClick;

  void DoHostMouseUp() override;
  // An in-place hyperlink editor opens without selecting its text.
  void SelectAll() override;
  TdxEditViewData* CreateViewData(bool fromData) override;
  TCursor GetCursorAt(int x, int y, TdxEditViewData* viewData) override;
  TClass GetViewDataClass() const override { return &TdxHyperLinkEditViewData::StaticClass(); }

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

private:
  // A click starts the link: a single-click editor, one in a container, or
  // one whose value cannot be edited.
  bool ClickStartsLink();
  void ApplyLinkFormat();

  TColor FLinkColor = clBlue;
  std::unique_ptr<TFont> FLinkFont;
  bool FSingleClick = false;
  TShortCut FStartKey;
  std::string FAllowedSchemes;
};

}  // namespace tarnel::inplace
