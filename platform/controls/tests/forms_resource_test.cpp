// Forms from their form resources: a form with nested aligned panels,
// actions and an image list is read when it is created, its events bound by
// name, and renders without a display into a bitmap whose regions have the
// expected colours; Enter on it runs the default button's action; another
// form's reference to its image list is resolved whichever form comes first;
// broken resources and forms without resources fail with clear errors and
// leave nothing behind; writing a form lists its non-visual components
// before its controls; and creating and freeing forms leaks no windows or
// GDI objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/actions.h"
#include "platform/controls/forms.h"
#include "platform/graphics/graphicsobject.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/raises.h"
#include "platform/testing/uitesting.h"
#include "platform/testing/graphicstesting.h"
#include "platform/win32.h"

namespace {

// A container that fills itself with its colour.
class TLayoutPanel : public TCustomControl {
  DECLARE_CLASS(TLayoutPanel, TCustomControl)
public:
  explicit TLayoutPanel(TComponent* owner) : TCustomControl(owner) {
    // Lets controls nest in the panel, as Inner does in Body and the two buttons do in Footer.
    SetControlStyle(ControlStyle() + csAcceptsControls);
    SetBounds(0, 0, 185, 41);
    // Keeps a colour of its own instead of taking the parent's; the render test tells the panels
    // apart by colour alone.
    SetParentColor(false);
  }

protected:
  void Paint() override {
    // FillRect paints with the canvas's current brush, so the colour has to be set first.
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// A windowless label that paints a block in its colour.
class TLayoutLabel : public TGraphicControl {
  DECLARE_CLASS(TLayoutLabel, TGraphicControl)
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// A self-painted button that also answers the questions IButtonControl asks. The test forms rely
// on it for Enter, for the published Caption and Default properties, and for taking caption and
// enabled state from an action.
class TLayoutButton : public TCustomControl, public IButtonControl {
  DECLARE_CLASS(TLayoutButton, TCustomControl)
public:
  explicit TLayoutButton(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetParentColor(false);
  }
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  bool IsDefaultButton() const override { return FDefault; }
  // Never a cancel button, so Escape is left to the form's FormKeyPress handler.
  bool IsCancelButton() const override { return false; }
  // Goes through Click(), the same route as a user's click, so a linked action is executed and not
  // merely OnClick.
  void PerformClick() override { Click(); }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }

private:
  // Must agree with the Default(false) declared for the published property, because a value equal
  // to the declared default may be left out when a form is written.
  bool FDefault = false;
};

// Records what its event handlers receive so that tests can check it afterwards. The handlers are
// reached through the names published below, not called by the tests directly.
class TLayoutForm : public TForm {
  DECLARE_CLASS(TLayoutForm, TForm)
public:
  using TForm::TForm;
  void FormShow(TObject*) { ++Shown; }
  void FormKeyPress(TObject*, wchar_t& key) {
    // 27 is the character code of Escape. Closing only hides the form here: the test still asks it
    // for Visible() afterwards.
    if (key == 27) Close();
  }
  // The sender has to be a component, as the cast is unchecked. The name recorded is the action's,
  // not the button's: pressing Next yields "ActionNext".
  void ActionNextExecute(TObject* sender) { Executed.push_back(static_cast<TComponent*>(sender)->Name()); }
  int Shown = 0;
  std::vector<std::string> Executed;
};

class TViewerForm : public TForm {
  DECLARE_CLASS(TViewerForm, TForm)
public:
  using TForm::TForm;
};

class TNoResourceForm : public TForm {
  DECLARE_CLASS(TNoResourceForm, TForm)
public:
  using TForm::TForm;
};

// A missing component and one of another type both give null. ADD_FAILURE does not stop the test,
// so comparing two missing components would succeed as a comparison, yet the test would still be
// reported as failed.
template <class T> T* FindAs(TComponent* root, const char* name) {
  auto* c = dynamic_cast<T*>(root->FindComponent(name));
  if (!c) ADD_FAILURE() << "no " << name;
  return c;
}

} // namespace

IMPLEMENT_CLASS(TLayoutPanel)
IMPLEMENT_CLASS(TLayoutLabel)
IMPLEMENT_PUBLISHED_CLASS(TLayoutButton) {
  // Written only while IsCaptionStored says so; that is what keeps a caption supplied by an action
  // out of the written text.
  p.Property("Caption", &TLayoutButton::Caption, &TLayoutButton::SetCaption).Stored(&TLayoutButton::IsCaptionStored);
  p.Property("Default", &TLayoutButton::Default, &TLayoutButton::SetDefault).Default(false);
}
IMPLEMENT_PUBLISHED_CLASS(TLayoutForm) {
  // The strings are the names by which a form resource refers to its handlers, so renaming one
  // means changing the resource too.
  p.Method("FormShow", &TLayoutForm::FormShow);
  p.Method("FormKeyPress", &TLayoutForm::FormKeyPress);
  p.Method("ActionNextExecute", &TLayoutForm::ActionNextExecute);
}
IMPLEMENT_CLASS(TViewerForm)
IMPLEMENT_CLASS(TNoResourceForm)

namespace {

class FormResourceTest : public ::testing::Test {
protected:
  // Class names in form text are looked up in the registry, so everything a resource mentions must
  // be registered before a form is made. TNoResourceForm is not needed there, as its creation is
  // expected to fail.
  void SetUp() override {
    // Other tests may have emptied the registry: register what the forms use.
    RegisterClasses({&TForm::StaticClass(), &TImageList::StaticClass(), &TActionList::StaticClass(),
                     &TAction::StaticClass()});
    RegisterClasses({&TLayoutPanel::StaticClass(), &TLayoutLabel::StaticClass(), &TLayoutButton::StaticClass(),
                     &TLayoutForm::StaticClass(), &TViewerForm::StaticClass()});
  }
  // Takes out only the classes defined by these tests; the platform's own, such as TForm and
  // TAction, stay registered for other tests.
  void TearDown() override {
    for (TClass c : {&TLayoutPanel::StaticClass(), &TLayoutLabel::StaticClass(), &TLayoutButton::StaticClass(),
                     &TLayoutForm::StaticClass(), &TViewerForm::StaticClass()})
      UnRegisterClass(c);
  }
};

} // namespace

TEST_F(FormResourceTest, FormIsReadFromItsResourceAndRendersWithoutADisplay) {
  auto form = MakeForm<TLayoutForm>();
  EXPECT_EQ(form->Name(), "LayoutForm");
  EXPECT_EQ(form->BorderStyle(), bsToolWindow);
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 200);
  auto* next = FindAs<TLayoutButton>(form.get(), "Next");
  EXPECT_EQ(next->Caption(), "Далі");  // from the action
  EXPECT_EQ(FindAs<TLayoutButton>(form.get(), "Run")->Enabled(), false);
  EXPECT_EQ(FindAs<TActionList>(form.get(), "Actions")->Images(), FindAs<TImageList>(form.get(), "Images"));
  form->Show();
  PumpMessages();
  EXPECT_EQ(form->Shown, 1);
  wchar_t caption[64];
  // Asks the real window rather than the form's property, which also checks that the text arrived
  // correctly as UTF-16.
  GetWindowTextW(form->Handle(), caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Крок No: 1 з 6");
  // Centred on the screen.
  RECT window;
  GetWindowRect(form->Handle(), &window);
  // One pixel of tolerance absorbs the rounding of the two integer divisions.
  EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);

  auto picture = RenderControl(form.get());
  SaveForLooking(*picture, "layout-form");
  // An ASSERT, since the regions below are only meaningful, and within the picture, at exactly
  // this size.
  ASSERT_EQ(picture->Width(), 320);
  ASSERT_EQ(picture->Height(), 200);
  struct TRegion {
    const char* name;
    TRect Area;
    TColor Color;
  };
  // Rectangles are left, top, right, bottom in client pixels, and areas that hold children are
  // trimmed to avoid them. The header starts at 120 because the title ends at 108. The inner panel
  // lies at 10,10 in the body, whose origin is 60,40, and measures 50 by 40, hence 70,50 to
  // 120,90; the body is therefore sampled from 130,100.
  const TRegion regions[] = {
      {"header", Rect(120, 0, 320, 40), clWhite},
      {"title label on the header", Rect(8, 8, 108, 28), clNavy},
      {"footer", Rect(0, 170, 140, 200), clSilver},
      {"default button at the footer's right", Rect(232, 173, 312, 197), clGreen},
      {"second button", Rect(144, 173, 224, 197), clOlive},
      {"side panel", Rect(0, 40, 60, 170), clYellow},
      {"body", Rect(130, 100, 320, 170), clAqua},
      {"panel inside the body", Rect(70, 50, 120, 90), clRed},
  };
  for (const auto& r : regions) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(AreaHasColor(*picture, r.Area, r.Color))
        << CountColor(*picture, r.Area, r.Color) << " of " << r.Area.Width() * r.Area.Height();
  }

  // Wider: the anchored button follows the right edge.
  form->SetClientWidth(400);
  PumpMessages();
  // The button keeps its 8 pixel gap to the right edge and its width of 80: 400 - 8 - 80 = 312,
  // where it was 320 - 8 - 80 = 232.
  EXPECT_EQ(next->Left(), 312);
  picture = RenderControl(form.get());
  EXPECT_TRUE(AreaHasColor(*picture, Rect(312, 173, 392, 197), clGreen));
}

TEST_F(FormResourceTest, EnterRunsTheDefaultButtonsActionAndEscapeClosesThroughKeyPreview) {
  auto form = MakeForm<TLayoutForm>();
  form->Show();
  PumpMessages();
  // The tab order read from the resource puts the disabled Run button first;
  // the first focusable control gets the focus.
  EXPECT_EQ(form->ActiveControl(), FindAs<TLayoutButton>(form.get(), "Next"));
  // The action's name is recorded once, so Enter must run the action exactly one time.
  PressKey(VK_RETURN);
  EXPECT_EQ(form->Executed, (std::vector<std::string>{"ActionNext"}));
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormResourceTest, ReferencesToAnotherFormAreResolvedWhicheverFormComesFirst) {
  {
    // Layout form first: the image list already exists when the viewer's reference is read.
    auto layout = MakeForm<TLayoutForm>();
    auto viewer = MakeForm<TViewerForm>();
    EXPECT_EQ(FindAs<TActionList>(viewer.get(), "ViewerActions")->Images(), FindAs<TImageList>(layout.get(), "Images"));
    // The reference goes when the other form does.
    layout.reset();
    EXPECT_EQ(FindAs<TActionList>(viewer.get(), "ViewerActions")->Images(), nullptr);
  }
  // Now the viewer comes first. Its reference has no target yet and stays null until the layout
  // form is made, without the viewer being read again.
  auto viewer = MakeForm<TViewerForm>();
  EXPECT_EQ(FindAs<TActionList>(viewer.get(), "ViewerActions")->Images(), nullptr);
  auto layout = MakeForm<TLayoutForm>();
  EXPECT_EQ(FindAs<TActionList>(viewer.get(), "ViewerActions")->Images(), FindAs<TImageList>(layout.get(), "Images"));
}

TEST_F(FormResourceTest, BrokenResourcesFailClearlyAndLeaveNothingBehind) {
  struct TCase {
    const char* name;
    const char* text;
    // Only a part of the message has to match, so some cases give just the offending word.
    std::string expected;
  };
  const TCase cases[] = {
      {"unknown control class",
       "object F: TForm\n  object P: TLayoutPanel\n    object X: TNoSuchPanel\n    end\n  end\nend\n",
       "line 3: class TNoSuchPanel not found"},
      {"control on a windowless control",
       "object F: TForm\n  object L: TLayoutLabel\n    object P: TLayoutPanel\n    end\n  end\nend\n",
       "Control 'P' cannot be placed on 'L': TLayoutLabel is not a windowed control"},
      {"unknown property", "object F: TForm\n  object P: TLayoutPanel\n    Colour = clRed\n  end\nend\n", "Colour"},
      {"unknown enumeration value", "object F: TForm\n  object P: TLayoutPanel\n    Align = alMiddle\n  end\nend\n",
       "alMiddle"},
      {"a form cannot be placed on a control",
       "object F: TForm\n  object P: TLayoutPanel\n    object G: TForm\n    end\n  end\nend\n",
       "Form 'G' cannot be placed on another control"},
      {"a button as an action",
       "object F: TForm\n  object B: TButton\n  end\n  object C: TButton\n    Action = B\n  end\nend\n",
       "line 5: 'B' (TButton) cannot be assigned to C.Action, which takes a TBasicAction"},
      {"a panel as an image list",
       "object F: TForm\n  object P: TPanel\n  end\n  object A: TActionList\n    Images = P\n  end\nend\n",
       "line 5: 'P' (TPanel) cannot be assigned to A.Images, which takes a TCustomImageList"},
  };
  int windows = ThreadWindowCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TCreateNew makes the form without looking for a resource, so the text is its only content.
    // Each case gets a new form, which is freed before the windows are counted again.
    TFormPtr<TForm> form(new TForm(nullptr, TCreateNew{}));
    EXPECT_TRUE(RaisesContaining<Exception>([&] { ReadComponentText(c.text, form.get()); }, c.expected));
    // Most of the texts describe valid objects ahead of the error; those must be gone as well, not
    // just the one that failed.
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_EQ(form->ControlCount(), 0);
  }
  EXPECT_EQ(ThreadWindowCount(), windows);
}

TEST_F(FormResourceTest, FormsMustBeMadeSoThatTheirResourceIsRead) {
  EXPECT_RAISES(EResNotFound, TCustomForm::Create<TNoResourceForm>(nullptr), "Resource TNoResourceForm not found");
  // Constructing the form directly skips reading the resource. The constructor itself succeeds,
  // and the mistake is reported at Show().
  TFormPtr<TLayoutForm> plain(new TLayoutForm(nullptr));
  EXPECT_TRUE(RaisesContaining<EInvalidOperation>([&] { plain->Show(); }, "Form TLayoutForm was not initialised"));
}

TEST_F(FormResourceTest, WritingAFormListsComponentsBeforeControlsAndReadsBack) {
  auto form = MakeForm<TLayoutForm>();
  std::string text = WriteComponentText(form.get());
  std::vector<std::string> objects;
  // "object " is 7 characters long and the name runs up to the colon, so "object Next:
  // TLayoutButton" yields "Next". The search resumes one character on to find nested objects too.
  for (size_t at = text.find("object "); at != std::string::npos; at = text.find("object ", at + 1))
    objects.push_back(text.substr(at + 7, text.find(':', at) - at - 7));
  EXPECT_EQ(objects, (std::vector<std::string>{"LayoutForm", "Images", "Actions", "ActionNext", "ActionRun", "Header",
                                               "Title", "Footer", "Next", "Run", "Side", "Body", "Inner"}));
  // The caption comes from the action and is not written for the button.
  size_t next = text.find("object Next"), run = text.find("object Run");
  EXPECT_EQ(text.substr(next, run - next).find("Caption"), std::string::npos);
  // Starts empty, so whatever is found in the copy came from the written text and not from the
  // resource.
  TFormPtr<TLayoutForm> copy(new TLayoutForm(nullptr, TCreateNew{}));
  ReadComponentText(text, copy.get());
  EXPECT_EQ(FindAs<TLayoutPanel>(copy.get(), "Inner")->BoundsRect(), Bounds(10, 10, 50, 40));
  // The text holds no caption for this button; it returns through the action reference.
  EXPECT_EQ(FindAs<TLayoutButton>(copy.get(), "Next")->Caption(), "Далі");
  EXPECT_EQ(copy->ClientWidth(), 320);
}

TEST_F(FormResourceTest, CreatingAndFreeingFormsLeaksNoWindowsOrGdiObjects) {
  auto cycle = [] {
    auto form = MakeForm<TLayoutForm>();
    form->Show();
    PumpMessages();
    RenderControl(form.get());
    FindAs<TLayoutPanel>(form.get(), "Body")->Canvas()->Rectangle(0, 0, 5, 5);  // takes a device context
    form.reset();
    // Handles messages still queued after the form is freed, so the counts are taken in a settled
    // state.
    PumpMessages();
  };
  cycle();  // the first round makes what lives on (window classes, stock objects)
  int windows = ThreadWindowCount();
  int gdi = GdiObjectCount();
  // Several rounds make a small leak add up: one object lost per round would show as a difference
  // of 5.
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(ThreadWindowCount(), windows);
  EXPECT_EQ(GdiObjectCount(), gdi);
}
