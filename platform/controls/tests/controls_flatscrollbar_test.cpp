// Flat scroll bars bound at run time from the common controls, the ordinary
// bars where the entries are missing or the locale is a Middle-East one,
// and the recording service tests use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/flatscrollbar.h"
#include "platform/controls/forms.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/typinfo.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

#include <commctrl.h>

namespace {

// A control with both scroll bars.
class TScrolled : public TCustomControl {
  DECLARE_CLASS(TScrolled, TCustomControl)
public:
  using TCustomControl::TCustomControl;

protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style |= WS_HSCROLL | WS_VSCROLL;
  }
};

class FlatScrollBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Control = new TScrolled(Form.get());
    Control->SetBounds(0, 0, 200, 150);
    Control->SetParent(Form.get());
    Form->Show();
    PumpMessages();
  }
  // Sets a vertical range through the service and reads it back through
  // the service and through the ordinary bar.
  void CheckRoundTrip(TFlatScrollBarService& bars) {
    HWND window = Control->Handle();
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 30, 0};
    EXPECT_EQ(bars.SetScrollInfo(window, SB_VERT, info, true), 30);
    SCROLLINFO back{sizeof back, SIF_ALL};
    ASSERT_TRUE(bars.GetScrollInfo(window, SB_VERT, back));
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 30);
    // A position past the end is held at the last page, as the system does.
    info.fMask = SIF_POS;
    info.nPos = 500;
    EXPECT_EQ(bars.SetScrollInfo(window, SB_VERT, info, false), 90);
  }
  TFormPtr<TForm> Form;
  TScrolled* Control = nullptr;
};

} // namespace

IMPLEMENT_CLASS(TScrolled)

TEST_F(FlatScrollBarTest, TheCommonControlsEntriesAreBoundAndScrollAWindow) {
  TFlatScrollBarService& bars = Service<TFlatScrollBarService>();
  EXPECT_TRUE(bars.Available());
  // Whether the system gives the window flat bars, and takes their style,
  // is its own affair; the bars scroll either way.
  bars.Initialize(Control->Handle());
  bars.SetScrollProp(Control->Handle(), WSB_PROP_VSTYLE, FSB_ENCARTA_MODE, true);
  CheckRoundTrip(bars);
  bars.Uninitialize(Control->Handle());
}

TEST_F(FlatScrollBarTest, WithoutTheEntriesTheOrdinaryBarsServe) {
  TSystemFlatScrollBars bars(L"kernel32.dll");
  EXPECT_FALSE(bars.Available());
  EXPECT_FALSE(bars.Initialize(Control->Handle()));
  EXPECT_FALSE(bars.SetScrollProp(Control->Handle(), WSB_PROP_VSTYLE, FSB_FLAT_MODE, true));
  CheckRoundTrip(bars);
  SCROLLINFO ordinary{sizeof ordinary, SIF_POS};
  ASSERT_TRUE(GetScrollInfo(Control->Handle(), SB_VERT, &ordinary));
  EXPECT_EQ(ordinary.nPos, 90);
  TSystemFlatScrollBars missing(L"no-such-library-флат.dll");
  EXPECT_FALSE(missing.Available());
  CheckRoundTrip(missing);
}

TEST_F(FlatScrollBarTest, AMiddleEastLocaleKeepsTheOrdinaryBars) {
  TFakeLocale locale;
  locale.Values.MiddleEast = true;
  TSystemFlatScrollBars bars;
  EXPECT_TRUE(bars.Available());
  EXPECT_FALSE(bars.Initialize(Control->Handle()));
  CheckRoundTrip(bars);
}

TEST_F(FlatScrollBarTest, TheRecordingServiceKeepsTheCallsAndTheOrdinaryState) {
  TRecordingFlatScrollBars recorder;
  TFlatScrollBarService& bars = Service<TFlatScrollBarService>();
  EXPECT_EQ(&bars, &recorder);
  HWND window = Control->Handle();
  EXPECT_TRUE(bars.Initialize(window));
  bars.SetScrollProp(window, WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, true);
  bars.ShowScrollBar(window, SB_HORZ, false);
  bars.Uninitialize(window);
  EXPECT_EQ(recorder.Calls,
            (std::vector<std::string>{"init", "prop " + std::to_string(WSB_PROP_HSTYLE) + " " +
                                                  std::to_string(FSB_ENCARTA_MODE),
                                      "show 0 0", "uninit"}));
  CheckRoundTrip(bars);
}
