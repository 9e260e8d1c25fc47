// The mask edit modes: the objects a masked editor consults for every key,
// caret move, paste and value change while a mask is in force, one class
// per mask kind. The standard mode overwrites positions of a standard mask;
// the regular-expression modes insert through the incremental automaton,
// the completing one adding the literal characters the expression forces.
// A key handler answers true when the editor's inner control should process
// the key as usual, false when the mode did everything (the key is eaten).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/masks/regexpr.h"
#include "editors/masks/standardmask.h"
#include "platform/rtl/typinfo.h"
#include "editors/namespace.h"

namespace tarnel::editors {

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;

enum TcxEditMaskKind : uint8_t { emkStandard, emkRegExpr, emkRegExprEx };
DECLARE_ENUM_INFO(TcxEditMaskKind)

// A bad regular-expression mask: "Regular expression errors:" and one line
// per error.
DECLARE_EXCEPTION(EcxMaskEditError, Exception)

class TcxMaskEditCustomMode {
public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties);
  virtual ~TcxMaskEditCustomMode();
  TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
  TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;

  virtual TcxEditMaskKind GetMaskKind() const { return emkStandard; }
  virtual void AfterPaste() = 0;
  virtual void Compile(const std::string& mask) = 0;
  virtual std::string GetEmptyString() = 0;
  virtual std::string GetFormattedText(const std::string& text) = 0;
  virtual void PrepareForSelectAll() = 0;
  virtual bool IsCursorBegin() = 0;
  virtual bool IsCursorEnd() = 0;
  virtual bool IsFullValid(const std::string& text) = 0;
  virtual void UpdateCursor() = 0;
  virtual void BeforePaste() = 0;
  virtual bool PressBackspace() = 0;
  virtual bool PressDelete() = 0;
  virtual bool PressEnd() = 0;
  virtual bool PressHome() = 0;
  virtual bool CursorLeft() = 0;
  virtual bool CursorRight() = 0;
  virtual bool PressSymbol(char32_t& c) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SynchronizeEditValue();
  virtual void UpdateEditValue() = 0;
  virtual std::string GetDisplayText(const std::string& text) = 0;
  // Whether text pasted over the current selection lands whole: a paste
  // the mask refuses leaves the editor as it was.
  virtual bool PasteFits(const std::string& text) = 0;

  const std::string& EditMask() const { return FEditMask; }
  uint8_t CharCase = 0;
  uint8_t EchoMode = 0;
  int PasteLength = 0;
  TcxCustomMaskEdit* Edit() const { return FEdit; }
  TcxCustomMaskEditProperties* Properties() const { return FProperties; }
  void SetProperties(TcxCustomMaskEditProperties* value) { FProperties = value; }

protected:
  // Sounds the beep when the properties ask for it.
  void Beep();
  void SetInnerSelLength(int value);
  void SetInnerSelStart(int value);
  // An editor is attached and has its inner control.
  bool EditAvailable() const;
  int SelStart() const;
  int SelLength() const;
  std::u32string EditText() const;
  // Puts text into the inner control with the caret at `caret`.
  void SetEditText(const std::u32string& text, int caret);
  bool ShiftDown() const;

  std::string FEditMask;
  bool NeedUpdate = false;

private:
  TcxCustomMaskEdit* FEdit;
  TcxCustomMaskEditProperties* FProperties;
};

class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;
  TcxEditMaskKind GetMaskKind() const override { return emkStandard; }
  void AfterPaste() override;
  void Compile(const std::string& mask) override;
  std::string GetEmptyString() override;
  std::string GetFormattedText(const std::string& text) override;
  void PrepareForSelectAll() override {}
  bool IsCursorBegin() override;
  bool IsCursorEnd() override;
  bool IsFullValid(const std::string& text) override;
  void UpdateCursor() override;
  void BeforePaste() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool CursorLeft() override;
  bool CursorRight() override;
  bool PressSymbol(char32_t& c) override;
  void SetText(const std::string& text) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override;
  std::string GetDisplayText(const std::string& text) override;
  bool PasteFits(const std::string& text) override;
  TcxStandardMask& Mask() { return FMask; }

private:
  bool IsLiteral(int position);
  // The caret (no selection) on `position`, covering its character.
  void PutCaret(int position);
  // The first slot at or after `position`, or the end of the text.
  int NextSlot(int position);

  TcxStandardMask FMask;
  int SavedSelStart = 0;
};

class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
  TcxMaskEditRegExprMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties);
  ~TcxMaskEditRegExprMode() override;
  TcxEditMaskKind GetMaskKind() const override { return emkRegExpr; }
  void AfterPaste() override;
  void Compile(const std::string& mask) override;
  std::string GetEmptyString() override { return {}; }
  std::string GetFormattedText(const std::string& text) override;
  void PrepareForSelectAll() override;
  bool IsCursorBegin() override;
  bool IsCursorEnd() override;
  bool IsFullValid(const std::string& text) override;
  void UpdateCursor() override { MouseAction = true; }
  void BeforePaste() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool CursorLeft() override;
  bool CursorRight() override;
  bool PressSymbol(char32_t& c) override;
  void SetText(const std::string& text) override;
  void SynchronizeEditValue() override;
  void UpdateEditValue() override {}
  std::string GetDisplayText(const std::string& text) override { return text; }
  bool PasteFits(const std::string& text) override;
  virtual void DeleteSelection();
  virtual void RestoreSelection();
  void SetCaseInsensitive(bool value) { RegExpr->CaseInsensitive = value; }
  TcxRegExpr& Engine() { return *RegExpr; }

protected:
  // Rebuilds Head and Tail from the caret when they are out of step.
  virtual void Resynchronize();
  bool CanAppendTail();
  // Drops the text after the caret.
  void Truncate();
  // Backspace or Delete over a selection: true leaves the deletion to the
  // inner control; a tail that no longer fits stays.
  bool DeleteSelectionByKey();
  // Whether the mode cannot follow the text at the caret (the text before it
  // does not fit): the key then goes in as a plain edit box takes it.
  bool CannotFollow() const { return Unfit && !HeadFits; }
  // Feeds characters, ignoring refusals: whether all were taken.
  bool Feed(const std::u32string& text);
  // A private engine compiled from the same source, or nullptr.
  std::unique_ptr<TcxRegExpr> CompileCopy();
  // Whether the text was accepted whole from the start.
  bool Accepts(TcxRegExpr& engine, const std::u32string& text);

  bool BeginCursor = false;
  std::u32string Head;
  std::unique_ptr<TcxRegExpr> RegExpr;
  std::u32string Select;
  std::u32string Tail;
  bool MouseAction = false;
  // The text no longer fits the expression: an editing key left a rest the
  // expression cannot take, and the text stays as the user left it for the
  // check on leaving. Every key then starts again from the text and caret,
  // and HeadFits says whether the text before the caret fits.
  bool Unfit = false;
  bool HeadFits = true;
  int FPasteStart = 0;
};

class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
  TcxMaskEditRegExprExMode(TcxCustomMaskEdit* edit, TcxCustomMaskEditProperties* properties);
  TcxEditMaskKind GetMaskKind() const override { return emkRegExprEx; }
  void AfterPaste() override {}
  void Compile(const std::string& mask) override;
  std::string GetEmptyString() override;
  std::string GetFormattedText(const std::string& text) override;
  bool IsFullValid(const std::string& text) override;
  void BeforePaste() override { Resynchronize(); }
  bool PressBackspace() override;
  bool PressDelete() override;
  bool CursorLeft() override;
  bool CursorRight() override;
  bool PressSymbol(char32_t& c) override;
  void SetText(const std::string& text) override;
  void UpdateEditValue() override;
  void ClearUpdate();

protected:
  void Resynchronize() override;

private:
  // The literals completed at the start of an empty text.
  std::u32string StartLiterals();
  // Whether the caret stands inside a run of completed literals.
  bool InsideCompletedRun();
  // Feeds the rest, completes after it and steps back: the literals to add.
  std::u32string CompletionAfterTail();

  std::u32string InternalUpdate;
  int DeleteNumber = 0;
  std::u32string Update;
  // The literals the last typed character completed that the user has not
  // typed over yet, and the length of Head they end at.
  std::u32string Completed;
  size_t CompletedEnd = 0;
};

// A new mode of the kind for the editor (nullptr for a properties object).
std::unique_ptr<TcxMaskEditCustomMode> cxCreateMaskEditMode(TcxEditMaskKind kind, TcxCustomMaskEdit* edit,
                                                            TcxCustomMaskEditProperties* properties);

}  // namespace tarnel::editors
