// A memo and its SQL styler read from form text as the source viewer's form
// holds them: every property the form streams reaches its setter.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/memoprint.h"
#include "memo/memostyler.h"
#include "memo/tests/memotesting.h"
#include "platform/classes/filer.h"

using namespace tarnel::memo;

namespace {

// The text refers forward: SyntaxStyles names AdvSQLMemoStyler, which is declared only after the
// memo, so the reader has to link the two once the later object exists. Some values test the text
// syntax itself: PagePrefix is written entirely as character codes, Bracket is a doubled quote
// inside quotes and stands for one quote character, and Symbols joins a quoted part to the codes
// 13 and 10. The test below checks exact counts and strings, so a change here needs the matching
// expectation changed there.
const char* const kViewerForm = R"(object FormDetailText: TForm
  Left = 0
  Top = 0
  Width = 758
  Height = 531
  object AdvMemo: TAdvMemo
    Left = 0
    Top = 29
    Width = 750
    Height = 450
    Cursor = crIBeam
    Align = alClient
    AutoCompletion.Font.Charset = DEFAULT_CHARSET
    AutoCompletion.Font.Color = clWindowText
    AutoCompletion.Font.Height = -11
    AutoCompletion.Font.Name = 'MS Sans Serif'
    AutoCompletion.Font.Style = []
    AutoIndent = True
    BlockShow = True
    BlockLineColor = clGray
    BkColor = clWhite
    BorderStyle = bsSingle
    Ctl3D = False
    DelErase = True
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -13
    Font.Name = 'Courier New'
    Font.Style = []
    GutterColor = clBtnFace
    GutterColorTo = clNone
    HiddenCaret = False
    Lines.Strings = (
      'CREATE OR REPLACE PROCEDURE p IS'
      'BEGIN NULL; END;')
    LineNumbers = True
    LineNumberStart = 1
    PrintOptions.MarginLeft = 0
    PrintOptions.MarginRight = 0
    PrintOptions.MarginTop = 0
    PrintOptions.MarginBottom = 0
    PrintOptions.PageNr = False
    PrintOptions.PagePrefix = #1057#1090#1086#1088#1110#1085#1082#1072
    ReadOnly = True
    RightMarginColor = 14869218
    ScrollBars = ssBoth
    SelColor = clWhite
    SelBkColor = clNavy
    SyntaxStyles = AdvSQLMemoStyler
    TabOrder = 0
    TabSize = 4
    TabStop = True
    UndoLimit = 100
    UrlAware = True
    UrlStyle.TextColor = clBlue
    UrlStyle.BkColor = clWhite
    UrlStyle.Style = [fsUnderline]
    WantTab = True
  end
  object AdvSQLMemoStyler: TAdvSQLMemoStyler
    LineComment = '--'
    MultiCommentLeft = '/*'
    MultiCommentRight = '*/'
    CommentStyle.TextColor = clNavy
    CommentStyle.BkColor = clWhite
    CommentStyle.Style = [fsItalic]
    NumberStyle.TextColor = clBlue
    NumberStyle.BkColor = clWhite
    NumberStyle.Style = [fsBold]
    AllStyles = <
      item
        KeyWords.Strings = (
          'BEGIN'
          'END'
          'WHEN ')
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clGreen
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        BGColor = clWhite
        Info = 'SQL Standard Default'
      end
      item
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clBlue
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        BGColor = clWhite
        StyleType = stBracket
        Bracket = ''''
        Info = 'Double Quote'
      end
      item
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clTeal
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        BGColor = clWhite
        StyleType = stSymbol
        Symbols = ' ,;:.(){}[]=-*/^%<>#'#13#10
        Info = 'Symbols Delimiters'
      end>
    AutoCompletion.Strings = (
      'SELECT'
      'FROM'
      'WHERE')
    HintParameter.TextColor = clBlack
    HintParameter.BkColor = clInfoBk
    HintParameter.HintCharStart = '('
    HintParameter.HintCharEnd = ')'
    HintParameter.HintCharDelimiter = ';'
    HintParameter.HintCharWriteDelimiter = ','
    HintParameter.Parameters.Strings = (
      'www')
  end
end
)";

} // namespace

TEST(MemoForm, TheViewerFormReadsIntoMemoAndStyler) {
  auto form = MakeForm<TForm>();
  ReadComponentText(kViewerForm, form.get());
  // The cast gives null both when no component has that name and when it has another class, so the
  // two ASSERT_NE lines cover either failure and stop the test before a null pointer is used.
  auto* memo = dynamic_cast<TAdvMemo*>(form->FindComponent("AdvMemo"));
  auto* styler = dynamic_cast<TAdvSQLMemoStyler*>(form->FindComponent("AdvSQLMemoStyler"));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(styler, nullptr);
  // Comparing pointers shows that the forward reference was resolved to this form's own styler and
  // not just to some object of the right class.
  EXPECT_EQ(memo->SyntaxStyles(), styler);
  EXPECT_TRUE(memo->ReadOnly());
  EXPECT_EQ(memo->Font()->Color(), clNavy);
  // The eight codes 1057, 1090, 1086, 1088, 1110, 1085, 1082, 1072 must arrive as these eight
  // letters in UTF-8, the encoding of the literal.
  EXPECT_EQ(memo->PrintOptions()->PagePrefix(), "Сторінка");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->UrlStyle()->Style(), TFontStyles{fsUnderline});
  // This one is an ASSERT because the lines below index items 0 to 2, which must exist before they
  // are read.
  ASSERT_EQ(styler->AllStyles()->Count(), 3);
  EXPECT_EQ(styler->AllStyles()->Items(1)->Bracket(), '\'');
  // The quoted part holds 20 characters, counting the leading space and the closing #, and the
  // codes 13 and 10 add two more, which makes 22.
  EXPECT_EQ(styler->AllStyles()->Items(2)->Symbols().size(), 22u);
  // The space after WHEN is part of the keyword, so a reader that trimmed strings would fail here.
  EXPECT_EQ(styler->AllStyles()->Items(0)->KeyWords()->Strings(2), "WHEN ");
  EXPECT_EQ(styler->AutoCompletion()->Count(), 3);
  EXPECT_EQ(styler->HintParameter()->Parameters()->Strings(0), "www");
  // The digits in the marks are indexes into AllStyles: BEGIN is a keyword of item 0, the blanks
  // count as symbols of item 2 because its Symbols include a space, and 'x' with its quotes
  // belongs to bracket item 1. The comment comes from LineComment and CommentStyle, so its mark
  // has no index.
  EXPECT_EQ(ColourText(styler, "BEGIN 'x' -- c"), "001|[k0]BEGIN[s2] [b1]'x'[s2] [c]-- c\n");

  // Written and read again, the form gives the same memo and styler.
  std::string written = WriteComponentText(form.get());
  // The copy is a separate form with components of the same names, so the written styler reference
  // has to be resolved again among the copy's own components.
  auto copy = MakeForm<TForm>();
  ReadComponentText(written, copy.get());
  auto* memo2 = dynamic_cast<TAdvMemo*>(copy->FindComponent("AdvMemo"));
  auto* styler2 = dynamic_cast<TAdvSQLMemoStyler*>(copy->FindComponent("AdvSQLMemoStyler"));
  ASSERT_NE(memo2, nullptr);
  ASSERT_NE(styler2, nullptr);
  // The expected pointer is styler2: a reference that still led to the first form's styler would
  // fail.
  EXPECT_EQ(memo2->SyntaxStyles(), styler2);
  EXPECT_EQ(memo2->Lines()->Text(), memo->Lines()->Text());
  EXPECT_EQ(memo2->PrintOptions()->PagePrefix(), "Сторінка");
  EXPECT_EQ(memo2->SelBkColor(), clNavy);
  EXPECT_EQ(styler2->AllStyles()->Count(), 3);
  // Comparing with the first styler's string shows that the line break codes and the # inside the
  // quoted part survive writing as well as reading.
  EXPECT_EQ(styler2->AllStyles()->Items(2)->Symbols(), styler->AllStyles()->Items(2)->Symbols());
  EXPECT_EQ(styler2->LineComment(), "--");
}
