// TAdvMemoSource and TAutoCorrect.
#include "memo/memosource.h"

#include "memo/memo.h"
#include "memo/memostyler.h"
#include "memo/memoundo.h"
#include "platform/rtl/typinfo.h"
#include "memo/namespace.h"

namespace tarnel::memo {

// --- TAutoCorrect ---------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAutoCorrect) {
  p.Property("OldValue", &TAutoCorrect::OldValue, &TAutoCorrect::SetOldValue);
  p.Property("NewValue", &TAutoCorrect::NewValue, &TAutoCorrect::SetNewValue);
}

// Both lists exist from construction on and are never replaced: the setters and Assign copy
// contents into them, so the caller keeps its own lists.
TAutoCorrect::TAutoCorrect()
    : FOldValue(std::make_unique<TStringList>()), FNewValue(std::make_unique<TStringList>()) {}

TAutoCorrect::~TAutoCorrect() = default;

void TAutoCorrect::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TAutoCorrect*>(source)) {
    FOldValue->Assign(s->FOldValue.get());
    FNewValue->Assign(s->FNewValue.get());
    return;
  }
  TPersistent::Assign(source);
}

// --- TAdvMemoSource -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TAdvMemoSource) {
  p.Property("SyntaxStyler", &TAdvMemoSource::SyntaxStyler, &TAdvMemoSource::SetSyntaxStyler);
  p.Property("Lines", &TAdvMemoSource::Lines, &TAdvMemoSource::SetLinesProperty);
  p.Property("ReadOnly", &TAdvMemoSource::ReadOnly, &TAdvMemoSource::SetReadOnly).Default(false);
}

// A new source belongs to no memo; Attach later connects the lines and the undo list to one.
TAdvMemoSource::TAdvMemoSource(TComponent* owner)
    : TComponent(owner),
      FLines(std::make_unique<TAdvMemoStrings>()),
      FUndoList(std::make_unique<TAdvUndoList>(nullptr)) {}

TAdvMemoSource::~TAdvMemoSource() {
  Destroying();
  if (FMemo) {
    // Attach clears FMemo, so the pointer is kept for the notification that follows. Detaching
    // first means the lines and undo list no longer refer to the memo when it hears of the
    // removal.
    TAdvCustomMemo* memo = FMemo;
    Attach(nullptr);
    // The memo hears of the removal and stops using this source.
    memo->Notification(this, opRemove);
  }
  if (FSyntaxStyler) FSyntaxStyler->RemoveFreeNotification(this);
}

void TAdvMemoSource::SetSyntaxStyler(TAdvCustomMemoStyler* value) {
  if (value == FSyntaxStyler) return;
  // The styler is not owned. The free notification moves from the old styler to the new one, so
  // that Notification can clear the pointer when the styler goes away.
  if (FSyntaxStyler) FSyntaxStyler->RemoveFreeNotification(this);
  FSyntaxStyler = value;
  if (value) {
    value->FreeNotification(this);
    if (FMemo) value->AllStyles()->SetMemo(FMemo);
  }
  if (FMemo) FMemo->Invalidate();
}

void TAdvMemoSource::SetLines(TStrings* value) {
  TAdvCustomMemo* memo = FLines->Memo();
  // Without their memo the strings make no direct calls into it during the refill. The pointer is
  // back in place before TextChanged runs. A null value leaves the source empty.
  FLines->SetMemo(nullptr);
  FLines->Clear();
  if (value)
    for (int i = 0; i < value->Count(); ++i) FLines->AddObject(value->Strings(i), value->Objects(i));
  FLines->SetMemo(memo);
  if (memo) memo->TextChanged(this);
}

void TAdvMemoSource::SetLinesProperty(TAdvMemoStrings* value) { SetLines(value); }

// While attached, the memo's flag is the one that counts; FReadOnly holds the value only between
// memos, and Attach carries it across in both directions.
bool TAdvMemoSource::ReadOnly() const { return FMemo ? FMemo->ReadOnly() : FReadOnly; }

void TAdvMemoSource::SetReadOnly(bool value) {
  if (FMemo)
    FMemo->SetReadOnly(value);
  else
    FReadOnly = value;
}

void TAdvMemoSource::Attach(TAdvCustomMemo* memo) {
  if (memo == FMemo) return;
  auto detachReferences = [this] {
    if (FSyntaxStyler) FSyntaxStyler->AllStyles()->SetMemo(nullptr);
    FLines->SetMemo(nullptr);
    FLines->OnChange = nullptr;
  };
  if (TAdvCustomMemo* old = FMemo) {
    detachReferences();
    // Modified() is updated only on detaching, and is true when the undo list has entries at that
    // moment.
    FModified = FUndoList->Count() > 0;
    FReadOnly = old->ReadOnly();
    // These eight slots are read back by index further down, so both places must keep the same
    // order. A source never attached before holds zeros and opens at the top left with nothing
    // selected.
    FCaretInfo = {old->FCaretColumn, old->FCaretLine, old->FLeftColumn, old->FTopLine,
                  old->FSelStart.Col, old->FSelStart.Line, old->FSelEnd.Col, old->FSelEnd.Line};
    // The saved list ends up either empty or with exactly ten entries, which is what the restoring
    // code tests for.
    FBookmarks.Clear();
    if (old->FBookmarks.Count() == 10)
      for (int i = 0; i < 10; ++i) FBookmarks.Add(old->FBookmarks.Get(i));
    FUndoList->SetMemo(nullptr);
    old->FTopStateLine = -1;
    old->Invalidate();
  }
  FMemo = memo;
  if (!memo) {
    detachReferences();
    FUndoList->SetMemo(nullptr);
    return;
  }
  if (FSyntaxStyler) FSyntaxStyler->AllStyles()->SetMemo(memo);
  FLines->SetMemo(memo);
  // The handler holds a plain pointer to the memo, so detachReferences must clear it before the
  // memo goes away.
  FLines->OnChange = [memo](TObject* sender) { memo->TextChanged(sender); };
  bool shown = memo->FCaretShown;
  // The view is written straight into the memo's fields, past its setters; the calls below then
  // bring caret, longest line and scroll bars into line with it.
  memo->FCaretColumn = FCaretInfo[0];
  memo->FCaretLine = FCaretInfo[1];
  memo->FLeftColumn = FCaretInfo[2];
  memo->FTopLine = FCaretInfo[3];
  memo->FSelStart = TMemoPos{FCaretInfo[4], FCaretInfo[5]};
  memo->FSelEnd = TMemoPos{FCaretInfo[6], FCaretInfo[7]};
  memo->FSelectionTail = memo->FSelEnd;
  memo->FTopStateLine = -1;
  if (shown) memo->ShowCaret(true);
  memo->RecomputeLongestLine();
  memo->UpdateScrollBars();
  if (FBookmarks.Count() == 10)
    for (int i = 0; i < 10; ++i) memo->FBookmarks.Put(i, FBookmarks.Get(i));
  FUndoList->SetMemo(memo);
  // From here on ReadOnly() asks the memo, so the saved flag has to be handed over.
  memo->SetReadOnly(FReadOnly);
  memo->Invalidate();
}

void TAdvMemoSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FSyntaxStyler) {
    FSyntaxStyler = nullptr;
    if (FMemo) FMemo->Invalidate();
  }
  // Detaching saves the view and read-only flag, so the document can later be attached to another
  // memo.
  if (FMemo && component == static_cast<TComponent*>(FMemo)) Attach(nullptr);
}

}  // namespace tarnel::memo
