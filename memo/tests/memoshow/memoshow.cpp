// Shows a 2,000-line PL/SQL package body read-only in a memo set up as the
// source viewer sets it (line numbers, SQL colouring, Cyrillic comments)
// until it is closed or, with "--seconds N", for N seconds: a program to
// look at the memo with tools/screenshot.sh. "--top N" scrolls to line N.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "memo/memo.h"
#include "memo/memostyler.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/timer.h"
#include "platform/controls/platformstartup.h"

using namespace tarnel::memo;

namespace {

// These are snprintf formats: only the first takes a number, and a literal percent sign in any of
// them would have to be doubled. The block comment opens in one entry and closes in the next, so
// those two must stay adjacent. The fill loop has the entry count 10 written into it, so adding or
// removing an entry means changing it there too.
const char* const kBody[] = {
    "  -- Коментар: обчислення суми для рядка %d",
    "  v_total := v_total + NVL(p_amount, 0) * 1.25;",
    "  SELECT name, salary INTO v_name, v_salary FROM emp WHERE id = p_id AND dept = 'SALES';",
    "  IF v_salary > 10000 THEN",
    "    raise_application_error(-20001, 'Занадто багато: ' || v_name);",
    "  ELSIF v_salary < 0 THEN v_flag := 'N'; END IF;",
    "  /* Блоковий коментар,",
    "     що займає два рядки */ v_flag := 'Y';",
    "  UPDATE emp SET salary = salary * 1.1 WHERE id = p_id; -- див. http://example.com/docs",
    "  FOR r IN (SELECT * FROM dept ORDER BY 1) LOOP NULL; END LOOP;"};

class TViewerForm : public TForm {
  DECLARE_CLASS(TViewerForm, TForm)
public:
  explicit TViewerForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    SetCaption("Перегляд функції..");
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 758, 531);
    Styler = new TAdvSQLMemoStyler(this);
    Styler->SetLineComment("--");
    Styler->SetMultiCommentLeft("/*");
    Styler->SetMultiCommentRight("*/");
    Styler->CommentStyle()->SetTextColor(clNavy);
    Styler->NumberStyle()->SetTextColor(clBlue);
    // Items 0 and 1 are used without being added, so this relies on a new styler already holding
    // its keyword style and its first bracket style.
    TElementStyle* keywords = Styler->AllStyles()->Items(0);
    for (const char* w : {"raise_application_error", "VARCHAR2", "INTO", "EXCEPTION", "OTHERS", "AS", "ELSIF",
                          "THEN", "FUNCTION", "PROCEDURE", "PACKAGE", "BODY", "LOOP", "IS"})
      keywords->KeyWords()->Add(w);
    Styler->AllStyles()->Items(1)->SetBracket('\'');
    Memo = new TAdvMemo(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    // Read-only holds back the user's edits and not calls on Lines, so the filling below still
    // works.
    Memo->SetReadOnly(true);
    Memo->Font()->SetColor(clNavy);
    Memo->SetSyntaxStyles(Styler);
    Memo->Lines()->Clear();
    Memo->Lines()->Add("CREATE OR REPLACE PACKAGE BODY demo_pkg AS");
    Memo->Lines()->Add("  PROCEDURE process(p_id IN NUMBER, p_amount IN NUMBER) IS");
    Memo->Lines()->Add("    v_name VARCHAR2(40);");
    Memo->Lines()->Add("  BEGIN");
    // Four lines are already in, so the first pass takes entry 4 and the loop stops at 1998; the
    // two closing lines make 2000.
    while (Memo->Lines()->Count() < 1998) {
      char line[200];
      // The number passed is the line's one-based position: with 10 lines present, entry 0 is
      // printed with 11. Formats without %d ignore the argument, and snprintf cuts anything beyond
      // the buffer.
      std::snprintf(line, sizeof line, kBody[Memo->Lines()->Count() % 10], Memo->Lines()->Count() + 1);
      Memo->Lines()->Add(line);
    }
    Memo->Lines()->Add("  END process;");
    Memo->Lines()->Add("END demo_pkg;");
  }
  TAdvSQLMemoStyler* Styler;
  TAdvMemo* Memo;
};

} // namespace

IMPLEMENT_CLASS(TViewerForm)

int main(int argc, char** argv) {
  int status = 0;
  try {
    // Startup comes before any use of Application, and inside the try block, so that a failure
    // here is reported and still reaches Shutdown.
    Startup({MemoModule()});
    TViewerForm* form = nullptr;
    Application->CreateForm(form);
    // The bound guarantees that argv[i + 1] exists, so an option given last without a value is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i) {
      if (std::strcmp(argv[i], "--seconds") == 0) {
        auto* timer = new TTimer(form);
        // The interval is in milliseconds: "--seconds 5" gives 5000.
        timer->SetInterval(static_cast<uint32_t>(std::atoi(argv[i + 1])) * 1000);
        // The form owns the timer, so the captured pointer stays valid for as long as the timer
        // can fire.
        timer->SetOnTimer([form](TObject*) { form->Close(); });
      }
      if (std::strcmp(argv[i], "--top") == 0) {
        // The argument is used as a zero-based index, so 100 means the 101st line. Moving the
        // caret can scroll the memo by itself, so the top line is set last and decides the view.
        form->Memo->SetCaretLine(std::atoi(argv[i + 1]));
        form->Memo->SetTopLine(std::atoi(argv[i + 1]));
      }
    }
    form->Show();
    // A control can take the focus only once its window is showing, hence after Show.
    form->Memo->SetFocus();
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "memoshow: %s\n", e.what());
    status = 1;
  }
  // Both the normal path and the caught exception come through here, so the platform is shut down
  // either way.
  Shutdown();
  return status;
}
