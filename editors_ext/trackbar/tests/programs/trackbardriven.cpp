// A window for driving a track bar with real input: positions 0..20 with a
// page of 5 and ticks every 5. After every change it writes the position,
// the selection, the focus and where the thumb and the track's ends are on
// the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors_ext/module/editorsextmodule.h"
#include "editors_ext/trackbar/trackbar.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"

using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Puts one track bar on a borderless form and reports its state as name=value lines, so that a
// driving program can follow it. A 50 ms timer calls WriteState, which builds the whole text
// afresh and hands it to FState, so a change is reported at a later tick and not at the moment it
// happens. The points go through ScreenPoint, which lets the driver aim without knowing the bar's
// layout.
class TTrackBarDrivenForm : public TForm {
public:
  explicit TTrackBarDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Track bar driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 320, 120);
    Bar = new TcxTrackBar(this);
    Bar->SetParent(this);
    Bar->SetBounds(10, 10, 300, 60);
    Bar->Properties()->SetMax(20);
    Bar->Properties()->SetPageSize(5);
    Bar->Properties()->SetFrequency(5);
    auto* timer = new TTimer(this);
    timer->SetInterval(50);
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    TcxCustomTrackBarProperties* p = Bar->ActiveTrackBarProperties();
    const TRect& thumb = p->ThumbRect;
    const TRect& track = p->TrackRect;
    // The points share the height of the thumb's middle, so a drag from one to another runs level.
    const int middle = (thumb.Top + thumb.Bottom) / 2;
    std::string state;
    state += "position=" + std::to_string(Bar->Position()) + "\n";
    state += "selection=" + std::to_string(p->SelectionStart()) + ".." + std::to_string(p->SelectionEnd()) + "\n";
    state += "focused=" + std::string(Bar->Focused() ? "1" : "0") + "\n";
    state += "pressed=" + std::string(p->MouseState & cxtbMousePressed ? "1" : "0") + "\n";
    state += "thumb=" + ScreenPoint(Bar, {(thumb.Left + thumb.Right) / 2, middle}) + "\n";
    // 15 pixels beyond the thumb's right edge, so a click there misses the thumb.
    state += "after=" + ScreenPoint(Bar, {thumb.Right + 15, middle}) + "\n";
    state += "trackmiddle=" + ScreenPoint(Bar, {(track.Left + track.Right) / 2, middle}) + "\n";
    // 40 pixels past the track's right end, so a drag to it overshoots.
    state += "trackend=" + ScreenPoint(Bar, {track.Right + 40, middle}) + "\n";
    FState.Write(state);
  }

  TcxTrackBar* Bar = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "trackbardriven",
                       [](const std::string& stateFile) { return std::make_unique<TTrackBarDrivenForm>(stateFile); },
                       EditorsExtModules());
}
