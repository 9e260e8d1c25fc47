// The dock manager of a docking panel: a 14-pixel grabber beside or above
// each docked client with its caption and a close glyph.
#pragma once

#include <memory>

#include "platform/controls/control.h"

class TRzCustomPanel;
class TCanvas;
class TFont;

class TRzPanelDockManager {
public:
  explicit TRzPanelDockManager(TRzCustomPanel* panel);
  ~TRzPanelDockManager();
  TRzPanelDockManager(const TRzPanelDockManager&) = delete;
  TRzPanelDockManager& operator=(const TRzPanelDockManager&) = delete;

  int GrabberSize() const { return FGrabberSize; }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  TFont* CloseFont() const { return FCloseFont.get(); }
  // Leaves room for the grabber: on the left for a panel aligned to the
  // top or bottom, on top otherwise.
  void AdjustDockRect(TControl* client, TRect& rect);
  // The grabber of a docked client over `rect` (the client's dock area).
  void PaintDockFrame(TCanvas* canvas, TControl* client, const TRect& rect);

private:
  bool GrabberOnTop() const;
  TRzCustomPanel* FPanel;
  int FGrabberSize = 14;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FCloseFont;
  TWndMethod FPreviousWindowProc;
  bool FHooked = false;
};
