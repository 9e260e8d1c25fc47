// The borderless, word-wrapping hint window a container shows for cut-off
// texts; the mouse passes through it to the window below.
#pragma once

#include <string>

#include "platform/controls/wincontrol.h"
#include "inplace/namespace.h"

class TFont;

namespace tarnel::inplace {

class TdxContainerHintWindow : public TCustomControl {
  DECLARE_CLASS(TdxContainerHintWindow, TCustomControl)
public:
  explicit TdxContainerHintWindow(TComponent* owner);

  // Shows `text` at `p`, wrapped to the screen width, in the system's
  // status-bar font with Font's name and character set.
  void ActivateHint(const TPoint& p, const std::string& text, TFont* font);
  // As ActivateHint, wrapped to `maxWidth` (0 or less: the screen width) and,
  // with useFontSize, in Font's size. The window stays on the screen.
  void ActivateHintEx(const TPoint& p, int maxWidth, bool useFontSize, TFont* font, const std::string& text);

protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

private:
  void WMNCHitTest(TMessage& m);
};

}  // namespace tarnel::inplace
