// The image editor: its settings, its value, the clipboard through the
// clipboard service and its keys, the file dialogs through the dialog
// seam, the menu's items, scrolling, painting and form text.
#include "editors_ext/image/image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors/properties/registeredproperties.h"
#include "editors_ext/image/imageview.h"
#include "editors_ext/image/picturevalue.h"
#include "lookandfeel/canvas/cxcanvas.h"
#include "editors_ext/image/tests/picturetesting.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpegimage.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/tempfolder.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors;
using namespace tarnel::editors_ext;

namespace {

// Properties made without an owner name TBitmap, while those of an image control name no class.
// Neither default counts as stored, so only a name that was really set would be written.
TEST(ImagePropertiesTest, DefaultsAndTheGraphicClassName) {
  TcxImageProperties standalone(nullptr);
  EXPECT_EQ(standalone.GraphicClassName(), "TBitmap");
  EXPECT_FALSE(standalone.IsGraphicClassNameStored());
  EXPECT_TRUE(standalone.Center());
  EXPECT_FALSE(standalone.Stretch());
  EXPECT_EQ(standalone.GraphicTransparency(), gtDefault);
  EXPECT_EQ(standalone.PopupMenuLayout()->MenuItems(),
            (TcxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave}));
  EXPECT_TRUE(standalone.CanValidate());
  EXPECT_TRUE(standalone.CanResetEditValue());
  EXPECT_EQ(standalone.GetEditCapabilities() & 1, 1u);
  standalone.SetCaption("none");
  // The display text is the caption and not the value's bytes; null gives an empty text even
  // though a caption is set.
  EXPECT_EQ(standalone.GetDisplayText(Null()), "");
  EXPECT_EQ(standalone.GetDisplayText(Variant(std::string("x"))), "none");
  // A graphic class set names itself; a name set forgets it.
  standalone.SetGraphicClass(&TJPEGImage::StaticClass());
  EXPECT_EQ(standalone.GraphicClassName(), "TJPEGImage");
  EXPECT_TRUE(standalone.IsGraphicClassNameStored());
  standalone.SetGraphicClassName("TMetafile");
  EXPECT_EQ(standalone.GraphicClass(), nullptr);
  EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { standalone.SetGraphicClass(&TPicture::StaticClass()); },
                                                "TPicture"));

  TForm form(nullptr, TCreateNew{});
  // The form owns the control, so the test does not delete it.
  auto* image = new TcxImage(&form);
  EXPECT_EQ(image->Properties()->GraphicClassName(), "");
  EXPECT_FALSE(image->Properties()->IsGraphicClassNameStored());
  EXPECT_EQ(image->Width(), 140);
  EXPECT_EQ(image->Height(), 100);
  EXPECT_FALSE(image->AutoSize());

  // The entry is made by InitializeImage, so this part depends on the module's start-up step
  // having run.
  TcxRegisteredClasses* list = cxGetRegisteredEditProperties();
  const int index = list->GetIndexByClass(&TcxImageProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(list->GetDescription(index), "Image|Represents an image editor");
}

// Each setting of the source is moved off its default first, so a setting that Assign forgets
// would show up as a default in the target.
TEST(ImagePropertiesTest, AssignCopiesEverySetting) {
  TcxImageProperties source(nullptr);
  source.SetCaption("empty");
  source.SetCenter(false);
  source.SetCustomFilter("Bitmaps|*.bmp");
  source.SetGraphicClassName("TIcon");
  source.SetGraphicTransparency(gtOpaque);
  source.SetStretch(true);
  source.PopupMenuLayout()->SetMenuItems({pmiCopy, pmiCustom});
  source.PopupMenuLayout()->SetCustomMenuItemCaption("Mine");
  source.PopupMenuLayout()->CustomMenuItemGlyph()->Assign(SolidBitmap(16, 16, clLime).get());
  int clicks = 0;
  source.OnCustomClick = [&](TObject*) { ++clicks; };
  TcxImageProperties target(nullptr);
  int changes = 0;
  target.SetOnPropertiesChanged([&](TObject*) { ++changes; });
  target.Assign(&source);
  // Many settings change, but Assign has to report them as one change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.Caption(), "empty");
  EXPECT_FALSE(target.Center());
  EXPECT_EQ(target.CustomFilter(), "Bitmaps|*.bmp");
  EXPECT_EQ(target.GraphicClassName(), "TIcon");
  EXPECT_EQ(target.GraphicTransparency(), gtOpaque);
  EXPECT_TRUE(target.Stretch());
  EXPECT_EQ(target.PopupMenuLayout()->MenuItems(), (TcxPopupMenuItems{pmiCopy, pmiCustom}));
  EXPECT_EQ(target.PopupMenuLayout()->CustomMenuItemCaption(), "Mine");
  EXPECT_EQ(target.PopupMenuLayout()->CustomMenuItemGlyph()->Width(), 16);
  // Event handlers are copied as well: calling the target's handler raises the counter that the
  // source's handler captured.
  ASSERT_TRUE(target.OnCustomClick);
  target.OnCustomClick(nullptr);
  EXPECT_EQ(clicks, 1);
}

TEST(ImageGeometryTest, FitRectProportional) {
  struct Case {
    const char* name;
    TRect room;
    TSize size;
    TRect fitted;
  };
  // In the second case the room is 40x100, and 40 * 20 = 800 is not above 100 * 40 = 4000, so the
  // width stays 40 and the height is 40 * 20 / 40 = 20, from 10 to 30. The last case shows that a
  // picture without size gives an empty rectangle at the room's corner, not at the origin.
  const Case cases[] = {
      {"wider room: full height", {0, 0, 100, 50}, {20, 20}, {0, 0, 50, 50}},
      {"taller room: full width", {10, 10, 50, 110}, {40, 20}, {10, 10, 50, 30}},
      {"same proportions", {0, 0, 30, 15}, {60, 30}, {0, 0, 30, 15}},
      {"no picture", {5, 5, 30, 30}, {0, 0}, {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cxFitRectProportional(c.room, c.size), c.fitted);
  }
}

// Gives each test a form with one image editor and a clipboard held in memory, so the tests
// neither read nor overwrite the desktop's clipboard.
class ImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
    Form->SetBounds(20, 20, 360, 260);
    Image = new TcxImage(Form.get());
    // The name is what SettingsAndPictureSurviveFormText later finds the control by in the form it
    // reads back.
    Image->SetName("Image");
    Image->SetParent(Form.get());
    Image->SetBounds(10, 10, 140, 100);
    // Counts change events, which lets tests tell a change of the picture from a value set by
    // code.
    Image->Properties()->OnChange = [this](TObject*) { ++Changes; };
  }
  // Key presses go to the focused control, so key tests call this first. Messages are pumped after
  // each step to let the window show and the focus arrive before the test goes on.
  void ShowAndFocus() {
    Form->Show();
    PumpMessages();
    Image->SetFocus();
    PumpMessages();
  }
  // Puts a graphic on the in-memory clipboard.
  void PutOnClipboard(TGraphic* graphic) { Clipboard()->Assign(graphic); }
  // The order of these members matters. Memory must exist before UseMemory refers to it, and since
  // members are destroyed in reverse, the form goes first, while the override and its clipboard
  // are still in place.
  TMemoryClipboard Memory;
  TServiceOverride<TClipboardService> UseMemory{Memory};
  TFormPtr<TForm> Form;
  TcxImage* Image = nullptr;
  int Changes = 0;
};

TEST_F(ImageTest, TheValueIsThePicturesBytes) {
  EXPECT_TRUE(VarIsNull(Image->EditValue()));
  auto red = SolidBitmap(12, 8, clRed);
  Image->Picture()->SetGraphic(red.get());
  // Changing the picture itself raises one change event. Setting the edit value further down
  // leaves the count at 1 and the editor unmodified.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(VarToStr(Image->EditValue()), PictureValueOf(red.get()));
  // Setting the value loads it without a change event of the user's.
  auto blue = SolidBitmap(5, 6, clBlue);
  Image->SetEditValue(Variant(PictureValueOf(blue.get())));
  EXPECT_EQ(Image->Picture()->Width(), 5);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Image->Modified());
  Image->SetEditValue(Null());
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  EXPECT_TRUE(VarIsNull(Image->EditValue()));
}

// The values fail in different ways: a bitmap signature followed by nonsense, the start of another
// format, and a real bitmap cut off after 40 bytes. cxLoadPicture raises for each before it
// touches the picture, so the editor's value must equal the one from before.
TEST_F(ImageTest, HostileValuesRaiseAndLeaveTheValue) {
  auto red = SolidBitmap(12, 8, clRed);
  Image->Picture()->SetGraphic(red.get());
  const Variant before = Image->EditValue();
  const std::string hostile[] = {std::string("BM") + std::string(30, '\xFF'), "GIF89a no picture",
                                 PictureValueOf(red.get()).substr(0, 40)};
  for (const std::string& bytes : hostile) {
    EXPECT_TRUE(RaisesContaining<EInvalidGraphic>([&] { Image->SetEditValue(Variant(bytes)); }, "picture value"));
    EXPECT_TRUE(cxEditVarEquals(Image->EditValue(), before));
  }
  // The view of a hostile value in a cell shows nothing and raises nothing.
  std::unique_ptr<TcxCustomEditViewData> data(Image->Properties()->CreateViewData(Image->Style(), true));
  TcxImageViewInfo vi;
  // The null canvas is fine because EditValueToDrawValue does not use its canvas. It catches the
  // error from cxLoadPicture and empties the view's own picture.
  data->EditValueToDrawValue(nullptr, Variant(hostile[0]), &vi);
  EXPECT_FALSE(vi.HasPicture());
}

// The value carries no class name, so the editor has to be told the class before it is given JPEG
// bytes; with no class set they would be read as a bitmap.
TEST_F(ImageTest, TheGraphicClassReadsTheValue) {
  TJPEGImage jpeg;
  jpeg.Assign(SolidBitmap(16, 16, clGreen).get());
  Image->Properties()->SetGraphicClassName("TJPEGImage");
  Image->SetEditValue(Variant(PictureValueOf(&jpeg)));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Image->Picture()->Graphic()), nullptr);
  // The bytes come back identical, so loading a value and reading it again does not compress the
  // picture a second time.
  EXPECT_EQ(VarToStr(Image->EditValue()), PictureValueOf(&jpeg));
  // The transparency the settings force, without a change of the user's.
  Image->Properties()->SetGraphicClassName("");
  Image->Properties()->SetGraphicTransparency(gtTransparent);
  Image->Picture()->SetGraphic(SolidBitmap(4, 4, clRed).get());
  // The new graphic was not made transparent by the test; the setting is applied to it when it
  // enters the editor.
  EXPECT_TRUE(Image->Picture()->Graphic()->Transparent());
}

// One running sequence, in which each step needs the state the last one left: copy fills the
// clipboard, cut empties the editor, and paste brings the picture back. Both the Ctrl+letter keys
// and the older Insert and Delete combinations are covered.
TEST_F(ImageTest, ClipboardKeys) {
  ShowAndFocus();
  auto red = SolidBitmap(10, 7, clRed);
  Image->Picture()->SetGraphic(red.get());
  PressKey('C', {ssCtrl});
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  PressKey('X', {ssCtrl});
  EXPECT_TRUE(VarIsNull(Image->EditValue()));
  // Cutting with a key counts as the user's edit, unlike a value set from code.
  EXPECT_TRUE(Image->ModifiedAfterEnter());
  PressKey('V', {ssCtrl});
  // The clipboard's bitmap: the same picture, in the clipboard's format.
  ASSERT_NE(dynamic_cast<TBitmap*>(Image->Picture()->Graphic()), nullptr);
  EXPECT_EQ(Image->Picture()->Width(), 10);
  EXPECT_EQ(Image->Picture()->Height(), 7);
  EXPECT_EQ(Image->Picture()->Bitmap()->Canvas()->Pixels(4, 4), clRed);
  PressKey(VK_DELETE, {ssShift});  // cut
  EXPECT_TRUE(VarIsNull(Image->EditValue()));
  PressKey(VK_INSERT, {ssShift});  // paste
  EXPECT_EQ(Image->Picture()->Width(), 10);
  // Without this the format check below would pass on the bitmap left by the earlier cut, and
  // would prove nothing about Ctrl+Insert.
  Clipboard()->Clear();
  PressKey(VK_INSERT, {ssCtrl});  // copy
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  // Read-only: copying only.
  Image->Properties()->SetReadOnly(true);
  // Cut, paste and the delete command are each tried on the read-only editor, and the picture has
  // to survive them all.
  PressKey('X', {ssCtrl});
  EXPECT_EQ(Image->Picture()->Width(), 10);
  PressKey(VK_INSERT, {ssShift});
  Image->ExecuteMenuCommand(cxImageCommandDelete);
  EXPECT_EQ(Image->Picture()->Width(), 10);
}

// The editor's graphic class decides what a paste produces, not only what is on the clipboard: the
// same kind of bitmap becomes a TBitmap in one editor and a TJPEGImage in another.
TEST_F(ImageTest, PastingByGraphicClass) {
  struct Case {
    const char* name;
    const char* graphicClassName;
    bool metafileOnClipboard;
    TClass pasted;
  };
  const Case cases[] = {
      {"bitmap into a bitmap editor", "TBitmap", false, &TBitmap::StaticClass()},
      {"bitmap into a JPEG editor: compressed", "TJPEGImage", false, &TJPEGImage::StaticClass()},
      {"metafile into a metafile editor", "TMetafile", true, &TMetafile::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the editor first, so that the picture checked below can only have come from this
    // case's paste.
    Image->SetEditValue(Null());
    Image->Properties()->SetGraphicClassName(c.graphicClassName);
    if (c.metafileOnClipboard) {
      TMetafile metafile;
      metafile.SetWidth(30);
      metafile.SetHeight(20);
      {
        // The inner block matters: a metafile canvas hands its recording to the metafile when it
        // is destroyed, so it has to be gone before the metafile is put on the clipboard.
        TMetafileCanvas canvas(&metafile, nullptr);
        canvas.Brush()->SetColor(clBlue);
        canvas.FillRect({0, 0, 30, 20});
      }
      PutOnClipboard(&metafile);
    } else {
      PutOnClipboard(SolidBitmap(30, 20, clYellow).get());
    }
    Image->PasteFromClipboard();
    ASSERT_NE(Image->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Image->Picture()->Graphic()->ClassType(), c.pasted);
    EXPECT_EQ(Image->Picture()->Width(), 30);
    // The value reads back with the editor's class.
    TPicture back;
    // Whatever class the paste gave, the value it left must be readable with the class the editor
    // would use for it, or the pasted picture could not be loaded again.
    cxLoadPicture(&back, Image->GetGraphicClass(), Image->EditValue());
    EXPECT_EQ(back.Width(), 30);
  }
  // Nothing on the clipboard: nothing changes.
  Clipboard()->Clear();
  // The editor still holds the 30-pixel metafile of the last case, and a paste from an empty
  // clipboard must not clear it.
  Image->PasteFromClipboard();
  EXPECT_EQ(Image->Picture()->Width(), 30);
}

// The menu as it would show: each item's visibility and enabled state.
struct MenuState {
  // Separators have letters too. The nine positions are cut, copy, paste, delete, separator, load,
  // save, separator and custom, so "vvvvvvv--" hides only the last separator and the custom item.
  std::string Visible;  // one letter per item: v visible, - hidden
  std::string Enabled;  // e enabled, - disabled
};

MenuState StateOf(TPopupMenu* menu) {
  MenuState s;
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    s.Visible += menu->Items()->Items(i)->Visible() ? 'v' : '-';
    s.Enabled += menu->Items()->Items(i)->Enabled() ? 'e' : '-';
  }
  return s;
}

// Visibility follows the menu layout alone, while the enabled state follows the picture, the
// clipboard, the graphic class and the read-only setting. The two are therefore compared as
// separate strings.
TEST_F(ImageTest, MenuItemsFollowThePictureTheClipboardAndTheSettings) {
  struct Case {
    const char* name;
    const char* graphicClassName;
    bool picture;
    bool readOnly;
    bool bitmapOnClipboard;
    TcxPopupMenuItems items;
    MenuState state;  // cut copy paste delete | load save | custom
  };
  const TcxPopupMenuItems standard{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
  // Enabled "-e--e-eee" for the read-only picture means that cut, paste, delete and load are off,
  // while copy and save remain. Hidden items keep an enabled state as well: with only save shown,
  // the string still reads "ee-eeeeee", where the one dash is paste with an empty clipboard. A
  // separator is visible only when an item of the group after it is.
  const Case cases[] = {
      {"empty, nothing to paste", "", false, false, false, standard, {"vvvvvvv--", "----ee-ee"}},
      {"picture, bitmap to paste", "TBitmap", true, false, true, standard, {"vvvvvvv--", "eeeeeeeee"}},
      {"read-only picture", "TBitmap", true, true, true, standard, {"vvvvvvv--", "-e--e-eee"}},
      {"icon: no clipboard", "TIcon", true, false, true, standard, {"vvvvvvv--", "---eeeeee"}},
      {"metafile editor, bitmap on it", "TMetafile", false, false, true, standard, {"vvvvvvv--", "----ee-ee"}},
      {"empty, bitmap to paste", "", false, false, true, standard, {"vvvvvvv--", "--e-ee-ee"}},
      {"only copy and custom", "TBitmap", true, false, false, {pmiCopy, pmiCustom}, {"-v-----vv", "ee-eeeeee"}},
      {"only save: its separator", "TBitmap", true, false, false, {pmiSave}, {"----v-v--", "ee-eeeeee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image->Properties()->SetGraphicClassName(c.graphicClassName);
    Image->Properties()->SetReadOnly(c.readOnly);
    Image->Properties()->PopupMenuLayout()->SetMenuItems(c.items);
    if (c.picture) {
      if (std::string(c.graphicClassName) == "TIcon") {
        TIcon icon;
        // LoadIconW returns a shared system icon that must not be destroyed. CopyIcon makes a
        // separate handle, which the TIcon can own and free.
        icon.SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
        Image->Picture()->SetGraphic(&icon);
      } else {
        Image->Picture()->SetGraphic(SolidBitmap(8, 8, clRed).get());
      }
    } else {
      Image->Picture()->Assign(nullptr);
    }
    // Cleared for every case, so a bitmap left by an earlier one cannot enable paste.
    Clipboard()->Clear();
    if (c.bitmapOnClipboard) PutOnClipboard(SolidBitmap(4, 4, clRed).get());
    // Prepared after the settings, picture and clipboard are in place, since the item states are
    // worked out from them.
    TPopupMenu* menu = Image->PreparePopupMenu();
    ASSERT_NE(menu, nullptr);
    // The count stays at nine for every layout: items left out of the layout are hidden, not
    // removed, which keeps the indexes fixed.
    ASSERT_EQ(menu->Items()->Count(), 9);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), "Cu&t");
    EXPECT_EQ(menu->Items()->Items(6)->Caption(), "Save &As...");
    const MenuState state = StateOf(menu);
    EXPECT_EQ(state.Visible, c.state.Visible);
    EXPECT_EQ(state.Enabled, c.state.Enabled);
  }
  Image->Properties()->PopupMenuLayout()->SetMenuItems({});
  // With no items chosen there is no menu at all, instead of an empty one.
  EXPECT_EQ(Image->PreparePopupMenu(), nullptr);
}

// Clicks the items themselves, so the link from each item to its command is tested along with the
// command. Indexes follow the fixed order of nine: 1 is copy, 3 is delete and 8 is custom.
TEST_F(ImageTest, MenuCommandsRunAsTheUsersActions) {
  int custom = 0;
  Image->Properties()->OnCustomClick = [&](TObject* sender) {
    EXPECT_EQ(sender, Image);
    ++custom;
  };
  Image->Properties()->PopupMenuLayout()->SetMenuItems({pmiCopy, pmiDelete, pmiCustom});
  Image->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Stamp");
  Image->Picture()->SetGraphic(SolidBitmap(9, 9, clRed).get());
  TPopupMenu* menu = Image->PreparePopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Items()->Items(8)->Caption(), "Stamp");
  menu->Items()->Items(1)->Click();  // copy
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  menu->Items()->Items(8)->Click();
  EXPECT_EQ(custom, 1);
  // The menu is prepared again before this click, as it would be each time the user opens it.
  Image->PreparePopupMenu()->Items()->Items(3)->Click();  // delete
  EXPECT_TRUE(VarIsNull(Image->EditValue()));
  EXPECT_TRUE(Image->ModifiedAfterEnter());
  // The valid commands end before 9, and the error has to name the number it was given.
  EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { Image->ExecuteMenuCommand(9); }, "9"));
}

// Runs one story through scripted dialogs: save, load back, cancel, load a broken file, and load
// while read-only. FileRequests keeps growing over the whole test, so its indexes and its size
// depend on this order.
TEST_F(ImageTest, LoadAndSaveThroughTheDialogs) {
  TTempFolder folder;
  TScriptedDialogs dialogs;
  // The dialogs answer with a file of the folder.
  auto choose = [&](const std::string& name) {
    // The lambda outlives the call to choose, so it holds its own copy of the name; the folder
    // lives as long as the test and is taken by reference.
    dialogs.OnFile = [&folder, name](TFileDialogRequest& r) {
      r.FileName = folder / name;
      return true;
    };
  };
  // Save: the picture's own class filter and extension.
  Image->Picture()->SetGraphic(SolidBitmap(14, 6, clRed).get());
  choose("saved.bmp");
  Image->ExecuteMenuCommand(cxImageCommandSave);
  ASSERT_EQ(dialogs.FileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.FileRequests[0].Save);
  EXPECT_EQ(dialogs.FileRequests[0].DefaultExt, "bmp");
  EXPECT_EQ(dialogs.FileRequests[0].Filter, GraphicFilter(&TBitmap::StaticClass()));
  // Load it back into an empty editor, with the custom filter.
  Image->SetEditValue(Null());
  Image->Properties()->SetCustomFilter("Pictures|*.bmp;*.jpg");
  choose("saved.bmp");
  Image->ExecuteMenuCommand(cxImageCommandLoad);
  ASSERT_EQ(dialogs.FileRequests.size(), 2u);
  EXPECT_FALSE(dialogs.FileRequests[1].Save);
  EXPECT_EQ(dialogs.FileRequests[1].Filter, "Pictures|*.bmp;*.jpg");
  EXPECT_EQ(Image->Picture()->Width(), 14);
  EXPECT_TRUE(Image->ModifiedAfterEnter());
  // A cancelled dialog changes nothing.
  dialogs.OnFile = nullptr;
  Image->ExecuteMenuCommand(cxImageCommandLoad);
  // The cancelled dialog was still asked for, so it is the third request even though it changed
  // nothing.
  EXPECT_EQ(Image->Picture()->Width(), 14);
  // A file that is no picture: a clear error, the picture kept.
  {
    // The inner block closes the file before the editor opens it, so the whole text is written and
    // the file is not held open.
    TFileStream bad(folder / "bad.bmp", fmCreate);
    const std::string junk = "BM this is not a bitmap";
    bad.WriteBuffer(junk.data(), static_cast<int64_t>(junk.size()));
  }
  choose("bad.bmp");
  // Only the type of the error is tested; the empty check accepts any message.
  EXPECT_TRUE(RaisesWith<EInvalidGraphic>([&] { Image->ExecuteMenuCommand(cxImageCommandLoad); },
                                          [](const EInvalidGraphic&) {}));
  EXPECT_EQ(Image->Picture()->Width(), 14);
  // Read-only: no dialog at all.
  Image->Properties()->SetReadOnly(true);
  Image->LoadFromFile();
  // The four requests are the save, the load, the cancelled load and the broken file. The
  // read-only attempt must not add a fifth.
  EXPECT_EQ(dialogs.FileRequests.size(), 4u);
}

TEST_F(ImageTest, ValidationHandsThePictureToOnAssignPicture) {
  TPicture* seen = nullptr;
  // The sender is the properties object here, whereas OnCustomClick gets the image control.
  Image->Properties()->OnAssignPicture = [&](TObject* sender, TPicture* picture) {
    EXPECT_EQ(sender, Image->Properties());
    seen = picture;
  };
  ShowAndFocus();
  Image->ExecuteMenuCommand(cxImageCommandDelete);  // nothing to delete
  Image->Picture()->SetGraphic(SolidBitmap(3, 3, clRed).get());
  // The picture was set by code, so the mark of a user's edit is set by hand before validating.
  Image->SetModifiedAfterEnter(true);
  EXPECT_TRUE(Image->ValidateEdit(true));
  // The handler receives the editor's own picture object, not a copy, so what it does to the
  // picture it does to the editor.
  EXPECT_EQ(seen, Image->Picture());
}

TEST_F(ImageTest, ScrollsOnlyAPictureLargerThanItsArea) {
  ShowAndFocus();
  Image->Properties()->SetCenter(false);
  Image->Picture()->SetGraphic(SolidBitmap(400, 300, clRed).get());
  PumpMessages();
  EXPECT_TRUE(Image->HScrollBar()->Visible());
  EXPECT_TRUE(Image->VScrollBar()->Visible());
  // Calls the bar's scroll handler directly, as a click on the bar would lead to. The position is
  // a local variable because the handler may change it.
  auto scroll = [&](TcxControlScrollBar* bar, TScrollCode code) {
    int position = bar->Position();
    bar->OnScroll(bar, code, position);
  };
  scroll(Image->HScrollBar(), scLineDown);
  scroll(Image->VScrollBar(), scLineDown);
  scroll(Image->VScrollBar(), scLineDown);
  // One line is 8 pixels: one step across and two steps down give 8 and 16.
  EXPECT_EQ(Image->PictureOffset(), (TPoint{8, 16}));
  scroll(Image->HScrollBar(), scBottom);
  // Scrolling to the end stops where the picture's right edge meets the client area's, so the
  // largest offset is the picture's width less the visible width.
  EXPECT_EQ(Image->PictureOffset().X, 400 - Image->GetClientBounds().Width());
  // Drawn moved by the offsets.
  auto* vi = dynamic_cast<TcxImageViewInfo*>(Image->EditViewInfo());
  ASSERT_NE(vi, nullptr);
  // The left edge moves by the offset in the opposite direction: scrolling right draws the picture
  // further left.
  EXPECT_EQ(vi->GetPictureRect().Left, vi->ClientRect.Left - Image->PictureOffset().X);
  // Centred (or stretched): no scroll bars, no offset.
  Image->Properties()->SetCenter(true);
  PumpMessages();
  EXPECT_FALSE(Image->HScrollBar()->Visible());
  EXPECT_EQ(Image->PictureOffset(), (TPoint{0, 0}));
}

// Checks rendered pixels instead of rectangles, so clipping, the background fill and the drawing
// order in TcxImageViewInfo::Paint are covered as well.
TEST_F(ImageTest, PaintsThePictureCentred) {
  Form->Show();
  Image->Style()->SetColor(clWhite);
  Image->Picture()->SetGraphic(SolidBitmap(20, 10, clRed).get());
  PumpMessages();
  auto shot = RenderControl(Image);
  const TRect client = Image->EditViewInfo()->ClientRect;
  // The same halving that GetPictureRect uses, so an odd remainder is rounded alike in both.
  const int x = client.Left + (client.Width() - 20) / 2;
  const int y = client.Top + (client.Height() - 10) / 2;
  EXPECT_TRUE(AreaHasColor(*shot, ClientOnPicture(Image, {x, y, x + 20, y + 10}), clRed));
  // A strip five pixels wide, ending one pixel short of the picture, shows that the free space
  // next to it gets the style's colour.
  EXPECT_TRUE(AreaHasColor(*shot, ClientOnPicture(Image, {x - 6, y, x - 1, y + 10}), clWhite));
  // Stretched in proportion: the full width of the client area, and only
  // the height the picture's proportions give.
  Image->Properties()->SetStretch(true);
  PumpMessages();
  shot = RenderControl(Image);
  const TRect fitted = cxFitRectProportional(client, {20, 10});
  const int middle = client.Top + client.Height() / 2;
  // The whole row inside the border (which may take a pixel of each side).
  EXPECT_GE(CountColor(*shot, ClientOnPicture(Image, {client.Left, middle, client.Right, middle + 1}), clRed),
            client.Width() - 2);
  EXPECT_EQ(fitted.Width(), client.Width());
  // Guards the column count below: if the fitted picture filled the height, counting red pixels
  // could not tell a proportional stretch from a plain one.
  ASSERT_LT(fitted.Height(), client.Height() - 2) << "the room is relatively taller than the picture";
  const int centre = client.Left + client.Width() / 2;
  // In a column one pixel wide the number of red pixels is the height of the drawn picture.
  EXPECT_EQ(CountColor(*shot, ClientOnPicture(Image, {centre, client.Top, centre + 1, client.Bottom}), clRed),
            fitted.Height());
}

// The size is taken by the client area, not by the control's outer bounds, so the border comes on
// top and the picture fits without scroll bars.
TEST_F(ImageTest, AutoSizeTakesThePicturesSize) {
  Form->Show();
  PumpMessages();
  Image->SetAutoSize(true);
  Image->Picture()->SetGraphic(SolidBitmap(64, 48, clRed).get());
  PumpMessages();
  const TRect client = Image->EditViewInfo()->ClientRect;
  EXPECT_EQ(client.Width(), 64);
  EXPECT_EQ(client.Height(), 48);
  EXPECT_FALSE(Image->HScrollBar()->Visible());
}

TEST_F(ImageTest, ContentSizeInACell) {
  struct Case {
    const char* name;
    Variant value;
    const char* caption;
    bool stretch;
    int width;  // the width asked for, -1 none
    TSize size;
  };
  const Variant picture(PictureValueOf(SolidBitmap(40, 30, clRed).get()));
  // A width of 100 is ignored without stretching, so the size stays 40x30. Stretched, it gives 30
  // * 100 / 40 = 75. At width 25 the exact height is 18.75, and 19 shows that it is rounded, not
  // cut off. The null case has no caption to measure, so its width is 0 and its height is the
  // default one.
  const Case cases[] = {
      {"null without a caption: the default height", Null(), "", false, -1, {0, 15}},
      {"the picture's size", picture, "", false, 100, {40, 30}},
      {"stretched to the width in proportion", picture, "", true, 100, {100, 75}},
      {"stretched, rounded height", picture, "", true, 25, {25, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image->Properties()->SetCaption(c.caption);
    Image->Properties()->SetStretch(c.stretch);
    // View data made as for a cell, so the size comes from the value passed in and not from the
    // picture the editor holds.
    std::unique_ptr<TcxCustomEditViewData> data(Image->Properties()->CreateViewData(Image->Style(), true));
    TcxEditSizeProperties sizeProperties;
    sizeProperties.Width = c.width;
    TcxScreenCanvas canvas;
    EXPECT_EQ(data->GetContentSize(&canvas, c.value, sizeProperties), c.size);
  }
}

// Writes the form as text and reads it into an empty form, which has to create the image control
// from the text alone. The settings differ from their defaults, since a default may be left out of
// the text.
TEST_F(ImageTest, SettingsAndPictureSurviveFormText) {
  Image->Properties()->SetCaption("No picture");
  Image->Properties()->SetStretch(true);
  Image->Properties()->SetGraphicClassName("TJPEGImage");
  Image->Properties()->PopupMenuLayout()->SetMenuItems({pmiCopy, pmiCustom});
  Image->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Stamp");
  TJPEGImage jpeg;
  jpeg.Assign(SolidBitmap(18, 12, clBlue).get());
  Image->Picture()->SetGraphic(&jpeg);
  const std::string text = WriteComponentText(Form.get());
  auto copy = TFormPtr<TForm>(new TForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  auto* read = dynamic_cast<TcxImage*>(copy->FindComponent("Image"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Properties()->Caption(), "No picture");
  EXPECT_TRUE(read->Properties()->Stretch());
  EXPECT_EQ(read->Properties()->GraphicClassName(), "TJPEGImage");
  EXPECT_EQ(read->Properties()->PopupMenuLayout()->MenuItems(), (TcxPopupMenuItems{pmiCopy, pmiCustom}));
  EXPECT_EQ(read->Properties()->PopupMenuLayout()->CustomMenuItemCaption(), "Stamp");
  // The picture must come back in its own class, not merely as something with the same size.
  ASSERT_NE(dynamic_cast<TJPEGImage*>(read->Picture()->Graphic()), nullptr);
  // Comparing the values compares the saved bytes, so the trip through text must not alter or
  // recompress the JPEG data.
  EXPECT_EQ(VarToStr(read->EditValue()), VarToStr(Image->EditValue()));
}

} // namespace
