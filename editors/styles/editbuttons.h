// The buttons an editor carries (ellipsis, drop-down, glyph buttons): items
// of the editor's properties, shared by every editor that uses them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/classes/collection.h"
#include "platform/rtl/event.h"
#include "platform/rtl/sets.h"
#include "editors/namespace.h"

class TBitmap;

namespace tarnel::editors {

enum TcxEditButtonKind : uint8_t { bkEllipsis, bkDown, bkGlyph };
DECLARE_ENUM_INFO(TcxEditButtonKind)

// One button. At most one button of a collection is the default button,
// the one the click key and the editor's default action press.
class TcxEditButton : public TCollectionItem {
  DECLARE_CLASS(TcxEditButton, TCollectionItem)
public:
  // The first button added while its component is designed (and not
  // loading) becomes the default button.
  explicit TcxEditButton(TCollection* collection);
  ~TcxEditButton() override;
  // Through the setters, inside one update of the collection.
  void Assign(TPersistent* source) override;

  bool Default() const { return FDefault; }
  // True clears every other button's flag first.
  void SetDefault(bool value);
  // Made on first read; a change of the picture is a change of the button.
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  // nullptr frees the picture; anything else is copied.
  void SetGlyph(TBitmap* value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // 0 lets the look and feel decide.
  int Width() const { return FWidth; }
  void SetWidth(int value);

private:
  bool IsGlyphStored() const;
  bool FDefault = false;
  std::unique_ptr<TBitmap> FGlyph;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FVisible = true;
  int FWidth = 0;
};

// The buttons of one properties object; every change of an item or of the
// list fires OnChange with the collection as sender.
class TcxEditButtons : public TOwnedCollection {
  DECLARE_CLASS(TcxEditButtons, TOwnedCollection)
public:
  using CreateArgType = TPersistent;
  explicit TcxEditButtons(TPersistent* owner);
  TcxEditButton* Items(int index) const { return static_cast<TcxEditButton*>(TCollection::Items(index)); }
  TcxEditButton* Add() { return static_cast<TcxEditButton*>(TCollection::Add()); }
  int VisibleCount() const;

  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* item) override;
};

}  // namespace tarnel::editors
