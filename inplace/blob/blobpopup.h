// The window the blob editor drops down: for a memo a multi-line plain-text
// rich edit control, for a picture a viewer that fits or scrolls it. Along
// the side away from the editor it draws, in its non-client area, a button
// panel (OK and Cancel, or Close alone when read-only) and a size grip. It
// keeps the edited text, knows whether anything changed, and asks its owner
// to save when the user confirms (or, with AlwaysSaveText, whenever it
// closes other than by Cancel or Close).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "inplace/container/popupcontrol.h"
#include "inplace/graphic/graphicedit.h"
#include "platform/controls/edit.h"
#include "platform/controls/editcharlimit.h"
#include "platform/graphics/graphic.h"
#include "inplace/namespace.h"

class TBitmap;
class TPicture;
class TPopupMenu;

namespace tarnel::inplace {

// Memo and picture blobs have a popup; object and other blobs have none.
enum TdxBlobEditKind : uint8_t { bekMemo, bekPict, bekOle, bekBlob };
DECLARE_ENUM_INFO(TdxBlobEditKind)

// The panel buttons by index, and their bits in the button set.
namespace dxBlobButton {
constexpr int OK = 0, Cancel = 1, Close = 2;
constexpr uint8_t OKBit = 1, CancelBit = 2, CloseBit = 4;
} // namespace dxBlobButton

// The sizes of the button panel, from the popup's font.
struct TdxBlobPanelMetrics {
  int Edge = 0;
  int GripWidth = 0;
  int Margin = 0;
  int Gap = 0;
  int ButtonHeight = 0;
  int ButtonWidth = 0;
  int Count = 0;
};

class TCustomdxBlobPopup : public TdxInplacePopupControl {
  DECLARE_CLASS(TCustomdxBlobPopup, TdxInplacePopupControl)
public:
  explicit TCustomdxBlobPopup(TComponent* owner);
  ~TCustomdxBlobPopup() override;

  // --- Virtual operations ------------------------------------------------------------------
  // Cancel (1) and Close (2) drop the value; OK (0) saves it.
  virtual void CloseByButton(int button);
  virtual void DoChange();
  virtual void ApplyCharCase();
  virtual void StoreSize();
  // Asks the owner to save a modified value, at most once per showing.
  virtual void SaveText();
  virtual void ApplyMaxLength(int value);
  virtual int GetSelLength();
  virtual int GetSelStart();
  virtual void GetSelText(std::string& s);
  virtual void SetSelLength(int value);
  virtual void SetSelStart(int value);

  // Places the popup below (or above) an editor whose bottom-left corner on
  // the screen is `p`, `width` by `height` as the editor asks, inside the
  // work area; the grip goes to the corner away from the editor.
  void PlaceBlobPopup(TPoint p, int width, int height);
  TdxBlobPanelMetrics GetButtonPanelMetrics();
  void GetMinPopupSize(int& width, int& height);
  // The panel button under a screen point: 0 OK, 1 Cancel, 2 Close, -1 none.
  int PanelButtonAt(int x, int y);
  // A panel button's rectangle in window coordinates (empty when not shown).
  TRect PanelButtonRect(int button);
  bool GetModified();
  void SetModified(bool value);
  TPicture* GetPicture();

  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearPicture();
  void LoadPicture();
  void SavePicture();
  // Fills the context menu for the current kind and state.
  TPopupMenu* BuildEditPopupMenu();

  void ClosePopup(bool accept) override;
  void ShowPopup() override;

  // --- Settings ----------------------------------------------------------------------------
  bool AlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool value) { FAlwaysSaveText = value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TdxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TdxBlobEditKind value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  unsigned ClipboardFormat() const { return FClipboardFormat; }
  void SetClipboardFormat(unsigned value) { FClipboardFormat = value; }
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  void SetGraphicClass(TGraphicClass value) { FGraphicClass = value; }
  TdxGraphicEditTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TdxGraphicEditTransparency value);
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool value);
  const std::string& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const std::string& value) { FPictureFilter = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  uint8_t ScrollBars() const { return FScrollBars; }
  void SetScrollBars(uint8_t value);
  bool SelectionBar() const { return FSelectionBar; }
  void SetSelectionBar(bool value);
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  // Set by the blob editor: whether a picture has a context menu, and
  // whether it offers loading and saving.
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool value) { FShowPicturePopup = value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool value) { FShowExPopupItems = value; }

  uint8_t Buttons() const { return FButtons; }
  bool OKEnabled() const { return FOKEnabled; }
  int SizingCorner() const { return FSizingCorner; }
  int ButtonPanelHeight() const { return FButtonPanelHeight; }
  const std::string& KeptText() const { return FKeptText; }
  void SetKeptText(const std::string& value) { FKeptText = value; }
  bool TextSaved() const { return FTextSaved; }
  int LeftCoord() const { return FLeftCoord; }
  int TopCoord() const { return FTopCoord; }
  void SetLeftCoord(int value);
  void SetTopCoord(int value);
  TPopupMenu* EditPopupMenu() const { return FEditPopupMenu; }

  TNotifyEvent OnChange;
  // Installed by the blob editor at every drop-down.
  TNotifyEvent OnSaveRequest;
  TNotifyEvent OnStoreSize;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Paint() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

private:
  bool IsMemo() const { return FBlobEditKind == bekMemo; }
  bool HasPanel() const { return FButtons != 0; }
  bool PanelAtTop() const { return FSizingCorner < 2; }
  // The frame the popup control draws, so that sizes and insets agree.
  int BorderWidth() const { return dxPopupBorderWidth(PopupBorder()); }
  bool EditorCanModify();
  void RecreateIfAllocated();
  void PictureChanged(TObject* sender);
  void RepaintAll();
  // The inner window rectangle (inside the frame and shadow) in window coordinates.
  TRect InnerRect();
  TRect PanelRect();
  TRect GripRect();
  void PaintNonClient();
  void UpdateScrollBars();
  void ScrollTo(int left, int top);
  void HandleScroll(int bar, int code);
  bool AcceleratorOf(int button, uint16_t key);
  // The memo window as the character limit sees it.
  TEditCharLimit::TWindow LimitedWindow();
  // The control's text in the units its positions count.
  std::wstring WindowText();
  // The memo's selection in characters.
  void GetSelection(int& start, int& stop);
  void SetSelection(int start, int stop);

  bool FAlwaysSaveText = true;
  bool FAutoSize = false;
  TdxBlobEditKind FBlobEditKind = bekMemo;
  std::string FKeptText;
  bool FTextSaved = false;
  bool FOKEnabled = false;
  int FButtonPanelHeight = 26;
  uint8_t FButtons = dxBlobButton::OKBit | dxBlobButton::CancelBit;
  int FDownButton = -1;
  bool FButtonPressed = false;
  bool FTracking = false;
  TEditCharCase FCharCase = ecNormal;
  unsigned FClipboardFormat;
  TPopupMenu* FEditPopupMenu = nullptr;
  TGraphicClass FGraphicClass = nullptr;
  TdxGraphicEditTransparency FGraphicTransparency = gtDefault;
  bool FHideScrollBars = true;
  bool FInternalChanging = false;
  bool FCharCaseChanging = false;
  bool FCreating = false;
  int FLeftCoord = 0;
  int FTopCoord = 0;
  int FMaxLength = 0;
  TEditCharLimit FCharLimit;
  bool FModified = false;
  bool FOEMConvert = false;
  std::unique_ptr<TPicture> FPicture;
  std::string FPictureFilter;
  bool FReadOnly = false;
  uint8_t FScrollBars = 0;
  bool FSelectionBar = true;
  bool FSizeable = false;
  int FSizingCorner = 3;
  std::unique_ptr<TBitmap> FTempTransparentBitmap;
  bool FWantReturns = true;
  bool FWantTabs = true;
  bool FWordWrap = true;
  bool FShowPicturePopup = true;
  bool FShowExPopupItems = true;
};

}  // namespace tarnel::inplace
