// Shows every in-place editor of the library, each open in an editor
// container of its own on one form, with the calendar and the calculator
// beside them as their editors drop them down: the gallery to look at with
// tools/screenshot.sh. Runs until the window is closed or, with
// "--seconds N", for N seconds. A new editor joins by adding an entry to
// Editors.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "inplace/blob/blobedit.h"
#include "inplace/calculator/calcedit.h"
#include "inplace/calendar/calendar.h"
#include "inplace/container/container.h"
#include "inplace/editors/buttonedit.h"
#include "inplace/editors/checkedit.h"
#include "inplace/editors/dateedit.h"
#include "inplace/editors/hyperlinkedit.h"
#include "inplace/editors/memoedit.h"
#include "inplace/editors/popupedit.h"
#include "inplace/graphic/graphicedit.h"
#include "inplace/inplacemodule.h"
#include "inplace/lists/imageedit.h"
#include "inplace/lists/mruedit.h"
#include "inplace/numeric/currencyedit.h"
#include "inplace/numeric/timeedit.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/label.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/datetime.h"

using namespace tarnel::inplace;

namespace {

// The form is three blocks wide: two columns of label plus container, then the calendar and
// calculator. With these values ColumnWidth is 96 + 220 + 24 = 340, so with the 8 pixel margin the
// columns start at 8 and 348 and the third block at 688. The 24 is the gap to the right of each
// container.
constexpr int LabelWidth = 96;
constexpr int CellWidth = 220;
constexpr int ColumnWidth = LabelWidth + CellWidth + 24;

// A container whose editors may change and take any character.
class TGalleryContainer : public TCustomdxContainer {
public:
  using TCustomdxContainer::TCustomdxContainer;
  bool CanEditModify() override { return true; }
  bool CanEditAcceptChar(wchar_t) override { return true; }
};

// The calculator as the calculator editor drops it down, here a child of
// the form: its display is the editor's text.
class TGalleryCalculator : public TCustomdxCalculator {
public:
  // `edit` may be null, and both text methods allow for that.
  TGalleryCalculator(TComponent* owner, TdxInplaceEdit* edit) : TCustomdxCalculator(owner), FEdit(edit) {}
  // Nothing is cached here: the text is read from the editor at each call, so a change made in the
  // editor is seen the next time the calculator asks. With the gallery's calculator entry the
  // first answer is "1234.5".
  void GetDisplayText(std::string& s) override { s = FEdit ? FEdit->GetText() : "0"; }
  void SetDisplayText(const std::string& s) override {
    if (FEdit) FEdit->SetText(s);
  }

private:
  // Borrowed, not owned: this class never deletes it.
  TdxInplaceEdit* FEdit;
};

// One editor of the gallery: its row height and how it is made in its
// container and given a value.
struct TGalleryEditor {
  const char* Name;
  // Height of the container in pixels. The editor is shown 2 pixels inside it on each side, so 26
  // leaves 22 for the editor and 60 leaves 56.
  int Height;
  // Must not return null, because AddEditor calls ShowEdit on the result at once.
  std::function<TdxInplaceEdit*(TCustomdxContainer* host)> Make;
};

// Returns the concrete type, so that an entry can call setters such as SetEditMask before its
// lambda hands the editor back as a plain TdxInplaceEdit. The host becomes both owner and parent,
// and the parent is in place before any value is set.
template <class E>
E* Make(TCustomdxContainer* host) {
  auto* edit = new E(host);
  edit->SetParent(host);
  return edit;
}

// A small picture for the graphic editor: a blue disc on yellow.
void DrawPicture(TPicture* picture) {
  TBitmap bitmap;
  bitmap.SetSize(60, 44);
  bitmap.Canvas()->Brush()->SetColor(clYellow);
  bitmap.Canvas()->FillRect(Rect(0, 0, 60, 44));
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  // The bounding box is 36 by 36, which makes the ellipse a circle. The brush colour has to change
  // after the yellow fill and before this call.
  bitmap.Canvas()->Ellipse(14, 4, 50, 40);
  picture->Assign(&bitmap);
}

// The table is built on the first call and kept until the program ends, so the reference stays
// valid. Its order is the order on the form: the first half fills the left column from the top,
// the rest the right.
const std::vector<TGalleryEditor>& Editors() {
  static const std::vector<TGalleryEditor> editors = {
      {"Text", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceTextEdit>(h);
         e->SetText("Текст для редагування");
         return e;
       }},
      {"Mask", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceMaskEdit>(h);
         e->SetEditMask("(000) 000-0000;1;_");
         // The text is given with the mask's brackets, space and dash in place, and an underscore
         // for each of the last two digits, which are left unfilled.
         e->SetEditText("(044) 123-45__");
         return e;
       }},
      {"Memo", 60, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceMemoEdit>(h);
         e->SetText("First line\r\nДругий рядок\r\nThird line");
         return e;
       }},
      {"Date", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceDateEdit>(h);
         e->SetDate(EncodeDate(2024, 4, 10));
         return e;
       }},
      {"Calculator", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceCalcEdit>(h);
         e->SetText("1234.5");
         return e;
       }},
      {"Spin", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceSpinEdit>(h);
         e->SetValue(42);
         return e;
       }},
      {"Time", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceTimeEdit>(h);
         e->SetValue(EncodeTime(14, 35, 20, 0));
         return e;
       }},
      {"Pick", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplacePickEdit>(h);
         for (const char* item : {"Apple", "Apricot", "Banana", "Cherry"}) e->Items()->Add(item);
         e->SetText("Banana");
         return e;
       }},
      {"Currency", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceCurrencyEdit>(h);
         e->SetValue(1234567.891);
         return e;
       }},
      {"MRU", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceMRUEdit>(h);
         e->Items()->SetCommaText("one,two,three");
         e->SetText("one");
         return e;
       }},
      {"Image", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceImageEdit>(h);
         // One square of its colour for each value, in a list the container owns.
         auto* images = new TImageList(h, 16, 16);
         // Images, values and descriptions are filled in the same order, so position 1 is the
         // green square, "g" and "Green". A new choice needs an entry at the same position in all
         // three.
         for (TColor color : {clRed, clGreen, clBlue}) {
           TBitmap square;
           square.SetSize(16, 16);
           square.Canvas()->Brush()->SetColor(color);
           square.Canvas()->FillRect(Rect(0, 0, 16, 16));
           images->Add(&square, nullptr);
         }
         e->SetImages(images);
         for (const char* v : {"r", "g", "b"}) e->Values()->Add(v);
         for (const char* d : {"Red", "Green", "Blue"}) e->Descriptions()->Add(d);
         // Set after the lists are filled, and by value rather than by description: "g", not
         // "Green".
         e->SetEditValue(Variant(std::string("g")));
         return e;
       }},
      {"Check", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceCheckEdit>(h);
         e->SetState(cbsChecked);
         return e;
       }},
      {"Button", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceButtonEdit>(h);
         e->Buttons()->Add()->SetKind(bkDown);
         e->SetText("Two buttons");
         return e;
       }},
      {"Hyperlink", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceHyperLinkEdit>(h);
         e->SetText("https://example.org/");
         return e;
       }},
      {"Graphic", 60, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceGraphicEdit>(h);
         DrawPicture(e->Picture());
         return e;
       }},
      {"Blob (memo)", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceBlobEdit>(h);
         e->SetEditValue(Variant(std::string("Notes")));
         return e;
       }},
      {"Blob (picture)", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplaceBlobEdit>(h);
         e->SetBlobEditKind(bekPict);
         return e;
       }},
      {"Popup", 26, [](TCustomdxContainer* h) -> TdxInplaceEdit* {
         auto* e = Make<TdxInplacePopupEdit>(h);
         e->SetText("Opens a form");
         return e;
       }},
  };
  return editors;
}

class TGalleryForm : public TForm {
public:
  // The order matters. The editors come first, since AddEditor also finds the editor that the
  // calculator needs; the client size comes last, since it depends on the calendar's and
  // calculator's own sizes.
  TGalleryForm() : TForm(nullptr, TCreateNew{}) {
    SetCaption("In-place editors: gallery");
    SetPosition(poScreenCenter);
    Font()->SetName("Tahoma");
    const std::vector<TGalleryEditor>& editors = Editors();
    // Rounds up, so an odd entry goes to the left column: 18 entries split 9 and 9, 19 would split
    // 10 and 9.
    const size_t half = (editors.size() + 1) / 2;
    int bottom = 0;
    for (size_t i = 0; i < editors.size(); ++i) {
      const int column = i < half ? 0 : 1;
      if (i == half) FTop[1] = 8;
      // Keeps the lower end of the two columns. Eight rows of 26 and one of 60, each followed by
      // 8, take a column from 8 to 348.
      bottom = std::max(bottom, AddEditor(editors[i], column));
    }
    // The calendar and the calculator as their editors drop them down.
    const int left = 8 + 2 * ColumnWidth;
    auto* calendar = new TdxGridDatePopup(this);
    calendar->SetParent(this);
    calendar->SetLeft(left);
    calendar->SetTop(8);
    calendar->SetFirstDate(EncodeDate(2024, 4, 1));
    calendar->SetSelection(EncodeDate(2024, 4, 10));
    // FCalcEdit is passed by value, so this must follow the loop; before it the pointer would
    // still be null and the calculator would stay at "0".
    auto* calculator = new TGalleryCalculator(this, FCalcEdit);
    calculator->SetParent(this);
    calculator->SetLeft(left);
    calculator->SetTop(calendar->Top() + calendar->Height() + 12);
    SetClientWidth(left + std::max(calendar->Width(), calculator->Width()) + 8);
    SetClientHeight(std::max(bottom, calculator->Top() + calculator->Height()) + 8);
  }

private:
  // The editor's label and its container in `column`; answers the bottom.
  int AddEditor(const TGalleryEditor& editor, int column) {
    const int left = 8 + column * ColumnWidth;
    // A reference, so the addition at the end moves the column's next row down.
    int& top = FTop[column];
    auto* label = new TLabel(this);
    label->SetParent(this);
    // In a 26 pixel row, 5 above and 16 of label leave 5 below, which centres it. In a taller row
    // the label stays level with the top.
    label->SetBounds(left, top + 5, LabelWidth - 8, 16);
    label->SetCaption(editor.Name);
    auto* host = new TGalleryContainer(this);
    host->SetParent(this);
    host->SetBounds(left + LabelWidth, top, CellWidth, editor.Height);
    TdxInplaceEdit* edit = editor.Make(host);
    edit->ShowEdit(Rect(2, 2, CellWidth - 2, editor.Height - 2));
    // Make returns the base type, so the calculator editor is recognised by its class, not by the
    // entry's name. If there were several, the last would be kept.
    if (auto* calc = dynamic_cast<TdxInplaceCalcEdit*>(edit)) FCalcEdit = calc;
    top += editor.Height + 8;
    return top;
  }

  // Top of the next free row in each column.
  int FTop[2] = {8, 8};
  TdxInplaceEdit* FCalcEdit = nullptr;
};

} // namespace

int main(int argc, char** argv) {
  int seconds = 0;
  // Stops one short of the end so that argv[i + 1] exists; a final "--seconds" without a number is
  // ignored. Text that is not a number gives 0, which means no time limit, and the last of several
  // wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
  int status = 0;
  try {
    Startup(InplaceProgramModules());
    {
      // The inner block destroys the form before Shutdown runs, also when an exception leaves it.
      TGalleryForm form;
      form.Show();
      TTimer* timer = nullptr;
      if (seconds > 0) {
        timer = new TTimer(&form);
        // The interval is in milliseconds: 5 seconds become 5000.
        timer->SetInterval(static_cast<unsigned>(seconds) * 1000);
        timer->SetOnTimer([&form](TObject*) { form.Close(); });
      }
      while (form.Visible() && !Application->Terminated()) Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inplacegallery: %s\n", e.what());
    status = 1;
  }
  // Reached after a normal end and after a caught exception alike; only the exit status differs.
  Shutdown();
  return status;
}
