// The panel styles of the status bar: the base that gives a panel its
// colour, font and content, the text style (an image and a text, with an
// optional feed of the application's hints), the state-indicator style (a
// row of coloured lamps) and the container style (a child control laid
// over the panel).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bars/statusbar/statusbar.h"
#include "platform/classes/alignment.h"
#include "bars/namespace.h"

// Declares the objects that decide how a panel looks, how narrow it may get and whether it can be
// sized. A style is built for a panel and keeps a plain pointer back to it. The base class offers
// virtual hooks for measuring, drawing and resetting, and derived styles override those they need,
// calling the base for the shared part. Changes travel back through Changed; the lamp collection
// reaches it through OnChange. The container style and its control are friends because each must
// clear the other's pointer.
class TBitmap;
class TFont;

namespace tarnel::bars {

class TdxStatusBarPanelStyle : public TPersistent {
  DECLARE_CLASS(TdxStatusBarPanelStyle, TPersistent)
public:
  using CreateArgType = TdxStatusBarPanel;
  explicit TdxStatusBarPanelStyle(TdxStatusBarPanel* owner);
  ~TdxStatusBarPanelStyle() override;
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  TdxStatusBarPanel* Owner() const { return FOwner; }
  TdxCustomStatusBar* GetStatusBarControl() const;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // The assigned colour, else GetDefaultColor.
  TColor GetColor() const;
  void SetColor(TColor value);
  bool ColorAssigned() const { return FColorAssigned; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);

  // Decides whether the panel may drop this style. A style that answers false makes a change of
  // style class raise an error and stay undone.
  virtual bool CanDelete() const { return true; }
  // False ties the width to the content: the panel then stays fixed, whatever width it is given.
  virtual bool CanSizing() const { return true; }
  virtual void Changed();
  // Leaves room for the size grip in the last panel.
  virtual void AdjustContentRect(TRect& r);
  virtual TColor GetDefaultColor() const;
  // r comes by value, so an override can narrow its copy after the base has drawn the full
  // background.
  virtual void DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter);
  // The width the content needs, in pixels. The panel adds its own share, such as the grip area
  // when it is the last one.
  virtual int GetMinWidth();
  virtual bool HasOwnBorders() const { return false; }
  // For styles that hold something besides painted content, as the container style does with its
  // control.
  virtual void VisibleChanged() {}
  virtual void ParentFontChanged();
  // Overrides set their own fields first and call the base last, so its closing Changed reports
  // the finished state.
  virtual void RestoreDefaults();

protected:
  void BeginUpdate();
  void EndUpdate();
  bool IsFontStored() const { return !FParentFont; }
  bool IsColorStored() const { return FColorAssigned; }

private:
  void FontChanged(TObject* sender);
  TAlignment FAlignment = taLeftJustify;
  TColor FColor = clBtnFace;
  bool FColorAssigned = false;
  // Owned. Changing it through Font() is enough to end ParentFont, because its OnChange leads to
  // FontChanged.
  std::unique_ptr<TFont> FFont;
  // Not owned, and may be null; the methods that use it test for that, directly or through
  // GetStatusBarControl.
  TdxStatusBarPanel* FOwner;
  // Starts false so that SetParentFont(true) in the constructor is not skipped as no change, and
  // the bar's font is fetched.
  bool FParentFont = false;
};

// dxetTruncate asks for an ellipsis at the end of the text and dxetSmartPath for one inside a
// path; dxetNone sets neither flag.
enum TdxStatusBarEllipsisType : uint8_t { dxetNone, dxetTruncate, dxetSmartPath };
DECLARE_ENUM_INFO(TdxStatusBarEllipsisType)

using TdxStatusBarTextEvent = TEventHandler<void(TObject* sender, const TRect& r, std::string& text)>;

class TdxStatusBarTextPanelStyle : public TdxStatusBarPanelStyle {
  DECLARE_CLASS(TdxStatusBarTextPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarTextPanelStyle(TdxStatusBarPanel* owner);
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  void DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) override;

  bool AutoHint() const { return FAutoHint; }
  // At most one text panel of a bar has AutoHint: setting it clears the others.
  void SetAutoHint(bool value);
  TdxStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TdxStatusBarEllipsisType value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  TdxStatusBarTextEvent OnGetText;

private:
  bool FAutoHint = false;
  TdxStatusBarEllipsisType FEllipsisType = dxetNone;
  int FImageIndex = -1;
};

enum TdxStatusBarStateIndicatorType : uint8_t { sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple };
DECLARE_ENUM_INFO(TdxStatusBarStateIndicatorType)

// Loads the lamp bitmap of a type from the program's resources; an empty
// bitmap when the resource is missing.
void dxStatusBarLoadIndicatorBitmap(TBitmap* bitmap, TdxStatusBarStateIndicatorType type);

// One lamp of the row. Its bitmap always belongs to its type, as SetIndicatorType changes both
// together.
class TdxStatusBarStateIndicatorItem : public TCollectionItem {
  DECLARE_CLASS(TdxStatusBarStateIndicatorItem, TCollectionItem)
public:
  explicit TdxStatusBarStateIndicatorItem(TCollection* collection);
  ~TdxStatusBarStateIndicatorItem() override;
  void Assign(TPersistent* source) override;
  // Owned by the item and possibly empty, so callers test Empty before they measure or draw it.
  TBitmap* IndicatorBitmap() const { return FIndicatorBitmap.get(); }
  TdxStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TdxStatusBarStateIndicatorType value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

private:
  std::unique_ptr<TBitmap> FIndicatorBitmap;
  TdxStatusBarStateIndicatorType FIndicatorType = sitOff;
  bool FVisible = true;
};

class TdxStatusBarStateIndicators : public TCollection {
  DECLARE_CLASS(TdxStatusBarStateIndicators, TCollection)
public:
  explicit TdxStatusBarStateIndicators(TPersistent* owner);
  ~TdxStatusBarStateIndicators() override;
  TPersistent* GetOwner() override { return FOwner; }
  // The cast holds because the constructor gives TCollection this item class to create.
  TdxStatusBarStateIndicatorItem* Items(int index) const {
    return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Items(index));
  }
  TdxStatusBarStateIndicatorItem* Add() { return static_cast<TdxStatusBarStateIndicatorItem*>(TCollection::Add()); }
  // Taken by the owning style in its constructor; assigning another handler would cut the panel
  // off from lamp changes.
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* item) override;

private:
  TPersistent* FOwner;
};

class TdxStatusBarStateIndicatorPanelStyle : public TdxStatusBarPanelStyle {
  DECLARE_CLASS(TdxStatusBarStateIndicatorPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* owner);
  ~TdxStatusBarStateIndicatorPanelStyle() override;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  bool CanSizing() const override { return false; }
  void DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) override;
  int GetMinWidth() override;

  TdxStatusBarStateIndicators* Indicators() const { return FIndicators.get(); }
  void SetIndicators(TdxStatusBarStateIndicators* value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);

private:
  std::unique_ptr<TdxStatusBarStateIndicators> FIndicators;
  // Pixels before the first lamp and after each shown one.
  int FSpacing = 4;
};

class TdxStatusBarContainerPanelStyle;

// The control a container panel lays over itself; it shows the panel's
// background and holds the controls put on the panel.
class TdxStatusBarContainerControl : public TcxControl {
  DECLARE_CLASS(TdxStatusBarContainerControl, TcxControl)
public:
  explicit TdxStatusBarContainerControl(TComponent* owner);
  ~TdxStatusBarContainerControl() override;
  bool MayFocus() override { return false; }
  bool HasScrollBars() const override { return false; }
  TdxStatusBarContainerPanelStyle* Container() const { return FContainer; }

protected:
  void Paint() override;

private:
  friend class TdxStatusBarContainerPanelStyle;
  // Mirrors the style's own FContainer and is set by SetContainer. Null means the control belongs
  // to no panel and paints a plain face.
  TdxStatusBarContainerPanelStyle* FContainer = nullptr;
};

// Ties a panel to a control and answers for its life: replacing the control or destroying the
// style deletes it, unless the bar is busy.
class TdxStatusBarContainerPanelStyle : public TdxStatusBarPanelStyle {
  DECLARE_CLASS(TdxStatusBarContainerPanelStyle, TdxStatusBarPanelStyle)
public:
  explicit TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* owner);
  ~TdxStatusBarContainerPanelStyle() override;
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;
  bool CanDelete() const override;
  void VisibleChanged() override;
  void DrawContent(TcxCanvas* canvas, TRect r, TdxStatusBarPainterClass painter) override;

  bool AlignControl() const { return FAlignControl; }
  void SetAlignControl(bool value);
  TdxStatusBarContainerControl* Container() const { return FContainer; }
  void SetContainer(TdxStatusBarContainerControl* value);

private:
  friend class TdxStatusBarContainerControl;
  // Stretches the controls inside the container over its whole area when the panel is drawn at run
  // time.
  bool FAlignControl = true;
  TdxStatusBarContainerControl* FContainer = nullptr;
};

// The container control among the bar's children with that name (any case).
TdxStatusBarContainerControl* dxStatusBarFindContainerControl(TdxCustomStatusBar* bar, const std::string& name);

}  // namespace tarnel::bars
