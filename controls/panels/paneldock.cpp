// TRzPanelDockManager.
#include "controls/panels/paneldock.h"

#include "controls/drawing/glyphdrawing.h"
#include "controls/panels/rzpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/win32.h"

namespace tarnel::controls {

// Gives each docked client a grabber strip with a caption and a close glyph, and refreshes the
// strips when focus may have moved. GrabberOnTop reads the panel's alignment at each call and
// picks the side for AdjustDockRect, CloseButtonRect and PaintDockFrame, so these three must
// change together. At run time the constructor chains a handler into the panel's WindowProc and
// the destructor puts the saved one back, so the panel must still exist when the manager is
// destroyed.
IMPLEMENT_CLASS(TRzPanelDockManager)

TRzPanelDockManager::TRzPanelDockManager(TRzCustomPanel* panel)
    : TDockTree(panel), FPanel(panel), FCaptionFont(std::make_unique<TFont>()), FCloseFont(std::make_unique<TFont>()) {
  SetGrabberSize(14);
  FCaptionFont->SetName("Verdana");
  FCaptionFont->SetSize(8);
  FCloseFont->SetName("Marlett");
  FCloseFont->SetSize(8);
  if (!panel->ComponentState().Contains(csDesigning)) {
    // Commands and activation clicks inside docked clients repaint the
    // grabbers (their focus colours change).
    FPreviousWindowProc = panel->WindowProc;
    FHooked = true;
    panel->WindowProc = [this](TMessage& m) {
      // Only schedules a repaint; the message still goes on to the saved handler, or to the
      // panel's WndProc when there was none.
      if (m.Msg == WM_COMMAND || m.Msg == WM_MOUSEACTIVATE) FPanel->Invalidate();
      if (FPreviousWindowProc) FPreviousWindowProc(m);
      else FPanel->WndProc(m);
    };
  }
}

TRzPanelDockManager::~TRzPanelDockManager() {
  if (FHooked) FPanel->WindowProc = FPreviousWindowProc;
}

bool TRzPanelDockManager::GrabberOnTop() const {
  return FPanel->Align() != alTop && FPanel->Align() != alBottom;
}

void TRzPanelDockManager::AdjustDockRect(TControl*, TRect& rect) {
  if (GrabberOnTop()) rect.Top += GrabberSize();
  else rect.Left += GrabberSize();
}

// Must match the glyph position in PaintDockFrame. For a zone of (0, 0, 100, 80) with the grabber
// on top this gives (85, 1, 98, 12), and the glyph is drawn at (85, 1).
TRect TRzPanelDockManager::CloseButtonRect(const TRect& zone) const {
  if (GrabberOnTop()) return TRect{zone.Right - 15, zone.Top + 1, zone.Right - 2, zone.Top + 12};
  return TRect{zone.Left + 1, zone.Top + 1, zone.Left + 12, zone.Top + 12};
}

void TRzPanelDockManager::PaintDockFrame(TCanvas* canvas, TControl* client, const TRect& rect) {
  if (!FPanel->ShowDockClientCaptions()) {
    TDockTree::PaintDockFrame(canvas, client, rect);
    return;
  }
  canvas->Font()->Assign(FCaptionFont.get());
  auto* windowed = dynamic_cast<TWinControl*>(client);
  // A client without a window cannot hold the focus and is shown as active.
  bool active = !windowed || windowed->Focused();
  canvas->Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
  canvas->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
  std::string text = client ? client->Caption() : std::string();
  if (GrabberOnTop()) {
    TRect caption{rect.Left, rect.Top, rect.Right, rect.Top + GrabberSize()};
    canvas->FillRect(caption);
    canvas->TextRect(caption, rect.Left + 2, rect.Top, text);
    canvas->Font()->Assign(FCloseFont.get());
    canvas->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    // A clear brush keeps the glyph from painting a box over the caption fill. In Marlett the
    // letter "r" is the close cross.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Right - 15, rect.Top + 1, "r");
    canvas->Brush()->SetStyle(bsSolid);
    return;
  }
  TRect strip{rect.Left, rect.Top, rect.Left + GrabberSize(), rect.Bottom};
  canvas->FillRect(strip);
  HDC dc = canvas->Handle();
  HFONT angled = CreateAngledFont(FCaptionFont.get(), 90);
  HGDIOBJ old = SelectObject(dc, angled);
  // The text is turned by 90 degrees and reads upwards, so it starts near the bottom of the strip
  // with its baseline close to the right edge.
  UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clCaptionText)));
  std::wstring wide = Utf8ToWide(text);
  TextOutW(dc, strip.Right - 2, strip.Bottom - 3, wide.c_str(), static_cast<int>(wide.size()));
  SetTextAlign(dc, oldAlign);
  // The old font goes back first, because GDI cannot delete a font that is still selected into a
  // DC.
  SelectObject(dc, old);
  DeleteObject(angled);
  canvas->Font()->Assign(FCloseFont.get());
  canvas->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(rect.Left + 1, rect.Top + 1, "r");
  canvas->Brush()->SetStyle(bsSolid);
}

}  // namespace tarnel::controls
