// The service seams: replacing a service for a scope, and the defaults.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"
#include "platform/win32.h"

namespace {

class TRecordingMessageBox : public TMessageBoxService {
public:
  struct Call {
    void* owner;
    std::string text, caption;
    unsigned flags;
  };
  int Show(void* ownerWindow, const std::string& text, const std::string& caption,
           unsigned flags) override {
    Calls.push_back({ownerWindow, text, caption, flags});
    return IDNO;
  }
  std::vector<Call> Calls;
};

} // namespace

TEST(Services, FakeClockDrivesNowUntilTheOverrideEnds) {
  TClockService* system = &Service<TClockService>();
  const TDateTime start = EncodeDateTime(2026, 12, 12, 6, 5, 9, 0);
  {
    TFakeClock clock(start, 1000);
    TServiceOverride<TClockService> use(clock);
    EXPECT_EQ(Now(), start);
    clock.Advance(1500);
    EXPECT_EQ(Service<TClockService>().TickCount(), 2500u);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", Now(), TFormatSettings{}), "06:05:10.500");
    {
      TFakeClock inner(1);
      TServiceOverride<TClockService> useInner(inner);
      EXPECT_EQ(Now(), 1);
    }
    EXPECT_EQ(&Service<TClockService>(), &clock);
  }
  EXPECT_EQ(&Service<TClockService>(), system);
}

TEST(Services, NullRestoresTheDefault) {
  TClockService* system = &Service<TClockService>();
  TFakeClock clock;
  EXPECT_EQ(SetService<TClockService>(&clock), system);
  EXPECT_EQ(SetService<TClockService>(nullptr), &clock);
  EXPECT_EQ(&Service<TClockService>(), system);
}

TEST(Services, MessageBoxServiceReceivesTheCall) {
  TRecordingMessageBox box;
  TServiceOverride<TMessageBoxService> use(box);
  int owner = 0;
  EXPECT_EQ(Service<TMessageBoxService>().Show(&owner, "Файл збережено", "Warning",
                                               MB_YESNO | MB_ICONWARNING),
            IDNO);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].owner, &owner);
  EXPECT_EQ(box.Calls[0].text, "Файл збережено");
  EXPECT_EQ(box.Calls[0].caption, "Warning");
  EXPECT_EQ(box.Calls[0].flags, unsigned(MB_YESNO | MB_ICONWARNING));
}

// The test programs' own default: a box shown without a recorder fails the
// test and returns at once instead of waiting for a click.
TEST(Services, AnUnexpectedMessageBoxFailsTheTestAndWaitsForNothing) {
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(answer = Service<TMessageBoxService>().Show(nullptr, "Disk full", "Error", MB_OK),
                          "unexpected message box 'Error': Disk full");
  EXPECT_EQ(answer, IDCANCEL);
}

TEST(Services, DefaultClockFollowsTheSystem) {
  TClockService& clock = Service<TClockService>();
  SYSTEMTIME t;
  GetLocalTime(&t);
  TDateTime before = EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                    t.wMilliseconds);
  TDateTime now = clock.Now();
  EXPECT_GE(now, before);
  EXPECT_LT(now - before, 60.0 / SecsPerDay);  // the same minute, give or take a slow machine
  uint32_t ticks = clock.TickCount();
  // The counter moves; how fast is not ours to check (under Wine on a
  // loaded machine it can stand still for longer than one sleep).
  for (int i = 0; i < 100 && clock.TickCount() == ticks; ++i) Sleep(20);
  EXPECT_NE(clock.TickCount(), ticks);
}

TEST(Services, DefaultVersionFactsAreSane) {
  TVersionFacts facts = Service<TVersionService>().Facts();
  EXPECT_EQ(facts.Win32Platform, unsigned(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(facts.Win32MajorVersion, 5u);
  EXPECT_GT(facts.Win32BuildNumber, 0u);
  EXPECT_GE(facts.ComCtlVersion >> 16, 5u);
  EXPECT_EQ(Service<TVersionService>().Facts().ComCtlVersion, facts.ComCtlVersion);
}

TEST(Services, ExceptionsHandedToTheApplicationHookReachItsHandler) {
  TRecordingMessageBox box;
  TServiceOverride<TMessageBoxService> use(box);
  auto raiseAndHand = [](const std::function<void()>& raise) {
    try {
      raise();
    } catch (...) {
      ApplicationHandleException(nullptr);
    }
  };
  // The default handler (with no application's installed): an error box,
  // nothing for a silent abort.
  TExceptionHandler installed = SetApplicationExceptionHandler(nullptr);
  raiseAndHand([] { throw EConvertError("'x' is not a valid integer value"); });
  raiseAndHand([] { Abort(); });
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].text, "'x' is not a valid integer value");

  // An installed handler sees the exception instead, until it is removed.
  std::vector<std::string> seen;
  TExceptionHandler previous = SetApplicationExceptionHandler([&](TObject*, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      seen.push_back(ex.Message());
    }
  });
  raiseAndHand([] { throw EVariantError("Invalid variant operation"); });
  SetApplicationExceptionHandler(std::move(previous));
  raiseAndHand([] { throw EListError("List index out of bounds (3)"); });
  EXPECT_EQ(seen, std::vector<std::string>{"Invalid variant operation"});
  EXPECT_EQ(box.Calls.size(), 2u);
  ApplicationHandleException(nullptr);  // outside a handler: nothing to report
  EXPECT_EQ(box.Calls.size(), 2u);
  SetApplicationExceptionHandler(std::move(installed));
}

TEST(Services, BeepsGoToTheCountingServiceWhileItLives) {
  TBeepService* system = &Service<TBeepService>();
  {
    TCountingBeep beeps;
    SystemBeep();
    SystemBeep(MB_ICONHAND);
    {
      TCountingBeep inner;
      SystemBeep(MB_ICONASTERISK);
      EXPECT_EQ(inner.Count(), 1);
    }
    SystemBeep(MB_OK);
    EXPECT_EQ(beeps.Types, (std::vector<unsigned>{0, MB_ICONHAND, MB_OK}));
  }
  EXPECT_EQ(&Service<TBeepService>(), system);
}
