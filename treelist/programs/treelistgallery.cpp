// The tree list gallery: a column tree list with a column of every class,
// bands on two header rows, tree lines, expand buttons, the indicator and
// the preview row, in the look named on the command line (standard, flat
// or ultraflat), to look at on a display (tools/screenshot.sh).
//   treelistgallery.exe [standard|flat|ultraflat] [--seconds N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "inplace/graphic/pictureblob.h"
#include "platform/classes/stringlist.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/platformstartup.h"
#include "platform/controls/timer.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/typinfo.h"
#include "treelist/columnclasses/buttoncolumn.h"
#include "treelist/columnclasses/checkcolumn.h"
#include "treelist/columnclasses/listcolumns.h"
#include "treelist/columnclasses/numericcolumns.h"
#include "treelist/columnclasses/picturecolumns.h"
#include "treelist/columnclasses/popupcolumn.h"
#include "treelist/columnclasses/textcolumns.h"
#include "treelist/columnclasses/wrappercolumn.h"
#include "treelist/control/treelistcontrol.h"
#include "treelist/treelistmodule.h"

using namespace tarnel::inplace;
using namespace tarnel::treelist;

namespace {

// main sets this from the command line before the form exists; the form's constructor reads it for
// the caption and the tree's look, so a change after CreateForm alters nothing.
TdxTreeListLook gLook = TdxTreeListLook::Standard;

// The column tree list answers no preview text of its own; the gallery's
// nodes describe themselves.
class TGalleryTreeList : public TCustomdxTreeListControl {
public:
  using TCustomdxTreeListControl::TCustomdxTreeListControl;
  // The cast holds because AddNode treats the tree's nodes as text nodes too. at(0) throws on a
  // node without strings, so a node must have its CellStrings before its preview is asked for;
  // AddNode fills them right after creating the node.
  void GetPreviewText(TdxTreeListNode* node, std::string& text) override {
    text = "Preview of " + static_cast<TdxTreeListTextNode*>(node)->CellStrings.at(0) +
           ": the row's own note, drawn across every band below its cells.";
  }
};

// A square of one colour with a dark frame: the image column's pictures
// and the graphic column's picture are drawn here.
std::unique_ptr<TBitmap> Swatch(TColor color, int size) {
  // The frame comes from two fills: the whole square in gray, then the colour over a rectangle one
  // pixel smaller on each side. With size 16 the colour covers pixels 1 to 14 both ways. The
  // caller owns the bitmap.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(size, size);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clGray);
  c->FillRect(TRect{0, 0, size, size});
  c->Brush()->SetColor(color);
  c->FillRect(TRect{1, 1, size - 1, size - 1});
  return bitmap;
}

struct TColumnPlace {
  TClass Class;
  const char* Caption;
  int Band;
  int Row;
  int Width;
};

// The position in this table is a column's identity in the rest of the form: MakeColumns creates
// the columns in this order and then reaches for indexes 2, 3, 8, 10, 14 and 15, and AddNode lists
// its 18 cell strings in the same order. Inserting or moving a line means changing both. The
// widths of the two rows agree within band 0 (213 + 71 and 128 + 156, both 284) and within band 1
// (334 each).
const TColumnPlace kColumns[] = {
    {&TdxTreeListColumn::StaticClass(), "Name", 0, 0, 213},
    {&TdxTreeListMemoColumn::StaticClass(), "Memo", 0, 1, 128},
    {&TdxTreeListHyperLinkColumn::StaticClass(), "Link", 0, 1, 156},
    {&TdxTreeListWrapperColumn::StaticClass(), "Wrapper", 0, 0, 71},
    {&TdxTreeListDropDownColumn::StaticClass(), "Drop-down", 1, 0, 114},
    {&TdxTreeListDateColumn::StaticClass(), "Date", 1, 0, 121},
    {&TdxTreeListPickColumn::StaticClass(), "Pick", 1, 0, 99},
    {&TdxTreeListMRUColumn::StaticClass(), "Recent", 1, 1, 114},
    {&TdxTreeListImageColumn::StaticClass(), "Image", 1, 1, 114},
    {&TdxTreeListPopupColumn::StaticClass(), "Popup", 1, 1, 106},
    {&TdxTreeListCheckColumn::StaticClass(), "Check", 2, 0, 64},
    {&TdxTreeListSpinColumn::StaticClass(), "Spin", 2, 0, 85},
    {&TdxTreeListCalcColumn::StaticClass(), "Calc", 2, 0, 92},
    {&TdxTreeListTimeColumn::StaticClass(), "Time", 2, 0, 85},
    {&TdxTreeListCurrencyColumn::StaticClass(), "Amount", 2, 1, 114},
    {&TdxTreeListButtonColumn::StaticClass(), "Buttons", 2, 1, 106},
    {&TdxTreeListBlobColumn::StaticClass(), "Blob", 2, 1, 64},
    {&TdxTreeListGraphicColumn::StaticClass(), "Picture", 2, 1, 71},
};

class TGalleryForm : public TForm {
  DECLARE_CLASS(TGalleryForm, TForm)
public:
  explicit TGalleryForm(TComponent* owner) : TForm(owner, TCreateNew{}) {
    const char* names[] = {"standard", "flat", "ultra-flat"};
    // The look's numeric value is the index into names, so the array must follow the order of the
    // enumerators, counted from 0.
    SetCaption(std::string("Tree list: gallery, ") + names[static_cast<int>(gLook)] + " look");
    SetPosition(poScreenCenter);
    Font()->SetName("Tahoma");
    SetClientWidth(1000);
    SetClientHeight(700);
    // The pictures come first because both the tree and the image column are handed Images.get()
    // further down, which would be null before this call.
    MakeImages();
    Tree = new TGalleryTreeList(this);
    Tree->SetParent(this);
    Tree->SetName("Tree");
    Tree->SetBounds(0, 0, 1000, 700);
    // Everything up to EndUpdate is one batch of changes, so the tree need not bring its layout up
    // to date for each of the options, columns and nodes.
    Tree->BeginUpdate();
    Tree->SetLookAndFeel(gLook);
    Tree->SetShowIndicator(true);
    Tree->SetShowBands(true);
    Tree->SetShowLines(true);
    Tree->SetShowButtons(true);
    Tree->SetShowRoot(true);
    Tree->SetTreeLineStyle(TdxTreeListTreeLineStyle::Dotted);
    // Options() is taken into a local set, so Include and Exclude change just the copy until
    // SetOptions hands it back. The extended options below work the same way.
    TdxTreeListOptions options = Tree->Options();
    options.Include(tloPreview);
    // Cells are edited in place (F2, Enter or a click on the focused
    // cell), Tab moving between them: a whole-row selection would keep
    // every editor closed.
    options.Exclude(tloRowSelect);
    options.Include(tloTabs);
    Tree->SetOptions(options);
    Tree->SetPreviewLines(1);
    TdxTreeListOptionsEx optionsEx = Tree->OptionsEx();
    optionsEx.Include(tlxImmediateEditor);
    // MakeColumns sets the number of header rows itself, so the automatic count is turned off
    // before it runs.
    optionsEx.Exclude(tlxAutoHeaderPanelRowCount);
    Tree->SetOptionsEx(optionsEx);
    Tree->SetImages(Images.get());
    MakeColumns();
    MakeNodes();
    Tree->EndUpdate();
  }

private:
  void MakeImages() {
    Images = std::make_unique<TImageList>(nullptr, 16, 16);
    // The order of the colours is the image index, and MakeColumns lists its values and
    // descriptions in the same order. TColor keeps red in the lowest byte, so 0x2060E0 is red E0,
    // green 60, blue 20: the orange one.
    for (TColor color : {TColor(0x2060E0), TColor(0x30A040), TColor(0xD08020), TColor(0x8040A0)})
      Images->AddMasked(Swatch(color, 16).get(), clNone);
  }

  void MakeColumns() {
    while (Tree->Bands()->Count() < 3) Tree->Bands()->Add();
    const char* bands[] = {"Texts", "Choices", "Values"};
    for (int b = 0; b < 3; ++b) Tree->Bands()->Items(b)->SetCaption(bands[b]);
    // Two rows, because kColumns places its columns on rows 0 and 1.
    Tree->SetHeaderPanelRowCount(2);
    for (const TColumnPlace& place : kColumns) {
      TdxTreeListColumn* column = Tree->CreateColumn(place.Class, this);
      column->SetCaption(place.Caption);
      column->SetBandIndex(place.Band);
      column->SetRowIndex(place.Row);
      column->SetWidth(place.Width);
      Columns.push_back(column);
      // The table holds just what all columns share; settings of a single class are applied by
      // testing the created object's type, so these two lines work wherever the class stands in
      // kColumns.
      if (auto* dropDown = dynamic_cast<TdxTreeListDropDownColumn*>(column)) dropDown->SetShowButtonStyle(sbAlways);
      if (auto* spin = dynamic_cast<TdxTreeListSpinColumn*>(column)) spin->SetShowButtonStyle(sbAlways);
    }
    // The static casts from here on are unchecked and rely on the positions in kColumns: a
    // different class at one of these indexes would compile and then misbehave.
    auto* image = static_cast<TdxTreeListImageColumn*>(Columns[8]);
    image->SetImages(Images.get());
    image->SetShowDescription(true);
    // Values, descriptions and pictures are parallel lists. A cell holding "b" matches the second
    // value, and so shows the second picture and "Green". AddNode writes just these four letters.
    for (const char* value : {"a", "b", "c", "d"}) image->Values()->Add(value);
    for (const char* text : {"Orange", "Green", "Blue", "Violet"}) image->Descriptions()->Add(text);
    static_cast<TdxTreeListHyperLinkColumn*>(Columns[2])->SetSingleClick(true);
    static_cast<TdxTreeListCurrencyColumn*>(Columns[14])->SetDisplayFormat("#,##0.00");
    auto* buttons = static_cast<TdxTreeListButtonColumn*>(Columns[15]);
    buttons->Buttons()->Add()->SetKind(bkDown);
    auto* wrapper = static_cast<TdxTreeListWrapperColumn*>(Columns[3]);
    auto* check = Columns[10];
    // Nodes at an even level borrow the check column, and the others leave the reference as it
    // came in. So Item 1 (level 0) and Item 3 (level 2) are treated as check cells, while Item 2
    // (level 1) is not. The lambda keeps the column's pointer, which must stay valid as long as
    // the wrapper can raise the event.
    wrapper->OnGetReferenceColumn = [check](TObject*, TdxTreeListNode* node, TdxTreeListColumn*& column) {
      if (node->Level() % 2 == 0) column = check;
    };
    Tree->Columns(0)->SetSorted(csUp);
  }

  // Adds a root when parent is null, otherwise a child, and derives the cell texts from n so that
  // neighbouring rows differ. For n = 5: "Item 5", the 15th of March, "Blue", letter "b" (Green),
  // spin 35, calc "5.25", time "15:30:00" and amount "6172.500000". The remainders keep the values
  // in range: days 10 to 18, hours 10 to 19.
  TdxTreeListNode* AddNode(TdxTreeListNode* parent, int n) {
    TdxTreeListNode* node = parent ? Tree->AddChild(parent) : Tree->Add();
    static const char* picks[] = {"Red", "Green", "Blue"};
    static const char* checks[] = {"True", "False", ""};
    std::string picture;
    {
      // The graphic column's cell is a string like the others, so the picture is written into one;
      // the TPicture is needed just for this block.
      TPicture p;
      static const TColor shades[] = {TColor(0x3050C0), TColor(0x50A0E0), TColor(0x40B060), TColor(0xB07030),
                                    TColor(0x9050A0)};
      p.SetGraphic(Swatch(shades[n % 5], 14).get());
      dxSavePicture(&p, picture);
    }
    const std::string number = std::to_string(n);
    static_cast<TdxTreeListTextNode*>(node)->CellStrings = {
        "Item " + number,
        "First line\r\nsecond line",
        "http://example.org/" + number,
        checks[(n + 1) % 3],
        "Option " + number,
        // In the user's own date format, so that the date editor reads it.
        DateToStr(EncodeDate(2024, 3, static_cast<Word>(10 + n % 9))),
        picks[n % 3],
        "Recent " + number,
        std::string(1, static_cast<char>('a' + n % 4)),
        "Details",
        checks[n % 3],
        std::to_string(n * 7),
        std::to_string(n) + ".25",
        "1" + std::to_string(n % 10) + ":30:00",
        std::to_string(n * 1234.5),
        "Press",
        n % 2 ? "Memo text" : "",
        picture,
    };
    static_cast<TdxTreeListTextNode*>(node)->ImageIndex = n % 4;
    return node;
  }

  void MakeNodes() {
    // One counter runs depth first through three roots with two children each and two
    // grandchildren per child, 21 nodes in all. The roots become items 1, 8 and 15.
    int n = 1;
    for (int root = 0; root < 3; ++root) {
      TdxTreeListNode* r = AddNode(nullptr, n++);
      for (int child = 0; child < 2; ++child) {
        TdxTreeListNode* c = AddNode(r, n++);
        for (int grandchild = 0; grandchild < 2; ++grandchild) AddNode(c, n++);
        // Collapses the third root's first child, Item 16, and below the second root, Item 8; the
        // rest stay open, so both button states are on display. Each node is expanded after its
        // own children have been added.
        c->SetExpanded(root != 2 || child != 0);
      }
      r->SetExpanded(root != 1);
    }
    Tree->SetFocusedNode(Tree->Items(0)->GetFirstChild());
  }

  TGalleryTreeList* Tree = nullptr;
  std::unique_ptr<TImageList> Images;
  std::vector<TdxTreeListColumn*> Columns;
};

} // namespace

IMPLEMENT_CLASS(TGalleryForm)

int main(int argc, char** argv) {
  int status = 0;
  int seconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "flat") == 0) gLook = TdxTreeListLook::Flat;
    else if (std::strcmp(argv[i], "ultraflat") == 0) gLook = TdxTreeListLook::UltraFlat;
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
  }
  try {
    Startup(TreeListProgramModules());
    TGalleryForm* form = nullptr;
    Application->CreateForm(form);
    if (seconds > 0) {
      // The form owns the timer, so the handler's pointer to the form does not outlive it. The
      // interval is in milliseconds: --seconds 5 gives 5000.
      auto* timer = new TTimer(form);
      timer->SetInterval(static_cast<uint32_t>(seconds) * 1000);
      timer->SetOnTimer([form](TObject*) { form->Close(); });
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "treelistgallery: %s\n", e.what());
    status = 1;
  }
  // Reached after a normal run and after a caught exception alike; the exit status tells the two
  // apart.
  Shutdown();
  return status;
}
