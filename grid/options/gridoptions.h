// The bases of a view's settings: option groups (persistent sub-objects
// that register with their view), the background bitmaps by index, and
// the view's style set, whose default font follows the grid control.
#pragma once

#include <memory>
#include <vector>

#include "grid/framework/customgridview.h"
#include "lookandfeel/styles/styles.h"
#include "platform/controls/control.h"
#include "grid/namespace.h"

class TBitmap;

namespace tarnel::grid {

class TcxCustomGridOptions : public TPersistent {
  DECLARE_CLASS(TcxCustomGridOptions, TPersistent)
public:
  using CreateArgType = TcxCustomGridView;
  // Registers with the view; the destructor unregisters.
  explicit TcxCustomGridOptions(TcxCustomGridView* gridView);
  ~TcxCustomGridOptions() override;
  TcxCustomGridView* GridView() const { return FGridView; }
  TPersistent* GetOwner() override;
  // Another option group copies nothing at this level; anything else
  // raises the conversion error.
  void Assign(TPersistent* source) override;
  virtual void Notification(TComponent* component, TOperation operation) {}
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() { return FGridView->GetLookAndFeelPainter(); }
  // Queues a layout change of the view.
  void Changed() { FGridView->LayoutChanged(true); }

private:
  TcxCustomGridView* FGridView;
};

class TcxCustomGridOptionsSelection : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
};

// ScrollBars lives in the site.
class TcxCustomGridOptionsView : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* source) override;
  TScrollStyle ScrollBars();
  void SetScrollBars(TScrollStyle value);
};

class TcxCustomGridBackgroundBitmaps : public TcxCustomGridOptions {
  DECLARE_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  ~TcxCustomGridBackgroundBitmaps() override;
  void Assign(TPersistent* source) override;

  // The style whose bitmap stands in for an empty bitmap; -1 for none.
  virtual int GetBitmapStyleIndex(int index) { return index == 0 ? 0 : -1; }
  virtual TBitmap* GetDefaultBitmap(int index);
  // The held bitmap when not empty, else the style's.
  virtual TBitmap* GetBitmap(int index);

  // Grows the list to index + 1; a held bitmap's change queues a layout change.
  TBitmap* GetByIndex(int index);
  void SetByIndex(int index, TBitmap* value);
  int Count() const { return static_cast<int>(FBitmaps.size()); }
  TBitmap* Background() { return GetByIndex(0); }
  void SetBackground(TBitmap* value) { SetByIndex(0, value); }

private:
  std::vector<std::unique_ptr<TBitmap>> FBitmaps;
};

class TcxCustomGridStyles : public TcxStyles {
  DECLARE_CLASS(TcxCustomGridStyles, TcxStyles)
public:
  explicit TcxCustomGridStyles(TPersistent* owner) : TcxStyles(owner) {}
  virtual TcxCustomGridView* GetGridView() = 0;
  // A style change may change fonts and so row heights: a size change.
  void ValueChanged(int index) override;
  // The font is the grid control's, or the view painter's canvas font
  // without a grid control.
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  // The owners of the assigned styles (other than the view's owner), once each.
  void GetFakeComponentLinks(std::vector<TComponent*>& list);
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter();
};

class TcxCustomGridViewStyles : public TcxCustomGridStyles {
  DECLARE_CLASS(TcxCustomGridViewStyles, TcxCustomGridStyles)
public:
  static constexpr int vsBackground = 0;
  explicit TcxCustomGridViewStyles(TPersistent* owner) : TcxCustomGridStyles(owner) {}
  TcxCustomGridView* GetGridView() override;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  // Copies the other set's sheet and style references.
  void Assign(TPersistent* source) override;
  TcxStyle* Background() const { return GetValue(vsBackground); }
  void SetBackground(TcxStyle* value) { SetValue(vsBackground, value); }
};

}  // namespace tarnel::grid
