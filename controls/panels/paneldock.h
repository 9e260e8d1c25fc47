// The dock manager of a docking panel: a 14-pixel grabber beside or above
// each docked client with its caption and a close glyph.
#pragma once

#include <memory>

#include "platform/controls/docking.h"

class TCanvas;
class TFont;

namespace tarnel::controls {

class TRzCustomPanel;

class TRzPanelDockManager : public TDockTree {
  DECLARE_CLASS(TRzPanelDockManager, TDockTree)
public:
  explicit TRzPanelDockManager(TRzCustomPanel* panel);
  ~TRzPanelDockManager() override;
  TRzPanelDockManager(const TRzPanelDockManager&) = delete;
  TRzPanelDockManager& operator=(const TRzPanelDockManager&) = delete;

  TFont* CaptionFont() const { return FCaptionFont.get(); }
  TFont* CloseFont() const { return FCloseFont.get(); }
  // Leaves room for the grabber: on the left for a panel aligned to the
  // top or bottom, on top otherwise.
  void AdjustDockRect(TControl* client, TRect& rect) override;
  // The grabber of a docked client over `rect` (the client's dock area):
  // its caption and a close glyph; the plain dock frame without
  // ShowDockClientCaptions.
  void PaintDockFrame(TCanvas* canvas, TControl* client, const TRect& rect) override;

protected:
  // Where the close glyph is drawn.
  TRect CloseButtonRect(const TRect& zone) const override;

private:
  bool GrabberOnTop() const;
  TRzCustomPanel* FPanel;
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TFont> FCloseFont;
  TWndMethod FPreviousWindowProc;
  bool FHooked = false;
};

}  // namespace tarnel::controls
