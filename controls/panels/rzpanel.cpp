// TRzCustomPanel and TRzPanel.
#include "controls/panels/rzpanel.h"

#include <algorithm>

#include "controls/panels/paneldock.h"
#include "controls/drawing/parentbackground.h"
#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/controlmessages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Paints a panel with two borders, a grid and a caption, keeps its children inside the borders and
// can fit itself around them. ShrinkByBorders turns the border settings into space for aligning,
// auto size and partial repaints. A new size passes through SetBounds, where handlers can limit or
// refuse it. Aligning the children ends in FitToChildren, which calls SetBounds in turn, and
// FAutoSizing keeps the two from going round in circles. Disabling the panel disables its children
// and records their own states for the time it is enabled again.
IMPLEMENT_ENUM_INFO(TRzGridStyle, "gsDots", "gsDottedLines", "gsSolidLines")

IMPLEMENT_CLASS(TRzCustomPanel)

IMPLEMENT_PUBLISHED_CLASS(TRzPanel) {
  using P = TRzPanel;
  p.Property("About", &P::About, &P::SetAbout).Stored(false);
  p.Property("AlignmentVertical", &P::AlignmentVertical, &P::SetAlignmentVertical).Default(avCenter);
  p.Property("BorderInner", &P::BorderInner, &P::SetBorderInner).Default(fsxNone);
  p.Property("BorderOuter", &P::BorderOuter, &P::SetBorderOuter).Default(fsxRaised);
  p.Property("BorderSides", &P::BorderSides, &P::SetBorderSides).Default(sdAllSides);
  p.Property("BorderColor", &P::BorderColor, &P::SetBorderColor).Default(clBtnFace).Idents(ColorIdentifiers());
  p.Property("BorderHighlight", &P::BorderHighlight, &P::SetBorderHighlight)
      .Default(clBtnHighlight)
      .Idents(ColorIdentifiers());
  p.Property("BorderShadow", &P::BorderShadow, &P::SetBorderShadow).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("FlatColor", &P::FlatColor, &P::SetFlatColor).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("FlatColorAdjustment", &P::FlatColorAdjustment, &P::SetFlatColorAdjustment).Default(30);
  p.Property("FrameController", &P::FrameController, &P::SetFrameController);
  p.Property("GridColor", &P::GridColor, &P::SetGridColor).Default(clBtnShadow).Idents(ColorIdentifiers());
  p.Property("GridStyle", &P::GridStyle, &P::SetGridStyle).Default(gsDots);
  p.Property("GridXSize", &P::GridXSize, &P::SetGridXSize).Default(8);
  p.Property("GridYSize", &P::GridYSize, &P::SetGridYSize).Default(8);
  p.Property("ShowDockClientCaptions", &P::ShowDockClientCaptions, &P::SetShowDockClientCaptions).Default(true);
  p.Property("ShowGrid", &P::ShowGrid, &P::SetShowGrid).Default(false);
  p.Property("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
  p.Property("AutoSize", &P::AutoSize, &P::SetAutoSize).Default(false);
  p.Property("Ctl3D", &P::Ctl3D, &P::SetCtl3D).Default(true);
  p.Property("DockSite", &P::DockSite, &P::SetDockSite).Default(false);
  p.Property("UseDockManager", &P::UseDockManager, &P::SetUseDockManager).Default(false);
  p.Event("OnDockDrop", &P::OnDockDrop);
  p.Event("OnDockOver", &P::OnDockOver);
  p.Event("OnEndDock", &P::OnEndDock);
  p.Event("OnGetSiteInfo", &P::OnGetSiteInfo);
  p.Event("OnStartDock", &P::OnStartDock);
  p.Event("OnUnDock", &P::OnUnDock);
  p.Property("ParentCtl3D", &P::ParentCtl3D, &P::SetParentCtl3D).Default(true);
  // Goes with the SetBevelOuter(bvNone) in the constructor; the two have to change together.
  p.Redeclare("BevelOuter").Default(bvNone);
  p.Redeclare("TabStop").Default(false);
  p.Event("OnPaint", &P::OnPaint);
  p.Event("OnCanResize", &P::OnCanResize);
  p.Event("OnConstrainedResize", &P::OnConstrainedResize);
}

TRzCustomPanel::TRzCustomPanel(TComponent* owner) : TPanel(owner) {
  // Without csSetCaption a new panel does not take its name as its caption. csOpaque is the
  // opposite of FTransparent, and SetTransparent keeps the two in step.
  FControlStyle = FControlStyle - csSetCaption - csParentBackground + csOpaque;
  SetBevelOuter(bvNone);
}

TRzCustomPanel::~TRzCustomPanel() {
  // The manager hooked the panel's window procedure: it lets go first.
  FreeDockManager();
  if (FFrameController) FFrameController->UnregisterControl(this);
}

// Null without a manager and also when the manager is of another class, so callers have to test
// the result.
TRzPanelDockManager* TRzCustomPanel::DockManager() const {
  return dynamic_cast<TRzPanelDockManager*>(TPanel::DockManager());
}

std::unique_ptr<IDockManager> TRzCustomPanel::CreateDockManager() {
  auto manager = std::make_unique<TRzPanelDockManager>(this);
  SetDoubleBuffered(true);
  return manager;
}

void TRzCustomPanel::DefineProperties(TFiler& filer) {
  TPanel::DefineProperties(filer);
  filer.DefineProperty("FrameSides", &TRzOldPropReader::SkipOldSet, nullptr, false);
}

void TRzCustomPanel::Notification(TComponent* component, TOperation operation) {
  TPanel::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FFrameController) FFrameController = nullptr;
  // The map is keyed by pointer: an entry left behind could be taken for that of a new control at
  // the same address. EnabledChanged asks for this notification with FreeNotification.
  if (auto* control = dynamic_cast<TControl*>(component)) FEnabledList.erase(control);
}

void TRzCustomPanel::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  FControlStyle = value ? FControlStyle - csOpaque : FControlStyle + csOpaque;
  Invalidate();
  // What lies behind the children has changed too, so they are repainted along with the panel.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TRzCustomPanel::SetFrameController(TRzFrameController* value) {
  TRzFrameController::Link(FFrameController, value, this);
}

void TRzCustomPanel::FramingChanged() {
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  FBorderOuter = static_cast<TFrameStyleEx>(FFrameController->FrameStyle());
  FBorderSides = FFrameController->FrameSides();
  FFlatColor = FFrameController->FrameColor();
  FFlatColorAdjustment = 0;
  SetColor(FFrameController->Color());
  SetParentColor(FFrameController->ParentColor());
  // These shades come last because SetColor and SetParentColor settle the colour they are made
  // from.
  FBorderHighlight = LightenColor(Color(), 100);
  FBorderShadow = DarkenColor(Color(), 50);
  Invalidate();
}

// BevelWidth counts only for fsxStatus and fsxPopup; a style without a case of its own, such as
// fsxRaised, takes 2 pixels.
int TRzCustomPanel::Inset(TFrameStyleEx style) const {
  switch (style) {
    case fsxNone: return 0;
    case fsxFlat: return 1;
    case fsxStatus:
    case fsxPopup: return BevelWidth();
    default: return 2;
  }
}

void TRzCustomPanel::ShrinkByBorders(TRect& rect, bool includeBorderWidth) {
  if (includeBorderWidth) InflateRect(rect, -BorderWidth(), -BorderWidth());
  for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
    int by = Inset(style);
    if (FBorderSides.Contains(sdLeft)) rect.Left += by;
    if (FBorderSides.Contains(sdTop)) rect.Top += by;
    if (FBorderSides.Contains(sdRight)) rect.Right -= by;
    if (FBorderSides.Contains(sdBottom)) rect.Bottom -= by;
  }
}

void TRzCustomPanel::AlignControls(TControl* control, TRect& rect) {
  // The border width is left out because AdjustClientRect takes it off.
  ShrinkByBorders(rect, false);
  TPanel::AlignControls(control, rect);
  FitToChildren();
}

void TRzCustomPanel::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  FitToChildren();
}

void TRzCustomPanel::FitToChildren() {
  // The SetBounds below can start a new alignment, which ends here again; FAutoSizing stops that
  // second round.
  if (!FAutoSize || FAutoSizing || ComponentState().Contains(csLoading)) return;
  int right = -1, bottom = -1;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // An aligned child takes its size from the panel, so counting it would make each depend on the
    // other.
    if (!c->Visible() || c->Align() != alNone) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  // With no child to count, the panel keeps its size.
  if (right < 0) return;
  // What the borders take on the right and at the bottom.
  TRect inner{0, 0, 1000, 1000};
  // Only the difference from 1000 is used. A border width of 2 and a raised outer border alone
  // leave inner.Right at 996, so children reaching to 100 give a width of 104.
  ShrinkByBorders(inner, true);
  FAutoSizing = true;
  try {
    SetBounds(Left(), Top(), right + (1000 - inner.Right), bottom + (1000 - inner.Bottom));
  } catch (...) {
    // Left set after an exception, the flag would keep auto size from ever working again.
    FAutoSizing = false;
    throw;
  }
  FAutoSizing = false;
}

void TRzCustomPanel::AdjustClientRect(TRect& rect) {
  // The platform panel takes its own bevels and border band off; ours are
  // taken off where the children are aligned.
  TWinControl::AdjustClientRect(rect);
  InflateRect(rect, -BorderWidth(), -BorderWidth());
  if (DockSite()) ShrinkByBorders(rect, false);
}

void TRzCustomPanel::SetBounds(int left, int top, int width, int height) {
  if ((width != Width() || height != Height()) && !ComponentState().Contains(csLoading)) {
    if (OnConstrainedResize) {
      int minW = Constraints()->MinWidth(), minH = Constraints()->MinHeight();
      int maxW = Constraints()->MaxWidth(), maxH = Constraints()->MaxHeight();
      OnConstrainedResize(this, minW, minH, maxW, maxH);
      // A limit of 0 or less means none. The maximum is applied last and wins: a minimum of 200
      // with a maximum of 150 gives 150.
      if (minW > 0) width = std::max(width, minW);
      if (minH > 0) height = std::max(height, minH);
      if (maxW > 0) width = std::min(width, maxW);
      if (maxH > 0) height = std::min(height, maxH);
    }
    if (OnCanResize) {
      bool resize = true;
      OnCanResize(this, width, height, resize);
      if (!resize) {
        // A refusal takes back the size only; a new left or top still applies.
        width = Width();
        height = Height();
      }
    }
  }
  // Needs the final height, so it follows the handlers. Growing from 50 to 80 with a top of 300
  // gives a top of 270, and the bottom edge stays at 350.
  if (Align() == alBottom && height != Height()) top -= height - Height();
  if (Align() == alRight && width != Width()) left -= width - Width();
  TPanel::SetBounds(left, top, width, height);
}

// A transparent panel skips the fill and so keeps the parent background drawn for WM_ERASEBKGND.
// OnPaint comes last, which lets a handler draw over grid and caption.
void TRzCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TPanelBorderSettings s;
  s.BorderOuter = FBorderOuter;
  s.BorderInner = FBorderInner;
  s.BorderWidth = BorderWidth();
  s.BorderSides = FBorderSides;
  s.BevelWidth = BevelWidth();
  s.BorderColor = FBorderColor;
  s.BorderHighlight = FBorderHighlight;
  s.BorderShadow = FBorderShadow;
  s.FlatColor = FFlatColor;
  s.FlatColorAdjustment = FFlatColorAdjustment;
  s.Color = Color();
  s.ParentColor = Parent() ? Parent()->Color() : Color();
  s.Transparent = FTransparent;
  TRect r = DrawPanelBorders(c, TRect{0, 0, Width(), Height()}, s);
  if (!FTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  if (FShowGrid) DrawGrid(r);
  c->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  c->Brush()->SetStyle(bsSolid);
  if (OnPaint) OnPaint(this);
}

void TRzCustomPanel::DrawCaption(TRect r) {
  std::string caption = Caption();
  if (caption.empty()) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  r.Left += 1;
  unsigned align = Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT;
  TRect measure = r;
  // The flags are those of the drawing calls plus one bit; the others must stay equal, or the
  // height will not fit the text drawn. Between 0 and 100 a caption 16 high starts at 42 when
  // centred and at 83 with avBottom.
  int h = c->DrawText(caption, measure, align | 0x454);
  if (FAlignmentVertical == avCenter) {
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
  } else if (FAlignmentVertical == avBottom) {
    r.Top = r.Bottom - h - 1;
  }
  // The light copy goes first, one pixel to the lower right, so that the text in the shadow colour
  // lies over it.
  if (!Enabled()) {
    TRect shifted = r;
    OffsetRect(shifted, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(caption, shifted, align | 0x54);
    c->Font()->SetColor(clBtnShadow);
  }
  c->DrawText(caption, r, align | 0x54);
}

void TRzCustomPanel::DrawGrid(TRect r) {
  TCanvas* c = Canvas();
  // A grid size of 0 is kept out of the division and gives no lines. Size 8 in a width of 100
  // gives 12 steps, at 7, 15 and so on up to 95.
  int nx = FGridXSize ? r.Width() / FGridXSize : 0;
  int ny = FGridYSize ? r.Height() / FGridYSize : 0;
  c->Pen()->SetColor(FGridColor);
  if (FGridStyle == gsDots) {
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j) c->SetPixels(r.Left + i * FGridXSize - 1, r.Top + j * FGridYSize - 1, FGridColor);
    return;
  }
  bool solid = FGridStyle == gsSolidLines;
  for (int i = 1; i <= nx; ++i) {
    int x = r.Left + i * FGridXSize - 1;
    if (solid) {
      c->MoveTo(x, r.Top);
      c->LineTo(x, r.Bottom);
    } else {
      for (int y = r.Top + 1; y < r.Bottom; y += 2) c->SetPixels(x, y, FGridColor);
    }
  }
  for (int j = 1; j <= ny; ++j) {
    int y = r.Top + j * FGridYSize - 1;
    if (solid) {
      c->MoveTo(r.Left, y);
      c->LineTo(r.Right, y);
    } else {
      for (int x = r.Left + 1; x < r.Right; x += 2) c->SetPixels(x, y, FGridColor);
    }
  }
}

void TRzCustomPanel::EnabledChanged() {
  if (!Enabled()) {
    FEnabledList.clear();
    // All states are recorded before the first child is disabled; in a single loop, a handler run
    // by one child could change a sibling before its state was read.
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      FEnabledList[child] = child->Enabled();
      child->FreeNotification(this);
    }
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
  } else {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      auto it = FEnabledList.find(child);
      // Children that were disabled before the panel are left so; those added since have no entry
      // and are enabled.
      if (it == FEnabledList.end() || it->second) child->SetEnabled(true);
    }
  }
}

void TRzCustomPanel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_ERASEBKGND:
      if (FTransparent) {
        PaintParentBackground(this, reinterpret_cast<HDC>(m.WParam), true);
        // Tells Windows that the background is done; returning here keeps TPanel from erasing over
        // it.
        m.Result = 1;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
      if (pos && HandleAllocated() && !(pos->flags & SWP_NOSIZE)) {
        // The caption's place depends on the size, so a panel with one is repainted whole.
        if (FullRepaint() || !Caption().empty()) {
          Invalidate();
        } else {
          TRect inner{0, 0, Width(), Height()};
          ShrinkByBorders(inner, true);
          if (pos->cx != Width()) {
            // Width and Height are still the old ones here, so the strip covers the old right
            // border, which lies inside the panel once it has grown. With a width of 100 and 2
            // pixels of border it runs from 97 to 100.
            RECT strip{inner.Right - 1, 0, Width(), Height()};
            InvalidateRect(Handle(), &strip, TRUE);
          }
          if (pos->cy != Height()) {
            RECT strip{0, inner.Bottom - 1, Width(), Height()};
            InvalidateRect(Handle(), &strip, TRUE);
          }
        }
      }
      break;
    }
    default: break;
  }
  TPanel::WndProc(m);
  if (m.Msg == CM_ENABLEDCHANGED) {
    Repaint();
    EnabledChanged();
  }
}

}  // namespace tarnel::controls
