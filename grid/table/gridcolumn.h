// A column of the table view: a table item with a header (glyph and its
// alignment), a footer alignment, a hidden flag for the customizing user,
// horizontal sizing, header and footer styles and the events of its
// header, footer and filter popup.
#pragma once

#include <functional>
#include <memory>

#include "grid/items/gridtableitem.h"
#include "grid/namespace.h"

class TBitmap;

namespace tarnel::lookandfeel {
class TcxCanvas;
}

namespace tarnel::grid {

class TcxGridColumn;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableView;

using TcxGridColumnCustomDrawHeaderEvent = std::function<void(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                              TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;
using TcxGridColumnUserFilteringEvent =
    std::function<void(TcxGridColumn* Sender, const Variant& AValue, const std::string& ADisplayText)>;

class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
  DECLARE_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(TPersistent* source) override;
  bool HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(bool value);

private:
  bool FHorzSizing = true;
};

class TcxGridColumnStyles : public TcxCustomGridTableItemStyles {
  DECLARE_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
public:
  static constexpr int csFooter = 1, csHeader = 2;
  using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  TcxGridColumn* Column() const;
  void Assign(TPersistent* source) override;
  void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params) override;
  // The event's style, else Footer, else the view's footer parameters.
  void GetFooterParams(TcxCustomGridRecord* record, TcxStyleDrawParams& params);
  // The event's style, else Header, else the view's header parameters.
  void GetHeaderParams(TcxStyleDrawParams& params);
  TcxStyle* Footer() const { return GetValue(csFooter); }
  void SetFooter(TcxStyle* value) { SetValue(csFooter, value); }
  TcxStyle* Header() const { return GetValue(csHeader); }
  void SetHeader(TcxStyle* value) { SetValue(csHeader, value); }
  TcxGridGetCellStyleEvent OnGetFooterStyle;
  std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle)> OnGetHeaderStyle;
};

class TcxGridColumn : public TcxCustomGridTableItem {
  DECLARE_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
  explicit TcxGridColumn(TComponent* owner);
  ~TcxGridColumn() override;
  void Assign(TPersistent* source) override;

  TcxGridTableView* TableView() const;
  TcxGridColumnOptions* Options() { return static_cast<TcxGridColumnOptions*>(TcxCustomGridTableItem::Options()); }
  TcxGridColumnStyles* Styles() { return static_cast<TcxGridColumnStyles*>(TcxCustomGridTableItem::Styles()); }

  // The assigned value, else the alignment of the effective editor.
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment value);
  bool IsFooterAlignmentHorzStored();
  TBitmap* HeaderGlyph();
  // Copies the bitmap into the column's own.
  void SetHeaderGlyph(TBitmap* value);
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment value);
  TcxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TcxAlignmentVert value);
  // True also for the view's preview column.
  bool Hidden();
  void SetHidden(bool value);
  bool IsHiddenStored();
  bool IsPreview();

  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawHeader;
  TNotifyEvent OnHeaderClick;
  TcxGridColumnUserFilteringEvent OnUserFiltering;

  // --- Virtual operations ------------------------------------------------------------
  // With auto width on, writes each column's on-screen width into its
  // Width (in one update bracket), so that sizing one column starts from
  // what the user sees.
  virtual void ApplyAutoWidths();
  // Positions in a table of one row of columns.
  virtual bool IsBottom() { return true; }
  virtual bool IsLeft() { return VisibleIndex() == 0; }
  virtual bool IsMostBottom() { return true; }
  virtual bool IsMostLeft() { return IsLeft(); }
  virtual bool IsMostRight() { return IsRight(); }
  virtual bool IsRight();
  virtual void HiddenChanged();
  virtual bool HideOnGrouping();
  virtual void DoCustomDrawFooterCell(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo, bool& done);
  virtual void DoCustomDrawHeader(TcxCanvas* canvas, TcxGridColumnHeaderViewInfo* viewInfo, bool& done);
  virtual void DoHeaderClick();
  virtual void DoUserFiltering(const Variant& value, const std::string& displayText);

  bool GetStoredProperties(std::vector<std::string>& names) override;
  Variant GetStoredPropertyValue(const std::string& name) override;
  void SetStoredPropertyValue(const std::string& name, const Variant& value) override;
  void CaptionChanged() override;
  // The width change runs between two ApplyAutoWidths; the second still
  // sees this column as the forced one.
  void ForceWidth(int value) override;
  // The cells' width, the cells' vertical grid lines and, for a visible
  // column, at least its header's natural width.
  int CalculateBestFitWidth() override;
  bool CanFilter(bool visibleForCustomization) override;
  bool CanHorzSize() override;
  bool IsFilterable() override;
  bool IsForcingWidth() override;
  bool GetActuallyVisible() override;
  bool IsVisibleStored() override;
  TClass GetOptionsClass() override;
  TClass GetStylesClass() override;

protected:
  void CreateSubClasses() override;
  void DestroySubClasses() override;

private:
  void GlyphChanged(TObject* sender);
  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FIsFooterAlignmentHorzAssigned = false;
  std::unique_ptr<TBitmap> FHeaderGlyph;
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  bool FHidden = false;
};

}  // namespace tarnel::grid
