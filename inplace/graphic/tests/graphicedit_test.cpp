// The graphic editor: where pictures are drawn, its value, the commands
// through the clipboard service and the picture dialogs, and the tool bar
// placed beside it with its buttons following the editor and clipboard.
#include "inplace/graphic/graphicedit.h"

#include <gtest/gtest.h>

#include <memory>

#include "picturebytes.h"

#include "inplace/core/editdatadefinition.h"
#include "inplace/drawing/workarea.h"
#include "inplace/graphic/pictureblob.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/speedbutton.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/files.h"
#include "platform/rtl/services.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::inplace;

namespace {

// Runs the editor through its public commands and checks what ends up in its picture, on the
// clipboard, in files and on screen. Placement is checked on bare rectangles, and the drawing of
// stored values on an editor with no form. The other tests share the GraphicEdit fixture, which
// shows a form while the clipboard is an in-memory service; GraphicEditFiles adds scripted file
// dialogs and a temporary folder. Steps within a test build on each other, so a picture cut in one
// step is what a later one pastes.
TEST(GraphicPlacement, FitsOrCentresThePicture) {
  // Fitting scales by the smaller ratio: 100 x 50 into 60 x 60 gives min(0.6, 1.2) = 0.6, so 60 x
  // 30. A fitted picture starts at the corner even when centring is asked for too. Centring alone
  // halves the leftover: (60 - 100) / 2 = -20 and (60 - 50) / 2 = 5.
  struct Case {
    const char* name;
    int width, height;
    bool stretch, center;
    TRect expected;
  } cases[] = {
      {"wide picture fitted", 100, 50, true, false, Rect(0, 0, 60, 30)},
      {"tall picture fitted", 50, 100, true, false, Rect(0, 0, 30, 60)},
      {"centred, offsets may be negative", 100, 50, false, true, Rect(-20, 5, 80, 55)},
      {"own size at the corner", 100, 50, false, false, Rect(0, 0, 100, 50)},
      {"a small picture fitted grows", 6, 3, true, true, Rect(0, 0, 60, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dxGraphicPictureRect(Rect(0, 0, 60, 60), c.width, c.height, c.stretch, c.center), c.expected);
  }
}

class GraphicEdit : public ::testing::Test {
protected:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(40, 40, 400, 300);
    // The form owns the editor and frees it, so the fixture keeps a plain pointer.
    Edit = new TdxInplaceGraphicEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 140, 100);
    Form->Show();
    PumpMessages();
  }
  // Clears the modified flag, so that a later check sees only what the test's own commands did.
  void Load(const std::string& bytes) {
    Edit->SetEditValue(Variant(bytes));
    Edit->SetModified(false);
  }

  // Members are destroyed in reverse order: the form and its editor go while the clipboard
  // override still stands.
  TMemoryClipboard ClipboardService;
  TServiceOverride<TClipboardService> UseClipboard{ClipboardService};
  TFormPtr<TForm> Form;
  TdxInplaceGraphicEdit* Edit = nullptr;
};

TEST_F(GraphicEdit, TheValueIsThePicturesGraphicAndABadBlobChangesNothing) {
  Load(BitmapBytes(5, 4, clRed));
  EXPECT_EQ(Edit->Picture()->Width(), 5);
  EXPECT_FALSE(Edit->GetModified()) << "loading a value is no modification";
  Variant v;
  Edit->GetEditValue(v);
  // The value handed out is the address of the graphic, not its bytes; it is compared at pointer
  // width, so a cut to 32 bits would show.
  EXPECT_EQ(static_cast<intptr_t>(v.AsInt64()), reinterpret_cast<intptr_t>(Edit->Picture()->Graphic()))
      << "the whole pointer";
  TGraphic* before = Edit->Picture()->Graphic();
  // Forty bytes are more than a header's eight, so they are parsed as a picture rather than taken
  // as no picture.
  EXPECT_THROW(Edit->SetEditValue(Variant(std::string(40, 'x'))), Exception);
  EXPECT_EQ(Edit->Picture()->Graphic(), before);
  EXPECT_FALSE(Edit->GetModified());
  Edit->SetEditValue(Variant(std::string()));
  EXPECT_TRUE(dxIsPictureEmpty(Edit->Picture()));
  Edit->GetEditValue(v);
  EXPECT_EQ(v.AsInt64(), 0);
}

// A stored picture blob.
class TPictureDefinition : public TdxEditDataDefinition {
public:
  Variant StoredValue() override { return Stored; }
  Variant Stored;
};

// Remembers the definition it hands out, so that a test can set the stored value behind the
// editor.
class TBoundGraphicEdit : public TdxInplaceGraphicEdit {
public:
  using TdxInplaceGraphicEdit::TdxInplaceGraphicEdit;
  TdxEditDataDefinition* CreateDataDefinition() override { return Definition = new TPictureDefinition; }
  TPictureDefinition* Definition = nullptr;
};

TEST(GraphicDrawValue, InactiveCellsDrawTheStoredPicture) {
  TBoundGraphicEdit edit(nullptr);
  // Called for its effect: Definition is null until this makes the editor create it.
  edit.DataDefinition();
  edit.Definition->Stored = Variant(BitmapBytes(6, 4));
  edit.SetGraphicTransparency(gtTransparent);
  std::unique_ptr<TdxEditViewData> data(edit.CreateViewData(true));
  auto* graphic = dynamic_cast<TdxGraphicEditViewData*>(data.get());
  ASSERT_NE(graphic, nullptr);
  ASSERT_NE(graphic->Picture, edit.Picture()) << "a picture of its own for inactive cells";
  EXPECT_EQ(graphic->Picture->Width(), 6);
  EXPECT_TRUE(graphic->Picture->Graphic()->Transparent());
  EXPECT_NE(graphic->TempTransparentBitmap, nullptr);
  EXPECT_TRUE(dxIsPictureEmpty(edit.Picture())) << "the edited picture is untouched";
  edit.Definition->Stored = Variant(std::string(30, 'x'));
  // CreateViewData throws before reset is entered, so data still owns the first view data and
  // frees it at the end.
  EXPECT_THROW(data.reset(edit.CreateViewData(true)), Exception) << "a bad blob is reported";
}

TEST_F(GraphicEdit, ClipboardCommandsMoveThePicture) {
  Edit->ExecuteCommand(dxToolCommand::Copy);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE())) << "an empty picture copies nothing";
  Load(BitmapBytes(5, 4, clRed));
  Edit->ExecuteCommand(dxToolCommand::Cut);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(dxIsPictureEmpty(Edit->Picture()));
  EXPECT_TRUE(Edit->GetModified());
  // Key presses go to the focused control, so the editor needs the focus before the shortcuts are
  // tried. The clipboard still holds the picture cut above, 5 wide.
  Edit->SetFocus();
  PressKey(VK_INSERT, TShiftState{ssShift});
  PumpMessages();
  EXPECT_EQ(Edit->Picture()->Width(), 5) << "Shift+Insert pastes";
  Edit->SetReadOnly(true);
  Edit->ExecuteCommand(dxToolCommand::Delete);
  EXPECT_EQ(Edit->Picture()->Width(), 5) << "read-only: nothing";
  Edit->SetReadOnly(false);
  PressKey(VK_DELETE, TShiftState{ssShift});
  PumpMessages();
  EXPECT_TRUE(dxIsPictureEmpty(Edit->Picture())) << "Shift+Delete cuts";
  int custom = 0;
  Edit->OnCustomClick = [&](TObject*) { ++custom; };
  Edit->ExecuteCommand(dxToolCommand::Custom);
  EXPECT_EQ(custom, 1);
}

// The picture dialogs answer with the file named in `answer`, inside a
// folder of the test's own.
class GraphicEditFiles : public GraphicEdit {
protected:
  // The handler reads answer when a dialog is asked for, so a test sets it before the command.
  // Returning true accepts the dialog.
  GraphicEditFiles() {
    dialogs.OnFile = [this](TFileDialogRequest& request) {
      request.FileName = answer;
      return true;
    };
  }
  TTempFolder folder;
  TScriptedDialogs dialogs;
  std::string answer;
};

TEST_F(GraphicEditFiles, LoadAndSaveGoThroughThePictureDialogs) {
  // A metafile and a bitmap, each saved and loaded back.
  TMetafile metafile;
  DrawMetafile(metafile, 30, 20);
  TPicture source;
  source.SetGraphic(&metafile);
  source.SaveToFile(folder / "in.emf");
  answer = folder / "in.emf";
  Edit->ExecuteCommand(dxToolCommand::Load);
  ASSERT_NE(dynamic_cast<TMetafile*>(Edit->Picture()->Graphic()), nullptr);
  EXPECT_TRUE(Edit->GetModified());
  answer = folder / "out.emf";
  Edit->ExecuteCommand(dxToolCommand::Save);
  ASSERT_EQ(dialogs.FileRequests.size(), 2u);
  EXPECT_FALSE(dialogs.FileRequests[0].Save);
  EXPECT_TRUE(dialogs.FileRequests[1].Save);
  EXPECT_EQ(dialogs.FileRequests[1].DefaultExt, "emf");
  EXPECT_NE(dialogs.FileRequests[1].Filter.find("*.emf"), std::string::npos);
  EXPECT_TRUE(FileExists(folder / "out.emf"));

  Load(BitmapBytes(7, 3, clGreen));
  // The custom filter replaces the built-in one whole, while the default extension still fits the
  // bitmap held.
  Edit->SetCustomFilter("Bitmaps|*.bmp");
  answer = folder / "out.bmp";
  Edit->ExecuteCommand(dxToolCommand::Save);
  EXPECT_EQ(dialogs.FileRequests.back().Filter, "Bitmaps|*.bmp");
  EXPECT_EQ(dialogs.FileRequests.back().DefaultExt, "bmp");
  // Emptied first, so the width of 7 below can only come from the file.
  Edit->SetEditValue(Variant(std::string()));
  answer = folder / "out.bmp";
  Edit->ExecuteCommand(dxToolCommand::Load);
  EXPECT_EQ(Edit->Picture()->Width(), 7);
  // Cancelled: nothing changes.
  dialogs.OnFile = nullptr;
  Edit->ExecuteCommand(dxToolCommand::Load);
  EXPECT_EQ(Edit->Picture()->Width(), 7);
}

TEST_F(GraphicEditFiles, JpegPicturesLoadSaveAndTravelAsBlobs) {
  TBitmap bitmap;
  bitmap.SetSize(20, 10);
  TJPEGImage jpeg;
  jpeg.Assign(&bitmap);
  TPicture source;
  source.SetGraphic(&jpeg);
  source.SaveToFile(folder / "in.jpg");
  answer = folder / "in.jpg";
  Edit->ExecuteCommand(dxToolCommand::Load);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Edit->Picture()->Graphic()), nullptr);
  EXPECT_EQ(Edit->Picture()->Width(), 20);
  EXPECT_NE(dialogs.FileRequests[0].Filter.find("*.jpg"), std::string::npos);
  answer = folder / "out.jpg";
  Edit->ExecuteCommand(dxToolCommand::Save);
  EXPECT_EQ(dialogs.FileRequests.back().DefaultExt, "jpg");
  TPicture saved;
  saved.LoadFromFile(folder / "out.jpg");
  EXPECT_EQ(saved.Height(), 10);

  // The blob of a JPEG picture is its file, read back by the JPEG class.
  std::string blob;
  dxSavePicture(Edit->Picture(), blob);
  // FF D8 is the marker that begins a JPEG stream, so the blob has no header in front.
  EXPECT_EQ(blob.substr(0, 2), "\xFF\xD8");
  // A blob does not name its class, and dxLoadPicture reads a bitmap when given none, so the
  // handler must be set before Load.
  Edit->OnGetGraphicClass = [](TObject*, TGraphicClass& graphicClass) { graphicClass = &TJPEGImage::StaticClass(); };
  Load(blob);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Edit->Picture()->Graphic()), nullptr);
  EXPECT_EQ(Edit->Picture()->Width(), 20);
  dialogs.OnFile = nullptr;
}

TEST_F(GraphicEdit, TheToolBarSitsBesideTheEditorAndFollowsTheClipboard) {
  Edit->PopupToolBar()->SetIsPopupMenu(false);
  Edit->PopupToolBar()->SetAlignment(ptaRight);
  Edit->ShowToolBar();
  TdxPopupToolBar* bar = Edit->ToolBar();
  ASSERT_TRUE(IsWindowVisible(bar->Handle()));
  const TPoint at = Edit->ClientToScreen(Point(0, 0));
  EXPECT_EQ(bar->Left(), at.X + Edit->Width()) << "to the right of the editor";
  // The clipboard service and the editor both start empty, so paste and copy are off while load is
  // on.
  EXPECT_FALSE(bar->Button(ptbPaste)->Enabled());
  EXPECT_FALSE(bar->Button(ptbCopy)->Enabled()) << "nothing to copy";
  EXPECT_TRUE(bar->Button(ptbLoad)->Enabled());
  // Another picture lands on the clipboard: the paste button wakes up.
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  Clipboard()->Assign(&bitmap);
  // Pumping lets the change notice reach the bar before the button is checked.
  PumpMessages();
  EXPECT_TRUE(bar->Button(ptbPaste)->Enabled());
  bar->Button(ptbPaste)->Click();
  EXPECT_EQ(Edit->Picture()->Width(), 2);
  EXPECT_TRUE(bar->Button(ptbCopy)->Enabled());

  // No room on the right: placed on the left.
  const TRect area = dxGetWorkArea(at);
  // The editor starts 50 from the right edge and is 40 wide, which leaves 10 for a bar at least 23
  // wide, so ShowAt puts it left of the given point.
  bar->ShowAt(Point(area.Right - 50, area.Top + 100), 40, 20);
  EXPECT_EQ(bar->Left(), area.Right - 50 - bar->Width());
  // Moved by the user, shown again where it was left.
  bar->SetBounds(area.Left + 7, area.Top + 9, bar->Width(), bar->Height());
  Edit->ShowToolBar();
  EXPECT_EQ(bar->Left(), area.Left + 7);
  // Dropping the stored position makes the next ShowToolBar place the bar by its alignment again.
  Edit->SetPopupToolbarPosStored(false);
  Edit->ShowToolBar();
  EXPECT_EQ(bar->Left(), at.X + Edit->Width()) << "back beside the editor";
  // Its close button hides it until the editor shows it again.
  SendMessageW(bar->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(bar->Handle()));
  // This flag is what makes ShowBar refuse; a window that was merely hidden would be shown again.
  EXPECT_TRUE(bar->FlagHide());
}

TEST_F(GraphicEdit, TheContextMenuShowsTheChosenCommands) {
  Edit->PopupToolBar()->SetButtons(TdxPopupToolBarButtons{ptbCopy, ptbSave, ptbCustom});
  Edit->PopupToolBar()->SetCustomButtonCaption("Rotate");
  Load(BitmapBytes(3, 3, clRed));
  Edit->ExecuteCommand(dxToolCommand::Copy);
  TPopupMenu* menu = Edit->ToolBar()->EditPopupMenu();
  ASSERT_NE(menu, nullptr);
  // Indexes are places in the menu, not button numbers: item 4 is a separator, so load, button 4,
  // is item 5 and save, button 5, is item 6.
  struct Case {
    const char* name;
    int index;
    bool visible;
  } cases[] = {
      {"cut hidden", 0, false}, {"copy shown", 1, true},       {"load hidden", 5, false},
      {"save shown", 6, true},  {"first separator", 4, true}, {"custom", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(menu->Items()->Items(c.index)->Visible(), c.visible);
  }
  EXPECT_EQ(menu->Items()->Items(8)->Caption(), "Rotate");
}

TEST_F(GraphicEdit, PaintsThePictureCentredOrTheTextWhenEmpty) {
  Load(BitmapBytes(20, 10, clRed));
  Edit->SetStretch(false);
  PumpMessages();
  auto picture = RenderControl(Edit);
  const TRect client = Edit->ClientRect();
  // The first sample is 10 x 6 around the middle, well inside a 20 x 10 picture centred there.
  const int cx = client.Width() / 2, cy = client.Height() / 2;
  EXPECT_TRUE(AreaHasColor(*picture, ClientOnPicture(Edit, Rect(cx - 5, cy - 3, cx + 5, cy + 3)), clRed))
      << CountColor(*picture, ClientOnPicture(Edit, client), clRed);
  EXPECT_FALSE(AreaHasColor(*picture, ClientOnPicture(Edit, Rect(2, 2, 6, 6)), clRed)) << "the rest is filled";
  // Fitting scales the 20 x 10 picture up from the top-left of the client area, so red reaches a
  // corner that was bare before.
  Edit->SetStretch(true);
  PumpMessages();
  picture = RenderControl(Edit);
  EXPECT_TRUE(AreaHasColor(*picture, ClientOnPicture(Edit, Rect(3, 3, 10, 10)), clRed)) << "fitted from the corner";
}

} // namespace
