// The common dialogs answered through the scripted dialog service: what
// each dialog asks, what it takes from the answer, cancelling, bad
// filters, and the system's filter lists and multiple-choice answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/controls/dialogs.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

// TScriptedDialogs takes the place of the system's dialogs while it is in scope: Execute turns the
// dialog's settings into a request, the service records it in FileRequests, and OnFile may fill in
// an answer. What is recorded is the question, so FilterIndex there is still 2 although the answer
// sets 1.
TEST(Dialogs, AnOpenDialogAsksWithItsSettingsAndTakesTheChoice) {
  TScriptedDialogs dialogs;
  TOpenDialog open(nullptr);
  open.SetTitle("Відкрити звіт");
  open.SetFilter("Reports (*.rpt)|*.rpt|All files (*.*)|*.*");
  open.SetFilterIndex(2);
  open.SetDefaultExt("rpt");
  open.SetInitialDir("C:\\Звіти");
  open.SetFileName("last.rpt");
  open.SetOptions(open.Options() + ofFileMustExist);
  dialogs.OnFile = [](TFileDialogRequest& r) {
    r.FileName = "C:\\Звіти\\квітень.rpt";
    r.FilterIndex = 1;
    r.Options += ofReadOnly;
    return true;
  };
  ASSERT_TRUE(open.Execute());
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  const TFileDialogRequest& asked = dialogs.FileRequests[0];
  EXPECT_FALSE(asked.Save);
  EXPECT_EQ(asked.Title, "Відкрити звіт");
  EXPECT_EQ(asked.Filter, "Reports (*.rpt)|*.rpt|All files (*.*)|*.*");
  EXPECT_EQ(asked.FilterIndex, 2);
  EXPECT_EQ(asked.DefaultExt, "rpt");
  EXPECT_EQ(asked.InitialDir, "C:\\Звіти");
  EXPECT_EQ(asked.FileName, "last.rpt");
  EXPECT_TRUE(asked.Options.Contains(ofFileMustExist));
  EXPECT_EQ(open.FileName(), "C:\\Звіти\\квітень.rpt");
  EXPECT_EQ(open.Files()->Count(), 1);
  EXPECT_EQ(open.FilterIndex(), 1);
  EXPECT_TRUE(open.Options().Contains(ofReadOnly));

  // Cancelling changes nothing.
  dialogs.OnFile = nullptr;
  // Without a handler the service answers as if the user had cancelled. The request is recorded
  // all the same, hence two of them.
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "C:\\Звіти\\квітень.rpt");
  EXPECT_EQ(dialogs.FileRequests.size(), 2u);
}

TEST(Dialogs, SeveralFilesMayBeChosen) {
  TScriptedDialogs dialogs;
  TOpenDialog open(nullptr);
  open.SetOptions(open.Options() + ofAllowMultiSelect);
  dialogs.OnFile = [](TFileDialogRequest& r) {
    r.Files = {"C:\\a\\one.txt", "C:\\a\\two.txt"};
    r.FileName = r.Files.front();
    return true;
  };
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.Files()->Count(), 2);
  EXPECT_EQ(open.Files()->Strings(1), "C:\\a\\two.txt");
  EXPECT_EQ(open.FileName(), "C:\\a\\one.txt");
}

TEST(Dialogs, PictureDialogsOfferEveryPictureFormatAndSaveDialogsSave) {
  TScriptedDialogs dialogs;
  TOpenPictureDialog open(nullptr);
  TSavePictureDialog save(nullptr);
  TSaveDialog plain(nullptr);
  EXPECT_EQ(open.Filter(), GraphicFilter(&TGraphic::StaticClass()));
  // The equality above would also hold for two empty filters, so one known format is looked for by
  // name.
  EXPECT_NE(open.Filter().find("*.bmp"), std::string::npos) << open.Filter();
  save.SetDefaultExt("bmp");
  // All three are cancelled for want of a handler, but the requests are what matters here,
  // recorded in the order of the calls.
  open.Execute();
  save.Execute();
  plain.Execute();
  ASSERT_EQ(dialogs.FileRequests.size(), 3u);
  EXPECT_FALSE(dialogs.FileRequests[0].Save);
  EXPECT_TRUE(dialogs.FileRequests[1].Save);
  EXPECT_EQ(dialogs.FileRequests[1].DefaultExt, "bmp");
  EXPECT_TRUE(dialogs.FileRequests[2].Save);
}

TEST(Dialogs, BadFiltersAreRefusedBeforeAnythingShows) {
  struct TCase {
    const char* name;
    const char* Filter;
    int Index;
    const char* Error;
  };
  // A filter alternates descriptions and masks, so three parts leave All files without a mask, and
  // a trailing bar gives an empty one. Indexes count from 1.
  const TCase cases[] = {
      {"a description without a mask", "Text (*.txt)|*.txt|All files", 1,
       "Filter of dialog 'Load' has a description without a mask: 'Text (*.txt)|*.txt|All files'"},
      {"an empty mask", "Text (*.txt)|", 1, "Filter of dialog 'Load' has a description without a mask: 'Text (*.txt)|'"},
      {"an index below one", "Text|*.txt", 0, "FilterIndex of dialog 'Load' must be 1 or more, not 0"},
  };
  TScriptedDialogs dialogs;
  TOpenDialog open(nullptr);
  open.SetName("Load");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The setters take the bad values; the error comes from Execute. The empty request list at the
    // end shows that it came before the service was asked.
    open.SetFilter(c.Filter);
    open.SetFilterIndex(c.Index);
    EXPECT_RAISES(EInvalidOperation, open.Execute(), c.Error);
  }
  EXPECT_TRUE(dialogs.FileRequests.empty());
}

TEST(Dialogs, AColourDialogStartsFromItsColourAndKeepsTheCustomOnes) {
  TScriptedDialogs dialogs;
  TColorDialog dialog(nullptr);
  dialog.SetColor(clTeal);
  dialog.SetOptions({cdFullOpen});
  dialogs.OnColor = [](TColorDialogRequest& r) {
    r.Color = RGB(10, 20, 30);
    r.CustomColors[3] = clNavy;
    return true;
  };
  ASSERT_TRUE(dialog.Execute());
  ASSERT_EQ(dialogs.ColorRequests.size(), 1u);
  EXPECT_EQ(dialogs.ColorRequests[0].Color, clTeal);
  EXPECT_EQ(dialogs.ColorRequests[0].CustomColors[0], clWhite);
  EXPECT_TRUE(dialogs.ColorRequests[0].Options.Contains(cdFullOpen));
  EXPECT_EQ(dialog.Color(), static_cast<TColor>(RGB(10, 20, 30)));
  EXPECT_EQ(dialog.CustomColors()[3], clNavy);
  dialogs.OnColor = nullptr;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), static_cast<TColor>(RGB(10, 20, 30)));
  // The second run was cancelled, yet its request already carried navy in slot 3, so the custom
  // colours of the first answer went back into the question.
  EXPECT_EQ(dialogs.ColorRequests[1].CustomColors[3], clNavy);
}

TEST(Dialogs, FiltersAndAnswersInTheSystemsForm) {
  std::wstring list;
  ASSERT_TRUE(dialogs_detail::FilterList("Текст|*.txt|Усі|*.*", list));
  // Each part ends in a zero and the list in one more. The length is given because a std::wstring
  // made from the bare literal would stop at the first zero: 5+1+5+1+3+1+3+2 is 21.
  EXPECT_EQ(list, std::wstring(L"Текст\0*.txt\0Усі\0*.*\0\0", 21));
  // The variable still holds the earlier result, so an empty filter has to clear it.
  ASSERT_TRUE(dialogs_detail::FilterList("", list));
  EXPECT_EQ(list, L"");
  EXPECT_FALSE(dialogs_detail::FilterList("a|*.a|b", list));
  EXPECT_FALSE(dialogs_detail::FilterList("a||b|*.b", list));

  using Files = std::vector<std::string>;
  EXPECT_EQ(dialogs_detail::ChosenFiles(std::wstring(L"C:\\дані\\один.txt\0\0", 18)), Files{"C:\\дані\\один.txt"});
  // Several files come as the folder followed by bare names, one file as a full path; the names
  // are joined to the folder with a backslash.
  EXPECT_EQ(dialogs_detail::ChosenFiles(std::wstring(L"C:\\дані\0один.txt\0два.txt\0\0", 26)),
            (Files{"C:\\дані\\один.txt", "C:\\дані\\два.txt"}));
  // A root folder already ends in a backslash and must not get a second one.
  EXPECT_EQ(dialogs_detail::ChosenFiles(std::wstring(L"C:\\\0a.txt\0b.txt\0\0", 17)),
            (Files{"C:\\a.txt", "C:\\b.txt"}));
  EXPECT_EQ(dialogs_detail::ChosenFiles(std::wstring(L"\0\0", 2)), Files{});
}
