// The help router: which help system each request reaches, with which file,
// command and context, through the application's help calls.
#include "controls/system/helprouter.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// The tests here put a THelpRecorder in place, create a THelpRouter and issue help requests,
// mostly through Application, then look at what reached the recorder: HTML or WinHelp, the file,
// the command and the data. Only one router may exist at a time, so each is local to its test,
// block or loop pass and is gone before the next is made. The first test runs from a table of
// these cases; the others set up one situation each.
struct THelpCase {
  const char* name;
  THelpType type;
  TShowType show;
  unsigned command;
  intptr_t data;
  bool html;
  std::string file;
  unsigned sentCommand;
};
} // namespace

// The router is given x.hlp in every row, so the rows expecting x.chm also prove that the
// extension is swapped for HTML help. In the first row HELP_CONTEXT with 3 must leave as command
// 15 with the data still 3; in the stMain row a popup request must leave as HELP_CONTEXT.
TEST(HelpRouter, RoutesEachCommand) {
  const THelpCase cases[] = {
      {"context in HTML help", htHTMLhelp, stDefault, HELP_CONTEXT, 3, true, "C:\\w\\x.chm", 15},
      {"context in WinHelp", htWinhelp, stDefault, HELP_CONTEXT, 3, false, "C:\\w\\x.hlp", HELP_CONTEXT},
      {"contents in mixed mode", htMixedMode, stDefault, HELP_CONTENTS, 0, true, "C:\\w\\x.chm", 1},
      {"finder", htHTMLhelp, stDefault, HELP_FINDER, 0, true, "C:\\w\\x.chm", 1},
      {"popup in mixed mode", htMixedMode, stDefault, HELP_CONTEXTPOPUP, 9, false, "C:\\w\\x.hlp", HELP_CONTEXTPOPUP},
      {"popup as a main topic", htWinhelp, stMain, HELP_CONTEXTPOPUP, 9, false, "C:\\w\\x.hlp", HELP_CONTEXT},
      {"key", htHTMLhelp, stDefault, HELP_KEY, 0, true, "C:\\w\\x.chm", 2},
  };
  for (const THelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder and router for each row keep calls and settings of one row out of the next,
    // so exactly one call is expected.
    THelpRecorder recorder;
    THelpRouter router(nullptr);
    router.SetHelpfile("C:\\w\\x.hlp");
    router.SetHelpType(c.type);
    router.SetShowType(c.show);
    Application->HelpCommand(static_cast<uint16_t>(c.command), c.data);
    ASSERT_EQ(recorder.Calls.size(), 1u);
    EXPECT_EQ(recorder.Calls[0].Html, c.html);
    EXPECT_EQ(recorder.Calls[0].File, c.file);
    EXPECT_EQ(recorder.Calls[0].Command, c.sentCommand);
    if (c.command == HELP_CONTEXT) {
      EXPECT_EQ(recorder.Calls[0].Data, 3u);
    }
  }
}

TEST(HelpRouter, PopupsUseTheSetPositionOnce) {
  THelpRecorder recorder;
  THelpRouter router(nullptr);
  router.SetHelpfile("C:\\w\\x.hlp");
  router.SetHelpType(htHTMLhelp);
  router.SetCHMPopupTopics("");
  // The position travels packed in one number, x in the low word and y in the high: 45 * 65536 +
  // 120 = 2949240. The router only remembers it, so nothing is recorded yet.
  Application->HelpCommand(HELP_SETPOPUP_POS, MAKELONG(120, 45));
  EXPECT_TRUE(recorder.Calls.empty());
  Application->HelpCommand(HELP_CONTEXTPOPUP, 77);
  ASSERT_EQ(recorder.Calls.size(), 1u);
  // The part after "::/" names the topic file inside the .chm, which itself comes from x.hlp.
  EXPECT_EQ(recorder.Calls[0].File, "C:\\w\\x.chm::/CSHelp.txt");
  EXPECT_EQ(recorder.Calls[0].Command, HH_DISPLAY_TEXT_POPUP);
  EXPECT_EQ(LastHTMLPopup().idString, 77u);
  EXPECT_EQ(LastHTMLPopup().pt.x, 120);
  EXPECT_EQ(LastHTMLPopup().pt.y, 45);
  EXPECT_EQ(router.CHMPopupTopics(), "CSHelp.txt");
  // The first popup used up the stored position, so the next one must open at the mouse. The
  // cursor is read back instead of assuming 7, 8, so the check holds wherever it really landed.
  SetCursorPos(7, 8);
  POINT cursor{};
  GetCursorPos(&cursor);
  Application->HelpCommand(HELP_CONTEXTPOPUP, 78);
  EXPECT_EQ(LastHTMLPopup().pt.x, cursor.x);
  EXPECT_EQ(LastHTMLPopup().pt.y, cursor.y);
}

TEST(HelpRouter, FallsBackWithoutHtmlHelpAndOnlyOneExists) {
  THelpRecorder recorder;
  recorder.HtmlHelpPresent = false;
  Application->SetHelpFile("C:\\app\\prog.hlp");
  {
    // The inner block ends the router's life before the checks on Instance and OnHelp, which show
    // that its destructor detaches it from Application.
    THelpRouter router(nullptr);
    router.SetHelpType(htHTMLhelp);
    EXPECT_FALSE(router.HTMLHelpAvailable());
    EXPECT_EQ(router.GetHelpFile(), "C:\\app\\prog.hlp");
    // Closing help loads nothing and answers true.
    bool callHelp = true;
    // callHelp starts as true so that the router's clearing of it can be seen.
    EXPECT_TRUE(router.RouteHelp(HELP_QUIT, 0, callHelp));
    EXPECT_FALSE(callHelp);
    // Other requests go back to the application's own help.
    Application->HelpContext(4);
    ASSERT_EQ(recorder.Calls.size(), 1u);
    EXPECT_FALSE(recorder.Calls[0].Html);
    try {
      THelpRouter second(nullptr);
      ADD_FAILURE() << "a second router was made";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), "Multiple instances of THelpRouter are not allowed");
    }
  }
  EXPECT_EQ(THelpRouter::Instance(), nullptr);
  EXPECT_FALSE(static_cast<bool>(Application->OnHelp));
  // Application outlives this test, so the file name set above must not reach the tests that
  // follow.
  Application->SetHelpFile("");
}

TEST(HelpRouter, OwnHandlerComesFirst) {
  THelpRecorder recorder;
  THelpRouter router(nullptr);
  router.SetHelpfile("a.chm");
  router.SetHelpType(htHTMLhelp);
  // By clearing callHelp the handler keeps the request from going any further, and its true comes
  // back as HelpContext's result.
  router.OnHelp = [](uint16_t, intptr_t, bool& callHelp) {
    callHelp = false;
    return true;
  };
  EXPECT_TRUE(Application->HelpContext(2));
  EXPECT_TRUE(recorder.Calls.empty());
}

TEST(HelpRouter, TextPopupsCarryTheirTextAndTheRecordSize) {
  THelpRecorder recorder;
  THelpRouter router(nullptr);
  EXPECT_TRUE(router.ShowHTMLPopup(10, 20, "Підказка", 0));
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].File, "");
  const THHPopup& popup = LastHTMLPopup();
  EXPECT_EQ(popup.cbStruct, static_cast<int>(sizeof(THHPopup)));
  EXPECT_EQ(popup.idString, 0u);
  EXPECT_EQ(std::wstring(popup.pszText), L"Підказка");
  // The call carries the address of the popup record itself, so the record has to stay alive after
  // ShowHTMLPopup returns.
  EXPECT_EQ(recorder.Calls[0].Data, reinterpret_cast<uintptr_t>(&popup));
}
