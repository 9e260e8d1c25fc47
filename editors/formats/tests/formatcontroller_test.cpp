// The format controller: formats from the regional settings, the global
// instance, listeners and the settings-change message.
#include "editors/formats/formatcontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/formats/formatsmodule.h"
#include "editors/formats/tests/regionalsettings.h"
#include "platform/controls/application.h"
#include "platform/rtl/exceptions.h"
#include "platform/win32.h"

using namespace tarnel::editors;

namespace {

// Each test starts without a global controller and leaves the settings as
// it found them.
class FormatControllerTest : public ::testing::Test {
protected:
  // The settings are kept before anything else happens, and a controller left by an earlier test
  // is freed, so a controller made directly in a test becomes the global one.
  FormatControllerTest() : Keep(FormatSettings()) { cxFreeFormatController(); }
  // Runs before Keep puts the settings back, so a global controller made under the test's settings
  // does not outlive them.
  ~FormatControllerTest() override { cxFreeFormatController(); }
  TFormatSettingsOverride Keep;
};

// Writes its name to the log before it runs OnChanged, so a listener that throws still shows that
// it was told. Several listeners share one log, which is how the tests see the order; the log has
// to outlive them, as only a reference is held.
struct TRecordingListener : IcxFormatControllerListener {
  TRecordingListener(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
  void FormatChanged() override {
    Log.push_back(Name);
    if (OnChanged) OnChanged();
  }
  std::vector<std::string>& Log;
  std::string Name;
  // Optional: when it is empty, the listener only logs.
  std::function<void()> OnChanged;
};

// SendMessageW returns after the window has handled the message, so the tests can look at the log
// on the next line, and the area's text has to live only that long.
LRESULT SendSettingChange(HWND window, WPARAM wParam, const wchar_t* area) {
  return SendMessageW(window, WM_WININICHANGE, wParam, reinterpret_cast<LPARAM>(area));
}

TEST_F(FormatControllerTest, FormatsFollowTheRegionalSettings) {
  struct Case {
    const char* name;
    TFormatSettings settings;
    const char* currency;
    const char* editFormat;
    const char* shortMonths;
    const char* standardMask;
    // Counted from Sunday as 0, while the settings count from Monday: their 5, Saturday, becomes 6
    // here.
    int firstWeekDay;
  };
  // Changes a copy, so each row starts from clean English or Ukrainian settings. In the standard
  // masks a 9 stands for a digit of the date and l for a letter of the month's name; a literal
  // that is also a mask letter gets a backslash, as in "d\ay" and "\A".
  auto with = [](TFormatSettings s, auto change) {
    change(s);
    return s;
  };
  const Case cases[] = {
      {"English defaults", EnglishSettings(), "$,0.00;-$,0.00", "mm/dd/yyyy", "mm/dd/yyyy", "!99/99/9999;1; ", 0},
      {"Ukrainian: symbol after a blank, its stop quoted, week from Monday", UkrainianSettings(),
       ",0.00 грн'.';-,0.00 грн'.'", "dd.mm.yyyy", "dd.mm.yyyy", "!99.99.9999;1; ", 1},
      {"single day and month letters are doubled",
       with(UkrainianSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "d.m.yyyy"; }), ",0.00 грн'.';-,0.00 грн'.'",
       "dd.mm.yyyy", "dd.mm.yyyy", "!99.99.9999;1; ", 1},
      {"long month names: letters in the mask, three in the short form",
       with(UkrainianSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "d mmmm yyyy"; }),
       ",0.00 грн'.';-,0.00 грн'.'", "dd mmmm yyyy", "dd mmm yyyy", "!99 lll 9999;1; ", 1},
      {"year first, two-digit year",
       with(EnglishSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "yy-mm-dd"; }), "$,0.00;-$,0.00",
       "yy-mm-dd", "yy-mm-dd", "!99-99-99;1; ", 0},
      {"a year of three letters is four digits, as the format writes it",
       with(EnglishSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "d/m/yyy"; }), "$,0.00;-$,0.00",
       "dd/mm/yyy", "dd/mm/yyy", "!99/99/9999;1; ", 0},
      {"quoted text keeps its letters and loses its quotes",
       with(EnglishSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "'day' d 'of' mmmm yyyy"; }),
       "$,0.00;-$,0.00", "'day' dd 'of' mmmm yyyy", "'day' dd 'of' mmm yyyy", "!d\\ay 99 of lll 9999;1; ", 0},
      {"a format with an era has no standard mask",
       with(EnglishSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "gg yyyy/m/d"; }), "$,0.00;-$,0.00",
       "gg yyyy/mm/dd", "gg yyyy/mm/dd", "", 0},
      {"mask letters of a literal stay literals",
       with(EnglishSettings(), [](TFormatSettings& s) { s.ShortDateFormat = "dd.mm.yyyy A"; }), "$,0.00;-$,0.00",
       "dd.mm.yyyy A", "dd.mm.yyyy A", "!99.99.9999 \\A;1; ", 0},
      {"symbol after the number without a blank",
       with(EnglishSettings(), [](TFormatSettings& s) { s.CurrencyString = "€", s.CurrencyFormat = 1; }),
       ",0.00€;-,0.00€", "mm/dd/yyyy", "mm/dd/yyyy", "!99/99/9999;1; ", 0},
      {"symbol, blank, number; a comma in the symbol quoted",
       with(EnglishSettings(), [](TFormatSettings& s) { s.CurrencyString = "a,b", s.CurrencyFormat = 2; }),
       "a','b ,0.00;-a','b ,0.00", "mm/dd/yyyy", "mm/dd/yyyy", "!99/99/9999;1; ", 0},
      {"no symbol and no decimals",
       with(EnglishSettings(), [](TFormatSettings& s) { s.CurrencyString = "", s.CurrencyDecimals = 0, s.CurrencyFormat = 3; }),
       ",0.;-,0.", "mm/dd/yyyy", "mm/dd/yyyy", "!99/99/9999;1; ", 0},
      {"week from Saturday",
       with(EnglishSettings(), [](TFormatSettings& s) { s.FirstDayOfWeek = 5; }), "$,0.00;-$,0.00", "mm/dd/yyyy",
       "mm/dd/yyyy", "!99/99/9999;1; ", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the controller, which works out its formats from the settings as it is
    // made. Both end with the row, in reverse order.
    TFormatSettingsOverride use(c.settings);
    TcxFormatController controller;
    EXPECT_EQ(controller.CurrencyDisplayFormat(), c.currency);
    EXPECT_EQ(controller.DateEditFormat(), c.editFormat);
    EXPECT_EQ(controller.DateEditFormatShortMonths(), c.shortMonths);
    EXPECT_EQ(controller.StandardDateEditMask(), c.standardMask);
    EXPECT_EQ(controller.FirstWeekDay(), c.firstWeekDay);
    EXPECT_FALSE(controller.UsePlatformDateTimeFormats());
  }
}

// The global place goes to whichever controller comes first, whether made by cxGetFormatController
// or directly. A later direct one leaves it alone, and a direct one that holds the place gives it
// up when it is destroyed.
TEST_F(FormatControllerTest, TheGlobalControllerIsMadeOnceAndAFirstDirectOneTakesItsPlace) {
  TcxFormatController* global = cxGetFormatController();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(cxGetFormatController(), global);
  {
    TcxFormatController second;
    EXPECT_EQ(cxGetFormatController(), global) << "a global one exists already";
  }
  // Empties the place, or the direct controller below would be just another second one.
  cxFreeFormatController();
  {
    TcxFormatController direct;
    EXPECT_EQ(cxGetFormatController(), &direct);
  }
  TcxFormatController* next = cxGetFormatController();
  ASSERT_NE(next, nullptr) << "the freed direct controller left no dangling global";
  EditorsFormatsModule().Finalize();  // shut-down frees it; the next use makes another
  // Only checks that there is one: the new controller may lie at the address of the freed one, so
  // comparing pointers would prove nothing. The fixture frees it.
  EXPECT_NE(cxGetFormatController(), nullptr);
}

TEST_F(FormatControllerTest, TheWindowLivesWhileThereAreListeners) {
  TcxFormatController controller;
  std::vector<std::string> log;
  TRecordingListener a(log, "a"), b(log, "b");
  EXPECT_EQ(controller.Window(), nullptr);
  controller.AddListener(&a);
  // The handle is kept so that IsWindow can still be asked about it once the controller has let it
  // go.
  HWND window = controller.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindow(window));
  controller.AddListener(&b);
  // A second add changes nothing, so one removal is enough later; if adds were counted, the window
  // would still be there after both listeners were removed.
  controller.AddListener(&a);
  EXPECT_EQ(controller.ListenerCount(), 2) << "a listener is added once";
  EXPECT_EQ(controller.Window(), window);
  controller.RemoveListener(&a);
  EXPECT_EQ(controller.Window(), window);
  controller.RemoveListener(&b);
  EXPECT_EQ(controller.Window(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  controller.RemoveListener(&b);  // not there: nothing happens
  EXPECT_EQ(controller.ListenerCount(), 0);
}

// The message sends the controller from the injected settings to the
// user's own (the re-read goes to the system's locale), and tells each
// listener in order, once.
TEST_F(FormatControllerTest, TheSettingsChangeMessageRereadsTheSettingsAndTellsTheListeners) {
  // Locale 0 stands for the user's own settings, the ones a re-read is expected to bring in.
  const TFormatSettings system = GetLocaleFormatSettings(0);
  TFormatSettings injected = UkrainianSettings();
  injected.ShortDateFormat = "yy~mm~dd";  // no locale's own
  struct Case {
    const char* name;
    // Only 0 together with the area "intl" means the regional settings; a system parameter's
    // number here makes the controller ignore the message even with that area.
    WPARAM wParam;
    const wchar_t* area;
    bool updateFormatSettings;
    bool rereads;
  } cases[] = {
      {"the regional settings changed", 0, L"intl", true, true},
      {"another area of the settings", 0, L"Windows", true, false},
      {"a system parameter change", SPI_SETWORKAREA, L"intl", true, false},
      {"no area given", 0, nullptr, true, false},
      {"the application keeps its settings", 0, L"intl", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettingsOverride use(injected);
    TcxFormatController controller;
    std::vector<std::string> log;
    TRecordingListener first(log, "first"), second(log, "second");
    controller.AddListener(&first);
    controller.AddListener(&second);
    ASSERT_NE(Application, nullptr);
    Application->SetUpdateFormatSettings(c.updateFormatSettings);
    SendSettingChange(controller.Window(), c.wParam, c.area);
    // Application is shared by all tests, so the flag goes back on before the checks.
    Application->SetUpdateFormatSettings(true);
    if (c.rereads) {
      EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
      EXPECT_EQ(FormatSettings().ShortDateFormat, system.ShortDateFormat);
      // Made from the settings just read again, so equal texts prove that the older controller
      // worked out its formats anew and did not only tell its listeners.
      TcxFormatController fresh;
      EXPECT_EQ(controller.DateEditFormat(), fresh.DateEditFormat());
      EXPECT_EQ(controller.CurrencyDisplayFormat(), fresh.CurrencyDisplayFormat());
      EXPECT_EQ(controller.DateEditRegExprMask(), fresh.DateEditRegExprMask());
    } else {
      // Without a re-read nobody is told, and both the controller and the global settings keep the
      // injected format.
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(controller.DateEditFormat(), "yy~mm~dd");
      EXPECT_EQ(FormatSettings().ShortDateFormat, "yy~mm~dd");
    }
    // The listeners are declared after the controller and are destroyed before it, so they are
    // taken off first and it never holds a pointer to a dead one.
    controller.RemoveListener(&first);
    controller.RemoveListener(&second);
  }
}

TEST_F(FormatControllerTest, WithoutListenersASettingsChangeChangesNothingUntilTheNextController) {
  TFormatSettingsOverride use(UkrainianSettings());
  TcxFormatController controller;
  EXPECT_EQ(controller.Window(), nullptr) << "nothing hears the broadcast";
  // Assigned directly, with no message sent: the existing controller keeps the formats it worked
  // out when it was made.
  FormatSettings() = EnglishSettings();  // what a re-read by the application would install
  EXPECT_EQ(controller.DateEditFormat(), "dd.mm.yyyy");
  TcxFormatController next;
  EXPECT_EQ(next.DateEditFormat(), "mm/dd/yyyy");
}

TEST_F(FormatControllerTest, AListenerMayRemoveAnotherWhileBeingTold) {
  TFormatSettingsOverride use(UkrainianSettings());
  TcxFormatController controller;
  std::vector<std::string> log;
  TRecordingListener first(log, "first"), second(log, "second"), third(log, "third");
  // The list changes while the controller is going through it: "second" has not had its turn and
  // must no longer be called, and "third" must not be passed over.
  first.OnChanged = [&] { controller.RemoveListener(&second); };
  for (TRecordingListener* l : {&first, &second, &third}) controller.AddListener(l);
  SendSettingChange(controller.Window(), 0, L"intl");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  controller.RemoveListener(&first);
  controller.RemoveListener(&third);
}

TEST_F(FormatControllerTest, AListenersFailureGoesToTheApplicationsExceptionHandler) {
  TFormatSettingsOverride use(UkrainianSettings());
  TcxFormatController controller;
  std::vector<std::string> log;
  TRecordingListener failing(log, "failing"), other(log, "other");
  failing.OnChanged = [] { throw EConvertError("cannot refresh 'Date1'"); };
  // The failing listener comes last, so the log shows that both were told but says nothing about
  // listeners after a failure.
  controller.AddListener(&other);
  controller.AddListener(&failing);
  std::vector<std::string> errors;
  TObject* from = nullptr;
  // The exception does not come back through SendMessageW to the sender; it arrives here, with the
  // controller as its source.
  Application->OnException = [&](TObject* sender, const Exception& e) {
    from = sender;
    errors.push_back(e.Message());
  };
  SendSettingChange(controller.Window(), 0, L"intl");
  // The handler refers to local variables of this test, and Application lives on, so it is cleared
  // before they are gone.
  Application->OnException = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"other", "failing"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"cannot refresh 'Date1'"}));
  EXPECT_EQ(from, &controller);
  controller.RemoveListener(&failing);
  controller.RemoveListener(&other);
}

} // namespace
