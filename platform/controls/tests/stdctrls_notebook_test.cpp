// Notebooks: one page shown at a time, page names as a string list that
// adds, renames, moves and frees pages, the focus leaving a hidden page,
// and pages streamed with the form.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/filer.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/edit.h"
#include "platform/controls/notebook.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

class NotebookTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetName("Form");
    Form->SetBounds(20, 20, 300, 200);
    Book = new TNotebook(Form.get());
    Book->SetName("Book");
    Book->SetAlign(alClient);
    Book->SetParent(Form.get());
    Book->Pages()->SetCommaText("Один,Два,Три");
  }
  TEdit* EditOn(int page, const char* name) {
    auto* edit = new TEdit(Form.get());
    edit->SetName(name);
    edit->SetBounds(10, 10, 100, 21);
    edit->SetParent(Book->Page(page));
    return edit;
  }
  TFormPtr<TForm> Form;
  TNotebook* Book = nullptr;
};

} // namespace

TEST_F(NotebookTest, ShowsOnePageAtATime) {
  ASSERT_EQ(Book->PageCount(), 3);
  auto* first = EditOn(0, "First");
  auto* second = EditOn(1, "Second");
  Form->Show();
  first->SetFocus();
  PumpMessages();
  int changes = 0;
  Book->OnPageChanged = [&](TObject*) { ++changes; };
  Book->SetActivePage("Два");
  EXPECT_EQ(Book->PageIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Book->Page(1)->Visible());
  EXPECT_FALSE(Book->Page(0)->Visible());
  EXPECT_TRUE(IsWindowVisible(second->Handle()));
  EXPECT_FALSE(IsWindowVisible(first->Handle()));
  // The focus does not stay on the hidden page.
  EXPECT_EQ(FindControl(GetFocus()), second);
  EXPECT_EQ(Book->Page(1)->BoundsRect(), Book->ClientRect());
  EXPECT_THROW(Book->SetPageIndex(3), EListError);
  EXPECT_THROW(Book->SetActivePage("Чотири"), EListError);
}

TEST_F(NotebookTest, PageNamesAddRenameMoveAndFreePages) {
  auto* edit = EditOn(2, "OnThird");
  Book->SetPageIndex(2);
  Book->Pages()->SetStrings(2, "Третя");
  EXPECT_EQ(Book->ActivePage(), "Третя");
  Book->Pages()->Move(2, 0);
  EXPECT_EQ(Book->Pages()->CommaText(), "Третя,Один,Два");
  EXPECT_EQ(Book->PageIndex(), 0);  // the active page moved along
  EXPECT_EQ(edit->Parent(), Book->Page(0));
  Book->Pages()->Delete(0);  // frees the page and its controls
  EXPECT_EQ(Form->FindComponent("OnThird"), nullptr);
  EXPECT_EQ(Book->PageCount(), 2);
  EXPECT_EQ(Book->PageIndex(), 0);
  EXPECT_TRUE(Book->Page(0)->Visible());
  Book->Pages()->Add("Нова");
  EXPECT_EQ(Book->Pages()->CommaText(), "Один,Два,Нова");
}

TEST_F(NotebookTest, PagesStreamAsTheNotebooksChildren) {
  EditOn(1, "Second");
  Book->SetPageIndex(1);
  std::string text = WriteComponentText(Form.get());
  auto copy = MakeForm<TForm>();
  ReadComponentText(text, copy.get());
  auto* book = dynamic_cast<TNotebook*>(copy->FindComponent("Book"));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Pages()->CommaText(), "Один,Два,Три");
  EXPECT_EQ(book->PageIndex(), 1);
  EXPECT_TRUE(book->Page(1)->Visible());
  EXPECT_FALSE(book->Page(0)->Visible());
  auto* edit = dynamic_cast<TEdit*>(copy->FindComponent("Second"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Parent(), book->Page(1));
  // A page index beyond the streamed pages is a broken resource.
  std::string broken = text;
  broken.replace(broken.find("PageIndex = 1"), 13, "PageIndex = 7");
  auto other = MakeForm<TForm>();
  EXPECT_THROW(ReadComponentText(broken, other.get()), EReadError);
}
