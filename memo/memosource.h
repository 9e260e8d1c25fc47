// Documents apart from a memo: TAdvMemoSource holds lines, undo history,
// styler, read-only flag, caret, scroll and selection state and bookmarks
// of one document, lent to whichever memo it is attached to. TAutoCorrect
// is the memo's list of word replacements made while typing.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "memo/memostrings.h"
#include "platform/classes/component.h"
#include "platform/classes/stringlist.h"
#include "memo/namespace.h"

namespace tarnel::memo {

class TAdvCustomMemo;
class TAdvCustomMemoStyler;
class TAdvUndoList;

class TAutoCorrect : public TPersistent {
  DECLARE_CLASS(TAutoCorrect, TPersistent)
public:
  TAutoCorrect();
  ~TAutoCorrect() override;
  void Assign(TPersistent* source) override;
  TStringList* OldValue() const { return FOldValue.get(); }
  void SetOldValue(TStringList* value) { FOldValue->Assign(value); }
  TStringList* NewValue() const { return FNewValue.get(); }
  void SetNewValue(TStringList* value) { FNewValue->Assign(value); }

private:
  std::unique_ptr<TStringList> FOldValue;
  std::unique_ptr<TStringList> FNewValue;
};

class TAdvMemoSource : public TComponent {
  DECLARE_CLASS(TAdvMemoSource, TComponent)
public:
  explicit TAdvMemoSource(TComponent* owner);
  ~TAdvMemoSource() override;

  TAdvCustomMemoStyler* SyntaxStyler() const { return FSyntaxStyler; }
  void SetSyntaxStyler(TAdvCustomMemoStyler* value);
  TAdvMemoStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* value);
  void SetLinesProperty(TAdvMemoStrings* value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  TAdvUndoList* UndoList() const { return FUndoList.get(); }
  TAdvCustomMemo* Memo() const { return FMemo; }
  bool Modified() const { return FModified; }

  // Detaches the current memo (saving its view) and attaches `memo`
  // (restoring the saved view); nullptr only detaches.
  void Attach(TAdvCustomMemo* memo);

  void Notification(TComponent* component, TOperation operation) override;

private:
  TAdvCustomMemoStyler* FSyntaxStyler = nullptr;
  std::unique_ptr<TAdvMemoStrings> FLines;
  std::unique_ptr<TAdvUndoList> FUndoList;
  TAdvCustomMemo* FMemo = nullptr;
  bool FModified = false;
  bool FReadOnly = false;
  std::array<int, 8> FCaretInfo{};
  TIntList FBookmarks;
};

}  // namespace tarnel::memo
