// The status bar: a bottom-aligned own-drawn control that lays out a row of
// panels, each showing the content of its panel style, draws everything
// through a painter class chosen from its paint style, shows a size grip
// when it sits in the bottom-right corner of a sizeable window, and can
// show the application's hints in a text panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bars/statusbar/statusbarpainters.h"
#include "lookandfeel/control/cxcontrol.h"
#include "platform/classes/collection.h"
#include "platform/rtl/exceptions.h"
#include "bars/namespace.h"

class TChangeLink;
class TCustomImageList;
class TMessage;

namespace tarnel::lookandfeel {
class TcxAutoWidthObject;
class TcxRegisteredClasses;
class TdxThemeChangedNotificator;
}

namespace tarnel::bars {

class TdxCustomStatusBar;
class TdxStatusBarPanel;
class TdxStatusBarPanelStyle;

// A panel style that may not be deleted stands in the way of a change.
DECLARE_EXCEPTION(EdxStatusBarError, Exception)

enum TdxStatusBarPaintStyle : uint8_t { stpsStandard, stpsFlat, stpsXP, stpsOffice11, stpsUseLookAndFeel };
DECLARE_ENUM_INFO(TdxStatusBarPaintStyle)

using TdxStatusBarPanelStyleClass = TClass;

// The panel style's own drawing may stop the default by setting `done`.
using TdxStatusBarDrawPanelEvent = TEventHandler<void(TdxStatusBarPanel* sender, TcxCanvas* canvas, const TRect& rect, bool& done)>;

// One panel: its width rules, bevel, text and the style object that draws
// its content (owned; made whenever the style class changes).
class TdxStatusBarPanel : public TCollectionItem {
  DECLARE_CLASS(TdxStatusBarPanel, TCollectionItem)
public:
  explicit TdxStatusBarPanel(TCollection* collection);
  ~TdxStatusBarPanel() override;
  void Assign(TPersistent* source) override;
  std::string GetDisplayName() const override;

  TdxCustomStatusBar* StatusBarControl() const;

  TdxStatusBarPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TdxStatusBarPanelBevel value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value);
  // The stored value, or true when the style cannot be sized.
  bool GetFixed() const;
  void SetFixed(bool value);
  int GetMinWidth() const;
  void SetMinWidth(int value);
  int GetWidth() const;
  void SetWidth(int value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

  TdxStatusBarPanelStyle* PanelStyle() const { return FPanelStyle; }
  // Copies the values of `value` into the current style; the style object stays.
  void SetPanelStyle(TdxStatusBarPanelStyle* value);
  TdxStatusBarPanelStyleClass PanelStyleClass() const { return FPanelStyleClass; }
  // Raises EdxStatusBarError (and keeps the old style) when the old style
  // may not be deleted.
  void SetPanelStyleClass(TdxStatusBarPanelStyleClass value);
  std::string GetPanelStyleClassName() const;
  // An unregistered name leaves the panel without a style.
  void SetPanelStyleClassName(const std::string& value);

  TNotifyEvent PanelStyleEvents;
  TdxStatusBarDrawPanelEvent OnDrawPanel;

  virtual void CreatePanelStyle();
  virtual int GetDefaultMinWidth() const;
  virtual int GetDefaultWidth() const;
  virtual void DestroyPanelStyle();
  virtual void PanelStyleChanged();
  void ParentBiDiModeChanged();
  bool IsLast() const;

private:
  bool IsMinWidthStored() const { return FMinWidthAssigned; }
  bool IsWidthStored() const { return FWidthAssigned; }
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  TdxStatusBarPanelBevel FBevel = dxpbLowered;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FFixed = true;
  bool FMinWidthAssigned = false;
  bool FWidthAssigned = false;
  int FMinWidth = 20;
  TdxStatusBarPanelStyle* FPanelStyle = nullptr;
  TdxStatusBarPanelStyleClass FPanelStyleClass = nullptr;
  bool FParentBiDiMode = true;
  std::string FText;
  bool FVisible = true;
  int FWidth = 50;
};

class TdxStatusBarPanels : public TCollection {
  DECLARE_CLASS(TdxStatusBarPanels, TCollection)
public:
  explicit TdxStatusBarPanels(TdxCustomStatusBar* owner);
  ~TdxStatusBarPanels() override;
  TPersistent* GetOwner() override;
  TdxStatusBarPanel* Items(int index) const { return static_cast<TdxStatusBarPanel*>(TCollection::Items(index)); }
  TdxStatusBarPanel* Add() { return static_cast<TdxStatusBarPanel*>(TCollection::Add()); }
  TdxCustomStatusBar* StatusBar() const { return FStatusBar; }

protected:
  void Update(TCollectionItem* item) override;

private:
  TdxCustomStatusBar* FStatusBar;
};

class TdxCustomStatusBar : public TcxControl {
  DECLARE_CLASS(TdxCustomStatusBar, TcxControl)
public:
  explicit TdxCustomStatusBar(TComponent* owner);
  ~TdxCustomStatusBar() override;

  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TdxStatusBarPainterClass Painter() const { return FPainter; }
  TdxStatusBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TdxStatusBarPaintStyle value);
  TdxStatusBarPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TdxStatusBarPanels* value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool value);
  bool ThemesAvailable() const { return FThemesAvailable; }

  TNotifyEvent OnHint;

  virtual TdxStatusBarPanel* CreatePanel();
  virtual TdxStatusBarPanels* CreatePanels();
  virtual bool DoHint();
  virtual TdxStatusBarPanelStyleClass GetDefaultPanelStyleClass() const;
  virtual TdxStatusBarPainterClass GetPainterClass() const;
  // The paint style in effect: stpsUseLookAndFeel resolved from the look-and-feel.
  virtual TdxStatusBarPaintStyle GetPaintStyle() const;
  virtual TClass GetPanelClass() const;
  virtual void UpdatePainter();
  virtual void PaintStyleChanged();
  virtual bool HasSizeGrip();
  virtual void ThemeChanged();
  virtual void Changed();

  bool MayFocus() override { return false; }
  bool HasScrollBars() const override { return false; }
  void FontChanged() override;
  bool ExecuteAction(TBasicAction* action) override;
  // Is the bar loading, reading, being destroyed or updating?
  bool IsBusy() const;
  // The widths the last layout gave: panels and separators alternating.
  void CalculatePanelWidths(TcxAutoWidthObject& widths, const TRect& r);
  // Repaints the bar at once (the keyboard-state watcher's repaint).
  void PaintNow();

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  void LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
  void DrawPanels(TcxAutoWidthObject& widths, const TRect& r);

private:
  void ImageListChange(TObject* sender);
  void CMBiDiModeChanged(TMessage& m);
  void CMColorChanged(TMessage& m);
  void CMEnabledChanged(TMessage& m);
  void CMParentFontChanged(TMessage& m);
  void CMSysColorChange(TMessage& m);
  void CMWinIniChange(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMNCHitTest(TMessage& m);
  void WMNCLButtonDown(TMessage& m);
  void WMSize(TMessage& m);

  int FBorderWidth = 0;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TdxStatusBarPainterClass FPainter = nullptr;
  TdxStatusBarPaintStyle FPaintStyle = stpsStandard;
  std::unique_ptr<TdxStatusBarPanels> FPanels;
  bool FSizeGrip = true;
  bool FThemesAvailable = false;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeListener;
  bool FHoldsColorsRef = false;
};

// The published status bar; always bottom-aligned.
class TdxStatusBar : public TdxCustomStatusBar {
  DECLARE_CLASS(TdxStatusBar, TdxCustomStatusBar)
public:
  using TdxCustomStatusBar::TdxCustomStatusBar;
};

// The registry of panel style classes, by class name, with descriptions.
TcxRegisteredClasses* GetRegisteredStatusBarPanelStyles();
void dxInitializeStatusBar();
void dxFinalizeStatusBar();

}  // namespace tarnel::bars
