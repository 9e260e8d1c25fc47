// Stylers: the SQL defaults of a styler made in code, a styler read from a
// form (its styles are exactly the streamed ones), separators, and a styler
// that outlives the memo using it.
#include <gtest/gtest.h>

#include "memo/memo.h"
#include "memo/memostyler.h"
#include "memo/tests/memotesting.h"
#include "platform/classes/filer.h"

using namespace tarnel::memo;

// Pins the values the constructor sets. Other code builds on them: SetUpViewerStyler changes items
// 0 and 1 by index, so the order keywords, quote, symbols matters as much as the values do.
TEST(MemoStyler, SqlDefaultsOfAStylerMadeInCode) {
  TAdvSQLMemoStyler styler(nullptr);
  EXPECT_EQ(styler.LineComment(), "'");
  EXPECT_EQ(styler.MultiCommentLeft(), "{");
  EXPECT_EQ(styler.MultiCommentRight(), "}");
  EXPECT_EQ(styler.CommentStyle()->TextColor(), clNavy);
  EXPECT_EQ(styler.CommentStyle()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(styler.NumberStyle()->TextColor(), clFuchsia);
  EXPECT_EQ(styler.NumberStyle()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(styler.NumberChars(), "+-.0123456789");
  // An ASSERT, because items 0 to 2 are read below and a shorter list would make those reads
  // invalid.
  ASSERT_EQ(styler.AllStyles()->Count(), 3);
  TElementStyle* keywords = styler.AllStyles()->Items(0);
  EXPECT_EQ(keywords->StyleType(), stKeyword);
  EXPECT_EQ(keywords->DisplayName(), "SQL Standard Default");
  EXPECT_EQ(keywords->KeyWords()->Count(), 51);
  EXPECT_EQ(keywords->KeyWords()->Strings(0), "Proc");
  EXPECT_EQ(keywords->KeyWords()->Strings(50), "Like");
  EXPECT_EQ(keywords->Font()->Color(), clGreen);
  TElementStyle* quote = styler.AllStyles()->Items(1);
  EXPECT_EQ(quote->StyleType(), stBracket);
  EXPECT_EQ(quote->Bracket(), '"');
  EXPECT_EQ(quote->Font()->Color(), clBlue);
  TElementStyle* symbols = styler.AllStyles()->Items(2);
  EXPECT_EQ(symbols->StyleType(), stSymbol);
  EXPECT_EQ(symbols->Symbols().size(), 22u);
  EXPECT_EQ(symbols->DisplayName(), "Symbols Delimiters");
  EXPECT_EQ(styler.AutoCompletion()->CommaText(), "SELECT,WHERE");
  THintParameter* hint = styler.HintParameter();
  EXPECT_EQ(hint->BkColor(), clInfoBk);
  EXPECT_EQ(hint->HintCharStart(), '(');
  EXPECT_EQ(hint->HintCharWriteDelimiter(), ',');

  EXPECT_TRUE(styler.IsStyleSeparator(';'));
  EXPECT_TRUE(styler.IsStyleSeparator('"'));  // a bracket character
  EXPECT_FALSE(styler.IsStyleSeparator('a'));
}

// The constructor fills in three default styles. Reading a form has to remove them even when the
// form does not mention AllStyles, otherwise defaults would mix with the styles the form stores.
TEST(MemoStyler, AStylerReadFromAFormHasExactlyTheStreamedStyles) {
  struct TCase {
    const char* name;
    const char* form;
    int styles;
  };
  const TCase cases[] = {
      {"empty style list",
       "object S: TAdvSQLMemoStyler\n  LineComment = '--'\n  AllStyles = <>\nend\n", 0},
      {"no style list at all", "object S: TAdvSQLMemoStyler\n  LineComment = '--'\nend\n", 0},
      {"one streamed style",
       "object S: TAdvSQLMemoStyler\n  AllStyles = <\n    item\n      StyleType = stBracket\n"
       "      Bracket = ''''\n      Info = 'String'\n    end>\nend\n",
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new styler for each case starts with the three defaults, so a count of 0 proves that
    // reading removed them.
    TAdvSQLMemoStyler styler(nullptr);
    ReadComponentText(c.form, &styler);
    EXPECT_EQ(styler.AllStyles()->Count(), c.styles);
  }
  TAdvSQLMemoStyler styler(nullptr);
  ReadComponentText(cases[2].form, &styler);
  EXPECT_EQ(styler.AllStyles()->Items(0)->Bracket(), '\'');
  EXPECT_EQ(styler.AllStyles()->Items(0)->DisplayName(), "String");
}

TEST(MemoStyler, KeywordsFollowTheMemosCaseSensitivity) {
  TAdvSQLMemoStyler styler(nullptr);
  // k0 names the style's index in AllStyles, and the keywords are item 0. The default list has
  // "Begin": ignoring case, "begin" matches it; with case it stays plain, and only the exact
  // spelling is coloured.
  EXPECT_EQ(ColourText(&styler, "begin", false), "001|[k0]begin\n");
  EXPECT_EQ(ColourText(&styler, "begin", true), "001|[p]begin\n");
  EXPECT_EQ(ColourText(&styler, "Begin", true), "001|[k0]Begin\n");
}

TEST(MemoStyler, OutlivesTheMemoThatUsedIt) {
  TAdvSQLMemoStyler styler(nullptr);
  {
    TMemoForm f;
    f.Memo->SetSyntaxStyles(&styler);
    EXPECT_EQ(styler.AllStyles()->Memo(), f.Memo);
    // A style added while a memo uses the styler takes its background.
    f.Memo->SetBkColor(clYellow);
    EXPECT_EQ(styler.AllStyles()->Add()->BGColor(), clYellow);
  }
  // The memo has to detach itself as it is destroyed. A pointer left here would dangle, and the
  // styler would use it the next time a style is added or another memo takes it over.
  EXPECT_EQ(styler.AllStyles()->Memo(), nullptr);
  // Declared after the styler and so destroyed before it, which repeats the same order of
  // destruction at the end of the test.
  TMemoForm other;
  other.Memo->SetSyntaxStyles(&styler);
  other.Memo->Lines()->Add("select 1");
  other.Memo->Repaint();
  EXPECT_EQ(styler.AllStyles()->Memo(), other.Memo);
}

TEST(MemoStyler, AMemoForgetsAStylerThatGoes) {
  TMemoForm f;
  // On the heap so that it can go before the memo, the reverse of the test above. Deleting it must
  // clear the memo's SyntaxStyles, or the repaint below would colour through a freed object.
  auto* styler = new TAdvSQLMemoStyler(nullptr);
  f.Memo->SetSyntaxStyles(styler);
  delete styler;
  EXPECT_EQ(f.Memo->SyntaxStyles(), nullptr);
  f.Memo->Lines()->Add("select 1");
  f.Memo->Repaint();  // paints plain text without the styler
}
