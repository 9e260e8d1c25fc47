// A window for driving the memo with real input: 10,000 lines with the
// family's vertical bar over the native one. After every change it writes
// the scrolling state and where the bar's parts are on the screen.
#include <string>

#include "editors/core/tests/programs/drivenprogram.h"
#include "editors/memo/memo.h"
#include "lookandfeel/control/cxscrollbar.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;

namespace {

// Shows a borderless 340 by 280 form holding one memo, and reports the memo's live state as
// key=value lines. The constructor fills the memo and starts a timer that belongs to the form; on
// each tick WriteState asks the native edit window, the memo's own line list and the vertical bar
// for their view of the same text, and hands the joined text to the state file object. main leaves
// creating and running the form to RunDrivenForm.
class TMemoDrivenForm : public TForm {
public:
  explicit TMemoDrivenForm(const std::string& stateFile) : TForm(nullptr, TCreateNew{}), FState(stateFile) {
    SetCaption("Memo driven");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 340, 280);
    Memo = new TcxMemo(this);
    Memo->SetParent(this);
    Memo->SetBounds(10, 10, 300, 240);
    Memo->Properties()->SetScrollBars(ssVertical);
    TStringList lines;
    lines.BeginUpdate();
    for (int i = 0; i < 10000; ++i) lines.Add("Рядок " + std::to_string(i));
    lines.EndUpdate();
    Memo->SetLines(&lines);
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    // The lambda holds a bare this; the timer is owned by the form, so it does not outlive the
    // object it calls.
    timer->SetOnTimer([this](TObject*) { WriteState(); });
  }

  void WriteState() {
    TcxCustomInnerMemo* inner = Memo->InnerMemo();
    // Until the inner window exists there is nothing to query, so the tick writes no state.
    if (!inner->HandleAllocated()) return;
    HWND h = inner->Handle();
    TcxScrollBar* bar = Memo->VScrollBar();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(h, SB_VERT, &si);
    int lineCount = static_cast<int>(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
    // Passing -1 asks for the line of the caret or, with a selection, the line where the selection
    // starts.
    int caretLine = static_cast<int>(SendMessageW(h, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
    std::string state;
    state += "memo.focused=" + std::string(inner->Focused() ? "1" : "0") + "\n";
    state += "memo.lines=" + std::to_string(Memo->Lines()->Count()) + "\n";
    state += "memo.first=" + std::to_string(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0)) + "\n";
    // nMax is the last position, inclusive. With nMax 99 and nPage 10 the bottom is nPos 90, and
    // 90 + 10 > 99 gives 1; at nPos 89 the result is 0.
    state += "memo.atend=" + std::string(si.nPos + static_cast<int>(si.nPage) > si.nMax ? "1" : "0") + "\n";
    state += "memo.caretatlast=" + std::string(caretLine == lineCount - 1 ? "1" : "0") + "\n";
    state += "memo.lastline=" + Memo->Lines()->Strings(Memo->Lines()->Count() - 1) + "\n";
    state += "bar.visible=" + std::string(bar->Visible() ? "1" : "0") + "\n";
    state += "bar.insync=" + std::string(bar->Position() == si.nPos && bar->Max() == si.nMax ? "1" : "0") + "\n";
    // Part positions are written just for a visible bar, so a reader must expect these three keys
    // to be absent.
    if (bar->Visible()) {
      state += "bar.down=" + Centre(bar, bar->PartRect(sbpLineDown)) + "\n";
      state += "bar.pagedown=" + Centre(bar, bar->PartRect(sbpPageDown)) + "\n";
      state += "bar.thumb=" + Centre(bar, bar->PartRect(sbpThumbnail)) + "\n";
    }
    FState.Write(state);
  }

  TcxMemo* Memo = nullptr;

private:
  TDrivenStateFile FState;
};

} // namespace

int main(int argc, char** argv) {
  return RunDrivenForm(argc, argv, "memodriven",
                       [](const std::string& stateFile) { return std::make_unique<TMemoDrivenForm>(stateFile); });
}
