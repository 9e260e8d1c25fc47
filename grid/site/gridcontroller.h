// The controller base of the views: mouse events go to the cell view info
// under the pointer through hit tests; it owns the hint window that shows
// a cell's clipped text. Also the base of the grid's in-control
// drag-and-drop operations.
#pragma once

#include <memory>
#include <string>

#include "grid/framework/customgridview.h"
#include "lookandfeel/control/cxdragdrop.h"
#include "lookandfeel/control/mousetracking.h"
#include "grid/namespace.h"

class THintWindow;
class TFont;
class TDragObject;

namespace tarnel::grid {

class TcxCustomGridCellViewInfo;
class TcxCustomGridDragAndDropObject;
class TcxCustomGridHitTest;

// TcxGridSite calls these hooks without asking which of them a view supports, so a default must be
// harmless: it does nothing or gives a neutral answer.
class TcxCustomGridController : public TcxGridViewHandler, public IcxMouseTrackingCaller {
  DECLARE_CLASS(TcxCustomGridController, TcxGridViewHandler)
public:
  explicit TcxCustomGridController(TcxCustomGridView* gridView);
  ~TcxCustomGridController() override;

  THintWindow* HintWindow() const { return FHintWindow.get(); }
  TRect HintTextBounds() const { return FHintTextBounds; }
  bool IsDblClick() const { return FIsDblClick; }

  void MouseLeave() override;
  virtual void AfterPaint();
  // TcxGridSite::SetFocus calls this on the grid's focused view when another view's site is about
  // to take the focus. The window focus has not moved yet.
  virtual void BeforeFocusLost() {}
  virtual void BeforePaint();
  virtual bool IsOwnHitTest(TcxCustomGridHitTest* hitTest);
  virtual void DetailFocused(TcxCustomGridView* detail) {}
  // Brings the row of a detail of this view into sight, with this view's
  // own master row.
  virtual void MakeDetailVisible(TcxCustomGridView* detail) {}
  virtual void DoExit() {}
  virtual bool IsDesignHitTest(TcxCustomGridHitTest* hitTest);
  virtual TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() { return mwskNone; }
  // The site returns this answer as it is and does not ask its base class.
  virtual bool CanHideScrollBar(TScrollBarKind kind) { return false; }
  // The site joins this with its base class's answer by "and", so an override can refuse the focus
  // but not force it.
  virtual bool MayFocus() { return true; }
  virtual void FocusLost();
  virtual void FocusGained();
  virtual void ViewShown();
  virtual void CancelMouseOperations() {}
  // The result crDefault means no opinion: the site then falls back to the cursor of its base
  // class.
  virtual TCursor GetCursor(int x, int y);
  // True makes the site count as focused even when its own window is not.
  virtual bool HasFocusedControls() { return false; }
  virtual void InitScrollBarsParameters() {}
  virtual bool IsDataFullyVisible() { return true; }
  virtual void Scroll(TScrollBarKind kind, TScrollCode code, int& position) {}
  virtual void BeginDragAndDrop() {}
  // The base class of the site runs first on the same `accepted`, so the value left here is the
  // final one.
  virtual void DragAndDrop(const TPoint& p, bool& accepted) {}
  virtual void EndDragAndDrop(bool accepted) {}
  virtual bool StartDragAndDrop(const TPoint& p);
  virtual void BeforeStartDrag() {}
  virtual bool CanDrag(int x, int y) { return true; }
  virtual void DragDrop(TObject* source, int x, int y) {}
  // `accept` arrives as the site's base class left it, and an override has the last word.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {}
  virtual void EndDrag(TObject* target, int x, int y) {}
  // `dragObject` arrives as the site's base class left it; being a reference, it can be replaced
  // here.
  virtual void StartDrag(TDragObject*& dragObject) {}
  virtual TClass GetHintWindowClass();
  // Override DoKeyDown to change what a key does, and KeyDown to act around that handling.
  virtual void KeyDown(uint16_t& key, TShiftState shift) { DoKeyDown(key, shift); }
  virtual void DoKeyDown(uint16_t& key, TShiftState shift) {}
  virtual void KeyPress(wchar_t& key) {}
  virtual void KeyUp(uint16_t& key, TShiftState shift) {}
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Sees every site message before the site handles it.
  virtual void WndProc(TMessage& message) {}

  TcxCustomGridDragAndDropObject* GetDragAndDropObject();
  bool IsDragAndDropActive();
  TcxCustomGridCellViewInfo* GetMouseCaptureCell();
  void SetDragAndDropObjectClass(TClass value);
  void DesignerModified();
  void UpdateScrollBars();
  void SetScrollBarInfo(TScrollBarKind kind, int min, int max, int step, int page, int position, bool allowShow,
                        bool allowHide);
  // A hint with `text` over `textBounds` (site coordinates) until the
  // pointer leaves `area`.
  void ShowHint(const TRect& area, const TRect& textBounds, TFont* font, bool isMultiLine, const std::string& text);
  void HideHint();

private:
  // The deleter's body is kept out of the header because THintWindow is only forward declared
  // here, and deleting it needs the full type.
  struct THintWindowDeleter {
    void operator()(THintWindow* window) const;
  };
  std::unique_ptr<THintWindow, THintWindowDeleter> FHintWindow;
  std::string FHintText;
  TRect FHintTextBounds;
  bool FIsDblClick = false;
};

class TcxCustomGridDragAndDropObject : public TcxDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)
public:
  using CreateArgType = TcxControl;
  explicit TcxCustomGridDragAndDropObject(TcxControl* control) : TcxDragAndDropObject(control) {}
  // Filled only by Init, so an override of Init must call the base method or set the point itself.
  TPoint SourcePoint;
  TcxCustomGridController* Controller() const;
  TcxCustomGridView* GridView() const;
  TcxCustomGridViewInfo* ViewInfo() const;

  void EndDragAndDropImpl(bool accepted) override;
  // Clears the mark that BeforePaint sets. An override that skips this call leaves the object
  // dirty after the repaint.
  virtual void AfterPaint() { SetDirty(false); }
  virtual void BeforePaint() { SetDirty(true); }
  virtual void Init(const TPoint& p, TcxCustomGridHitTest* hitTest) { SourcePoint = p; }
};

}  // namespace tarnel::grid
