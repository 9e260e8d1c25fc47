// Typing aids of the memo: the completion settings (TAutoCompletion), the
// popup list (TAutoCompletionListBox on TAdvAutoform) and the parameter
// hint window (TAdvHintForm). The memo's completion and hint operations
// live in memocompletion.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"
#include "platform/graphics/font.h"
#include "memo/namespace.h"

class TBitmap;

namespace tarnel::memo {

class TAdvCustomMemo;

// Most setters here only store the value: nothing is repainted or passed on, so a change shows
// when the value is next read. SetColor, SetDelay and SetFont are the exceptions, with bodies
// outside the class.
class TAutoCompletion : public TPersistent {
  DECLARE_CLASS(TAutoCompletion, TPersistent)
public:
  explicit TAutoCompletion(TAdvCustomMemo* memo);
  ~TAutoCompletion() override;
  void Assign(TPersistent* source) override;

  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Delay() const { return FDelay; }
  void SetDelay(int value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TColor ColorVar() const { return FColorVar; }
  void SetColorVar(TColor value) { FColorVar = value; }
  TColor ColorProp() const { return FColorProp; }
  void SetColorProp(TColor value) { FColorProp = value; }
  TColor ColorMethod() const { return FColorMethod; }
  void SetColorMethod(TColor value) { FColorMethod = value; }
  TColor ColorFunc() const { return FColorFunc; }
  void SetColorFunc(TColor value) { FColorFunc = value; }
  TColor ColorProc() const { return FColorProc; }
  void SetColorProc(TColor value) { FColorProc = value; }
  TColor ColorEvent() const { return FColorEvent; }
  void SetColorEvent(TColor value) { FColorEvent = value; }
  TColor ColorIdentifier() const { return FColorIdentifier; }
  void SetColorIdentifier(TColor value) { FColorIdentifier = value; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  bool ShowImages() const { return FShowImages; }
  void SetShowImages(bool value) { FShowImages = value; }
  bool SizeDropDown() const { return FSizeDropDown; }
  void SetSizeDropDown(bool value) { FSizeDropDown = value; }
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }

private:
  TAdvCustomMemo* FMemo;
  // With this off, Ctrl+Space opens no list, a typed "." starts no timer, and KeyPress stops
  // looking at FAcceptKeyPress.
  bool FActive = true;
  TColor FColor = clWindow;
  // Interval of the completion timer started by a typed "."; TypeCharacter raises values below 1
  // to 1.
  int FDelay = 500;
  // Owned here; Font() only lends the pointer, so callers must not delete or keep it beyond this
  // object's life.
  std::unique_ptr<TFont> FFont;
  TColor FColorVar = clBlue;
  TColor FColorProp = clTeal;
  TColor FColorMethod = clNavy;
  TColor FColorFunc = clNavy;
  TColor FColorProc = clNavy;
  TColor FColorEvent = clRed;
  TColor FColorIdentifier = clTeal;
  int FHeight = 100;
  bool FShowImages = false;
  bool FSizeDropDown = true;
  int FWidth = 200;
};

// An entry "kind name(parameters)" cut into its three parts.
struct TCompletionEntryParts {
  std::string Kind;  // up to and including the first space; may be empty
  std::string Name;
  std::string Rest;  // from "(" on
};
// By the rules of the parts, "function Max(a, b)" gives Kind "function ", with its blank, Name
// "Max" and Rest "(a, b)".
TCompletionEntryParts SplitCompletionEntry(const std::string& entry);

// The list box has its own copies of the colours and of ShowImages, with the same defaults as
// TAutoCompletion. A change to the settings does not reach these fields by itself, and a default
// changed in one class has to be changed in the other too.
class TAutoCompletionListBox : public TListBox {
  DECLARE_CLASS(TAutoCompletionListBox, TListBox)
public:
  explicit TAutoCompletionListBox(TComponent* owner);
  // Declared here and defined elsewhere because Images holds unique_ptrs to TBitmap, which is only
  // forward declared in this header; deleting them needs the complete type.
  ~TAutoCompletionListBox() override;

  bool ShowImages = false;
  TColor ColorVar = clBlue;
  TColor ColorProp = clTeal;
  TColor ColorIdentifier = clTeal;
  TColor ColorFunc = clNavy;
  TColor ColorEvent = clRed;
  TColor ColorProc = clNavy;
  TColor ColorMethod = clNavy;
  int KindWidth = 0;
  // VAR, PROP, EVENT, PROC, METHOD; empty bitmaps when the program
  // carries no such resources.
  std::unique_ptr<TBitmap> Images[5];

  TColor KindColor(int kind) const;
  TBitmap* KindImage(int kind) const;
  void DrawEntry(int index, const TRect& rect, bool selected);
};

class TAdvAutoform : public TForm {
  DECLARE_CLASS(TAdvAutoform, TForm)
public:
  explicit TAdvAutoform(TComponent* owner);

protected:
  void CreateParams(TCreateParams& params) override;
};

class TAdvHintForm : public TForm {
  DECLARE_CLASS(TAdvHintForm, TForm)
public:
  explicit TAdvHintForm(TComponent* owner);
  std::string HintPart1;
  std::string HintPart2;
  std::string HintPart3;
  int BoldPart = 0;
  // A plain pointer that is not owned; it is null until the form is given its memo.
  TAdvCustomMemo* Memo = nullptr;

protected:
  void CreateParams(TCreateParams& params) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void WMPaint(TMessage& m);
};

}  // namespace tarnel::memo
