// Columns of the column tree list: components placed in a band on a header
// row, holding no data (a node keeps one text per column index) but the
// header, look and editing settings of their cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/core/inplaceedit.h"
#include "platform/classes/alignment.h"
#include "platform/classes/component.h"
#include "platform/controls/edit.h"
#include "platform/controls/textlayout.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/event.h"
#include "platform/rtl/variant.h"
#include "treelist/core/customtreelist.h"
#include "treelist/namespace.h"

class TBitmap;
class TCanvas;
class TFont;

namespace tarnel::treelist {

class TCustomdxTreeListControl;
struct TdxTreeListCellViewData;

DECLARE_ENUM_INFO(TdxTreeListColumnSort)

// Custom drawing of cells and headers; the painters fire them.
using TdxTLCustomDrawCell = TEventHandler<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TdxTreeListNode* ANode,
                                               TObject* AColumn, bool ASelected, bool AFocused, bool ANewItemRow,
                                               std::string& AText, TColor& AColor, TFont* AFont,
                                               TAlignment& AAlignment, bool& ADone)>;
using TdxTLCustomDrawHeader = TEventHandler<void(TObject* Sender, TObject* Column, TCanvas* Canvas, TRect Rect,
                                                 std::string& Text, TColor& Color, TFont* Font,
                                                 TAlignment& Alignment, TdxTreeListColumnSort& Sorted,
                                                 bool& Done)>;

// One column. Guarantees: Width is never below MinWidth, MinWidth never
// negative; a value never assigned reads as its class default (Alignment,
// Caption, ReadOnly, Width, MaxLength) or follows the control (Color,
// Font); RowIndex reads within the control's header rows while the row
// last set is kept; every change is reported to the control, which
// renormalises the header rows and relays itself out.
class TdxTreeListColumn : public TComponent {
  DECLARE_CLASS(TdxTreeListColumn, TComponent)
public:
  explicit TdxTreeListColumn(TComponent* owner);
  ~TdxTreeListColumn() override;

  // The explicit-value bits.
  enum : uint8_t {
    kAlignmentBit = 1,
    kCaptionBit = 2,
    kReadOnlyBit = 4,
    kWidthBit = 8,
    kColorBit = 16,
    kFontBit = 32,
    kMaxLengthBit = 64,
  };

  // --- Published ---------------------------------------------------------------------
  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  std::string Caption() const;
  void SetCaption(const std::string& value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  TColor Color() const;
  void SetColor(TColor value);
  bool DisableCaption() const { return FDisableCaption; }
  void SetDisableCaption(bool value);
  bool DisableCustomizing() const { return FDisableCustomizing; }
  void SetDisableCustomizing(bool value);
  bool DisableDragging = false;
  bool DisableEditor = false;
  // Created on first read as a copy of the control's font; follows that
  // font until assigned.
  TFont* Font() const;
  void SetFont(TFont* value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment value);
  // Created on first read.
  TBitmap* HeaderGlyph() const;
  void SetHeaderGlyph(TBitmap* value);
  bool HasHeaderGlyph() const { return FHeaderGlyph != nullptr; }
  int MaxLength() const;
  void SetMaxLength(int value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool value);
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t value);
  // The explicit or class-default value, else the control's own answer.
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  bool Sizing() const { return FSizing; }
  void SetSizing(bool value);
  TdxTreeListColumnSort Sorted() const { return FSorted; }
  void SetSorted(TdxTreeListColumnSort value);
  bool TabStop = true;
  TTextLayout VertAlignment() const { return FVertAlignment; }
  void SetVertAlignment(TTextLayout value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Width() const;
  void SetWidth(int value);
  int BandIndex() const { return FBandIndex; }
  void SetBandIndex(int value);
  // The row last set, limited to the control's header rows.
  int RowIndex() const;
  void SetRowIndex(int value);
  // The rank among the visible columns of the same band and row, in
  // column-list order; -1 outside a control.
  int ColIndex() const;
  void SetColIndex(int value);
  int HeaderMaxLineCount() const { return FHeaderMaxLineCount; }
  void SetHeaderMaxLineCount(int value);

  TNotifyEvent OnChange;
  TdxTLCustomDrawCell OnCustomDrawCell;
  TdxTLCustomDrawHeader OnCustomDrawColumnHeader;
  TdxEditValidateEvent OnValidate;

  // --- State ---------------------------------------------------------------------------
  TCustomdxTreeListControl* OwnerControl() const { return FOwnerControl; }
  uint8_t AssignedValues() const { return FAssignedValues; }
  int StoredRowIndex() const { return FStoredRowIndex; }
  void SetStoredRowIndex(int value) { FStoredRowIndex = value; }
  // The sort position read from a form or a layout; -1 when none.
  int LoadedSortOrder() const { return FLoadedSortOrder; }
  void SetLoadedSortOrder(int value) { FLoadedSortOrder = value; }
  int IndexOverride = -1;
  TdxTreeListNode* DrawNode = nullptr;
  bool DisableHeaderDropDown() const { return FDisableHeaderDropDown; }
  void SetDisableHeaderDropDown(bool value);
  // Position in the control's column list (or the override); -1 outside.
  int Index() const { return GetIndex(); }

  // --- Virtual operations -------------------------------------------------------------
  virtual void StoreEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value);
  virtual bool HasCellCustomDraw() { return static_cast<bool>(OnCustomDrawCell); }
  virtual void DoChange(TObject* sender);
  virtual void DoCustomDrawCell(TCanvas* canvas, const TRect& r, TdxTreeListNode* node, bool selected, bool focused,
                                bool newItemRow, std::string& text, TColor& color, TFont* font, TAlignment& alignment,
                                bool& done);
  virtual void DoValidate(TObject* sender, std::string& errorText, bool& accept);
  virtual void FontChanged(TObject* sender);
  virtual TClass GetEditorClass();
  virtual void GetDisplayText(TdxTreeListNode* node, std::string& text);
  virtual bool CanEditCell() { return !DisableEditor; }
  virtual void GetCellCursor(TdxTreeListNode* node, int& cursor) {}
  virtual int GetIndex() const;
  virtual int GetMinCellHeight(TCanvas* canvas) { return 0; }
  virtual void InitEditor(TdxInplaceEdit* editor);
  virtual void LoadEditorValue(TdxTreeListNode* node, TdxInplaceEdit* editor, Variant& value);
  virtual bool IsHotTrackCell() { return false; }
  virtual bool HasHeaderDropDown();
  virtual bool IsMultiLine() { return false; }
  virtual int ImmediateEditor(int x, int y, bool sameNode) { return 0; }
  virtual void SetIndex(int value);
  virtual TAlignment GetDefaultAlignment() const { return taLeftJustify; }
  virtual std::string GetDefaultCaption() const { return {}; }
  virtual int GetDefaultMaxLength() const { return 0; }
  virtual bool GetDefaultReadOnly() const { return false; }
  virtual int GetDefaultWidth() const { return 100; }
  virtual int GetBestFitWidth(TCanvas* canvas, TdxTreeListNode* node);
  virtual void GetDisplayValue(TdxTreeListNode* node, const std::string& text, Variant& result) {
    result = Variant(text);
  }
  virtual void RestoreDefaults();
  // Fills the editor's paint snapshot of a cell that is not being edited
  // from the cell; a column class adds its own settings after this.
  virtual void PrepareViewData(TdxEditViewData* viewData, const TdxTreeListCellViewData& cell);

  // --- Component ----------------------------------------------------------------------
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;
  void ReadState(TReader& reader) override;
  void SetName(const std::string& newName) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* value) override;
  // Called after every rename.
  TNotifyEvent OnNameChanged;

protected:
  // A layout report (geometry or content) or a plain one.
  void Changed(bool layout);

private:
  friend class TCustomdxTreeListControl;
  void JoinControl(TCustomdxTreeListControl* control);
  void CopyControlFont() const;
  bool IsAlignmentStored() const;
  bool IsCaptionStored() const;
  bool IsColorStored() const;
  bool IsFontStored() const;
  bool IsHeaderGlyphStored() const;
  bool IsMaxLengthStored() const;
  bool IsReadOnlyStored() const;
  bool IsWidthStored() const;
  void SetAssigned(uint8_t bit) { FAssignedValues |= bit; }
  bool IsAssigned(uint8_t bit) const { return (FAssignedValues & bit) != 0; }

  TCustomdxTreeListControl* FOwnerControl = nullptr;
  uint8_t FAssignedValues = 0;
  TAlignment FAlignment = taLeftJustify;
  std::string FCaption;
  TEditCharCase FCharCase = ecNormal;
  TColor FColor = clWindow;
  bool FDisableCaption = false;
  bool FDisableCustomizing = false;
  bool FDisableHeaderDropDown = false;
  mutable std::unique_ptr<TFont> FFont;
  bool FCopyingFont = false;
  TAlignment FHeaderAlignment = taLeftJustify;
  mutable std::unique_ptr<TBitmap> FHeaderGlyph;
  int FMaxLength = 0;
  int FMinWidth = 20;
  bool FOEMConvert = false;
  char32_t FPasswordChar = 0;
  bool FReadOnly = false;
  bool FSizing = true;
  TdxTreeListColumnSort FSorted = csNone;
  TTextLayout FVertAlignment = tlTop;
  bool FVisible = true;
  int FWidth = 100;
  int FBandIndex = 0;
  int FStoredRowIndex = 0;
  int FHeaderMaxLineCount = 1;
  int FLoadedSortOrder = -1;
};

// A column whose cells are edited through an edit mask.
class TdxTreeListMaskColumn : public TdxTreeListColumn {
  DECLARE_CLASS(TdxTreeListMaskColumn, TdxTreeListColumn)
public:
  explicit TdxTreeListMaskColumn(TComponent* owner) : TdxTreeListColumn(owner) {}

  const std::string& EditMask() const { return FEditMask; }
  void SetEditMask(const std::string& value) { FEditMask = value; }
  bool IgnoreMaskBlank = false;

  TClass GetEditorClass() override;
  void InitEditor(TdxInplaceEdit* editor) override;

private:
  std::string FEditMask;
};

}  // namespace tarnel::treelist
