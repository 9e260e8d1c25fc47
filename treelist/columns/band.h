// Bands of the column tree list: vertical strips with a caption and a
// width, pinned to an edge or scrolling, kept in a collection that keeps at
// most one band fixed at each edge.
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"
#include "platform/rtl/sets.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TCustomdxTreeList;
class TCustomdxTreeListControl;

enum TdxGridBandFixed : uint8_t { bfNone, bfLeft, bfRight };
DECLARE_ENUM_INFO(TdxGridBandFixed)

// One band. Guarantees: Width is never below MinWidth, MinWidth never
// negative, and a hidden band is never fixed.
class TdxTreeListBand : public TCollectionItem {
  DECLARE_CLASS(TdxTreeListBand, TCollectionItem)
public:
  explicit TdxTreeListBand(TCollection* collection);

  // From another band: the defaults first, then the settings through their
  // setters; DisableCustomizing and DisableDragging stay.
  void Assign(TPersistent* source) override;
  // A fixed band, or an unchanged index, stays where it is; a control's
  // columns move with their bands.
  void SetIndex(int value) override;
  // Alignment, Fixed, MinWidth, OnlyOwnColumns, Sizing and Width go back to
  // their defaults; Caption, Visible and the two Disable flags stay.
  virtual void RestoreDefaults();

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  bool DisableCustomizing() const { return FDisableCustomizing; }
  void SetDisableCustomizing(bool value);
  bool DisableDragging = false;
  TdxGridBandFixed Fixed() const { return FFixed; }
  void SetFixed(TdxGridBandFixed value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  bool OnlyOwnColumns = false;
  bool Sizing() const { return FSizing; }
  void SetSizing(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);

private:
  friend class TdxTreeListBands;
  void MoveTo(int value);
  TAlignment FAlignment = taCenter;
  std::string FCaption;
  bool FDisableCustomizing = false;
  TdxGridBandFixed FFixed = bfNone;
  int FMinWidth = 30;
  bool FSizing = true;
  bool FVisible = true;
  int FWidth = 250;
};

// The bands of a control, in order. Guarantees after every change: at most
// one band is fixed left, and it is the first visible band; at most one is
// fixed right, and it is the last visible band.
class TdxTreeListBands : public TCollection {
  DECLARE_CLASS(TdxTreeListBands, TCollection)
public:
  explicit TdxTreeListBands(TCustomdxTreeList* ownerControl);
  ~TdxTreeListBands() override;

  TCustomdxTreeList* OwnerControl() const { return FOwnerControl; }
  TdxTreeListBand* Add() { return static_cast<TdxTreeListBand*>(TCollection::Add()); }
  TdxTreeListBand* Items(int index) const { return static_cast<TdxTreeListBand*>(TCollection::Items(index)); }
  int VisibleCount() const;
  // The visible band at position v; nullptr out of range.
  TdxTreeListBand* VisibleItems(int v) const;
  // A band's visible position, and the band index at a visible position;
  // -1 when there is none.
  int GetVisibleIndex(int band) const;
  int GetAbsoluteIndex(int visible) const;

protected:
  TPersistent* GetOwner() override;
  // A control's columns follow a band that leaves: those of the band leave
  // every band, those of later bands move down one.
  void Notify(TCollectionItem* item, TCollectionNotification action) override;
  void Update(TCollectionItem* item) override;

private:
  friend class TdxTreeListBand;
  friend class TCustomdxTreeListControl;
  void NormalizeFixed();
  // The column tree list that owns the bands, or nullptr.
  TCustomdxTreeListControl* Control() const;
  TCustomdxTreeList* FOwnerControl;
  bool FNormalizing = false;
};

}  // namespace tarnel::treelist
