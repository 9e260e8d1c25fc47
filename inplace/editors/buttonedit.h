// Edit buttons (a collection of at most eight, streamed with their editor)
// and the button editor, which shows such a collection instead of the
// single drop-down button, reports clicks by collection index, clicks its
// default button on a shortcut and can show nothing but buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "inplace/editors/dropdownedit.h"
#include "platform/classes/collection.h"
#include "platform/classes/shortcuts.h"
#include "inplace/namespace.h"

class TBitmap;

namespace tarnel::inplace {

class TdxEditButton : public TCollectionItem {
  DECLARE_CLASS(TdxEditButton, TCollectionItem)
public:
  // Raises Exception "Too many buttons ( >= 8)" when the collection is full.
  explicit TdxEditButton(TCollection* collection);
  ~TdxEditButton() override;
  void Assign(TPersistent* source) override;
  // Everything but Default back to its default.
  virtual void RestoreDefaults();

  bool Default() const { return FDefault; }
  // True clears the flag on every other button of the collection.
  void SetDefault(bool value);
  // Created on first read.
  TBitmap* Glyph();
  void SetGlyph(TBitmap* value);
  bool HasGlyph() const { return FGlyph != nullptr; }
  TdxEditButtonKind Kind() const { return FKind; }
  void SetKind(TdxEditButtonKind value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);

private:
  friend class TdxEditButtons;
  template <class V> void Update(V& field, V value);
  bool FDefault = false;
  std::unique_ptr<TBitmap> FGlyph;
  TdxEditButtonKind FKind = bkEllipsis;
  bool FLeftAlignment = false;
  bool FVisible = true;
  int FWidth = 0;
};

// Buttons streamed as a property of their owner component.
class TdxEditButtons : public TCollection {
  DECLARE_CLASS(TdxEditButtons, TCollection)
public:
  TdxEditButtons(TComponent* owner, TClass itemClass);
  TPersistent* GetOwner() override { return FOwner; }
  TdxEditButton* Add() { return static_cast<TdxEditButton*>(TCollection::Add()); }
  TdxEditButton* Items(int index) const { return static_cast<TdxEditButton*>(TCollection::Items(index)); }
  int VisibleCount() const;
  // The collection index of the n-th visible button; -1 when there is none.
  int VisibleIndexToIndex(int n) const;
  TdxEditButton* VisibleItems(int n) const;
  void RestoreDefaults();

protected:
  // A single button is the default one (once the owner is not loading).
  void Update(TCollectionItem* item) override;

private:
  TComponent* FOwner;
};

// The buttons of a button editor: every change lays the editor out again.
class TdxInplaceEditButtons : public TdxEditButtons {
  DECLARE_CLASS(TdxInplaceEditButtons, TdxEditButtons)
public:
  using TdxEditButtons::TdxEditButtons;

protected:
  void Update(TCollectionItem* item) override;
};

using TdxEditButtonClickEvent = TEventHandler<void(TObject* Sender, int AbsoluteIndex)>;

class TdxButtonEditViewData : public TdxDropDownEditViewData {
  DECLARE_CLASS(TdxButtonEditViewData, TdxDropDownEditViewData)
public:
  bool ButtonsOnly = false;
  TdxEditButtons* EditButtons = nullptr;  // the editor's
  bool HideEditCursor = false;
};

// How the button editor shows itself: with its text, without an edit
// window, or only its buttons across the whole width.
enum class TdxButtonViewMode : uint8_t { Normal, HiddenEditCursor, ButtonsOnly };

class TdxInplaceButtonEdit : public TdxInplaceDropDownEdit {
  DECLARE_CLASS(TdxInplaceButtonEdit, TdxInplaceDropDownEdit)
public:
  explicit TdxInplaceButtonEdit(TComponent* owner);
  ~TdxInplaceButtonEdit() override;

  // Clicks the first visible default button.
  virtual void ClickDefaultButton();

  TdxInplaceEditButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TdxEditButtons* value);
  TdxButtonViewMode ButtonViewMode() const { return FButtonViewMode; }
  void SetButtonViewMode(TdxButtonViewMode value);
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut value) { FClickKey = value; }

  TdxEditButtonClickEvent OnButtonClick;

  TdxEditViewData* CreateViewData(bool fromData) override;
  void CalcButtons(TdxDropDownEditViewData* viewData) override;
  void CalcDrawInfo(TdxEditViewData* viewData, bool calcSize, TdxEditDrawInfo& drawInfo) override;
  bool Draw(HDC dc, const TRect& r, bool windowPaint, TdxEditViewData* viewData) override;
  // Reports the collection index of the index-th visible button.
  void DoButtonClick(int index) override;
  // No popup, so no popup keys.
  void HandleDropDownKey(uint16_t& key, TShiftState shift) override {}
  bool HasEditWindow() override { return FButtonViewMode == TdxButtonViewMode::Normal; }
  bool CanRestoreText() override { return true; }
  TClass GetViewDataClass() const override { return &TdxButtonEditViewData::StaticClass(); }
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;

protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void WndProc(TMessage& message) override;

private:
  std::unique_ptr<TdxInplaceEditButtons> FButtons;
  TdxButtonViewMode FButtonViewMode = TdxButtonViewMode::Normal;
  TShortCut FClickKey = 16397;  // Ctrl+Enter
  bool FExistButtons = false;
};

}  // namespace tarnel::inplace
