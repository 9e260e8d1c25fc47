// Rich edits over the system's rich edit control (version 2, whose library
// is loaded on first use): formatted text with character attributes for
// the selection and the defaults, paragraph attributes, plain-text or RTF
// streaming of the lines, and printing through the printer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/controls/edit.h"
#include "platform/graphics/font.h"

class TCustomRichEdit;
class TPrinter;

enum TAttributeType : uint8_t { atSelected, atDefaultText };
enum TNumberingStyle : uint8_t { nsNone, nsBullet };
DECLARE_ENUM_INFO(TNumberingStyle)

// Character attributes of the selection (atSelected) or of text typed
// where no other attributes apply (atDefaultText). They read and write the
// window, which they make when there is none.
class TTextAttributes : public TPersistent {
  DECLARE_CLASS(TTextAttributes, TPersistent)
public:
  TTextAttributes(TCustomRichEdit* editor, TAttributeType type);

  TColor Color();
  void SetColor(TColor value);
  std::string Name();
  void SetName(const std::string& value);
  // Points.
  int Size();
  void SetSize(int value);
  // Pixels of the screen (negative: character height).
  int Height();
  void SetHeight(int value);
  TFontStyles Style();
  void SetStyle(TFontStyles value);
  TFontPitch Pitch();
  void SetPitch(TFontPitch value);
  TFontCharset Charset();
  void SetCharset(TFontCharset value);
  bool Protected();
  void SetProtected(bool value);

  // From a TFont or other text attributes.
  void Assign(TPersistent* source) override;

protected:
  void AssignTo(TPersistent* dest) override;

private:
  void Get(void* format, unsigned mask);
  void Set(void* format);
  TCustomRichEdit* FEditor;
  TAttributeType FType;
};

// Paragraph attributes of the paragraphs the selection touches.
// Indents are in points.
class TParaAttributes : public TPersistent {
  DECLARE_CLASS(TParaAttributes, TPersistent)
public:
  explicit TParaAttributes(TCustomRichEdit* editor);

  TAlignment Alignment();
  void SetAlignment(TAlignment value);
  int FirstIndent();
  void SetFirstIndent(int value);
  int LeftIndent();
  void SetLeftIndent(int value);
  int RightIndent();
  void SetRightIndent(int value);
  TNumberingStyle Numbering();
  void SetNumbering(TNumberingStyle value);
  void Assign(TPersistent* source) override;

private:
  void Get(void* format);
  void Set(void* format);
  TCustomRichEdit* FEditor;
};

// Positions (SelStart, SelLength) count characters as the control does,
// a paragraph break being one. Lines are the paragraphs. With PlainText
// the lines load and save as plain text, otherwise as rich text (RTF).
// Recreating the window keeps the formatted text.
class TCustomRichEdit : public TCustomMemo {
  DECLARE_CLASS(TCustomRichEdit, TCustomMemo)
public:
  explicit TCustomRichEdit(TComponent* owner);
  ~TCustomRichEdit() override;

  TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
  void SetSelAttributes(TTextAttributes* value);
  TTextAttributes* DefAttributes() const { return FDefAttributes.get(); }
  void SetDefAttributes(TTextAttributes* value);
  TParaAttributes* Paragraph() const { return FParagraph.get(); }

  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool value) { FPlainText = value; }
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool value);
  // The whole text's paragraphs take this alignment.
  void SetAlignment(TAlignment value) override;

  // The text from `start` on that matches `text` within `length`
  // characters; -1 when there is none.
  int FindText(const std::string& text, int start, int length, bool matchCase = false, bool wholeWord = false);
  // Prints the text through the printer, page by page, as a document
  // called `caption`. Where the control cannot format pages itself, each
  // paragraph is printed in the format of its first character. A failure
  // aborts the document and is raised.
  void Print(const std::string& caption);

  TNotifyEvent OnSelectionChange;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void SelectionChange();
  std::wstring PositionText() override;
  void SetWindowLimit(int units) override;
  TEditCharLimit::TWindow LimitedWindow() override;
  std::wstring LinesText() override;
  std::wstring LineBreak() const override;
  void ReplaceRange(int start, int end, const std::wstring& text) override;
  int LineFromChar(int position) override;
  bool LoadLines(TStream& stream) override;
  bool SaveLines(TStream& stream) override;

private:
  friend class TTextAttributes;
  friend class TParaAttributes;
  void ApplyAlignmentToAll();
  // Pages formatted by the control; false when it formats none.
  bool PrintFormatted(TPrinter* printer);
  // Pages laid out here, each paragraph in its first character's format.
  void PrintParagraphs(TPrinter* printer);
  void ApplyDefaultsFromFont();
  void StreamIn(const std::string& data, unsigned format);
  std::string StreamOut(unsigned format);
  void CNNotify(TMessage& m);
  void WMPaint(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMFontChanged(TMessage& m);
  void CMTextChanged(TMessage& m);

  std::unique_ptr<TTextAttributes> FSelAttributes;
  std::unique_ptr<TTextAttributes> FDefAttributes;
  std::unique_ptr<TParaAttributes> FParagraph;
  // The formatted text while the window is made again.
  std::string FSavedRtf;
  bool FPlainText = false;
  bool FHideScrollBars = true;
};

class TRichEdit : public TCustomRichEdit {
  DECLARE_CLASS(TRichEdit, TCustomRichEdit)
public:
  explicit TRichEdit(TComponent* owner) : TCustomRichEdit(owner) {}
};

// The system's rich edit 2.0 library, loaded on first need and kept until
// FreeRichEditLibrary. False, with the thread's last error set, when it
// cannot be loaded (no error box is shown for a missing file).
bool LoadRichEditLibrary();
// Frees the rich edit library (shut-down).
void FreeRichEditLibrary();
// The window class of the library's controls, for CreateSubClass.
const wchar_t* RichEditClassName();
// Switches a rich edit window to plain text: one character and paragraph
// format for the whole text, nothing but text pasted or streamed in. The
// control switches only while empty, so the text is taken out and put back;
// the modified flag stays as it was. Raises EInvalidOperation when the
// window does not take the mode (not a rich edit window).
void SetRichEditPlainText(HWND window);
bool IsRichEditPlainText(HWND window);
