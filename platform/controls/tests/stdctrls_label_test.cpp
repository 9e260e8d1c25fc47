// Labels: sizing to the text (keeping the right edge of right-aligned
// text, growing down when wrapped), the embossed disabled look, layout,
// and the accelerator that focuses another control.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

namespace {

// Gives each test a fresh form with one label on it. The form is not shown here, so a test that
// needs a visible window or the focus calls Form->Show itself. The label is created with the form
// as its owner, and no test deletes it.
class LabelTest : public ::testing::Test {
public:
  void SetUp() override {
    Form = MakeForm<TForm>();
    Form->SetBounds(20, 20, 400, 200);
    Label = new TLabel(Form.get());
    Label->SetBounds(100, 10, 200, 17);
    Label->SetParent(Form.get());
  }
  TFormPtr<TForm> Form;
  TLabel* Label = nullptr;
};

} // namespace

TEST_F(LabelTest, SizesToItsText) {
  Label->SetCaption("Сервер :");
  TCanvas measure;
  // The expected size is measured on the screen with the label's own font, so the test holds
  // whatever font and resolution the machine has.
  HDC screen = GetDC(nullptr);
  measure.SetHandle(screen);
  measure.Font()->Assign(Label->Font());
  int width = measure.TextWidth("Сервер :");
  int height = measure.TextHeight("Сервер :");
  // The canvas lets go of the screen's device context before it is released, so it never holds a
  // handle that is no longer valid.
  measure.SetHandle(nullptr);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(Label->Width(), width);
  EXPECT_EQ(Label->Height(), height);
  EXPECT_EQ(Label->Left(), 100);
  // Right-aligned text keeps its right edge.
  int right = Label->Left() + Label->Width();
  // The alignment changes before the caption, so the new text is already right-aligned when the
  // label resizes: the left edge has to move and the right one stays.
  Label->SetAlignment(taRightJustify);
  Label->SetCaption("Пароль користувача :");
  EXPECT_EQ(Label->Left() + Label->Width(), right);
  // Wrapped text stays within the width and grows down.
  Label->SetAlignment(taLeftJustify);
  Label->SetWidth(60);
  Label->SetWordWrap(true);
  Label->SetCaption("один два три чотири п'ять");
  EXPECT_LE(Label->Width(), 60);
  // The height measured above is that of one line, so this asks for at least three lines of
  // wrapped text.
  EXPECT_GE(Label->Height(), 3 * height);
  // Without AutoSize nothing moves.
  Label->SetAutoSize(false);
  Label->SetBounds(0, 0, 30, 30);
  Label->SetCaption("a much longer caption than before");
  EXPECT_EQ(Label->Width(), 30);
}

TEST_F(LabelTest, DrawsItsTextEmbossedWhenDisabledAndLaidOutVertically) {
  Label->SetAutoSize(false);
  Label->SetBounds(10, 10, 200, 60);
  Label->SetCaption("Текст");
  Label->Font()->SetColor(clNavy);
  Form->Show();
  // Counts pixels of a colour in a band of rows given from the label's top. The label is at (10,
  // 10) and 200 wide, so inRows(40, 60) looks at y from 50 to 70 and x from 10 to 210. Each call
  // renders the form again and so sees the latest settings.
  auto inRows = [&](int top, int bottom, TColor color) {
    auto picture = RenderControl(Form.get());
    return CountColor(*picture, Rect(10, 10 + top, 210, 10 + bottom), color);
  };
  EXPECT_GT(inRows(0, 20, clNavy), 0);
  EXPECT_EQ(inRows(20, 60, clNavy), 0);
  Label->SetLayout(tlBottom);
  EXPECT_EQ(inRows(0, 40, clNavy), 0);
  EXPECT_GT(inRows(40, 60, clNavy), 0);
  Label->SetEnabled(false);
  // A disabled label uses none of its font colour; the text appears in the shadow and highlight
  // colours instead.
  EXPECT_EQ(inRows(0, 60, clNavy), 0);
  EXPECT_GT(inRows(40, 60, clBtnShadow), 0);
  EXPECT_GT(inRows(40, 60, clBtnHighlight), 0);
}

// An auto-sized label holds every pixel it paints: painted again with room
// to spare, nothing lands past its auto size.
TEST_F(LabelTest, ItsAutoSizeHoldsEveryPixelItPaints) {
  struct Case {
    const char* name;
    bool enabled;
    bool showAccelChar;
    TTextLayout layout;
  };
  const Case cases[] = {
      {"enabled", true, true, tlTop},
      {"disabled", false, true, tlTop},
      {"disabled, laid out at the bottom", false, true, tlBottom},
      {"ampersands shown as typed", true, false, tlTop},
  };
  // The form's yellow is the background handed to InkOutside, and the label draws with none of it.
  Form->SetColor(clYellow);
  Form->Show();
  Label->Font()->SetSize(14);
  // Each case runs twice. With the style set last, the label is already sized to its caption, so
  // the change of style alone must fit it again.
  for (const Case& c : cases)
    for (bool setFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (setFirst ? ", set before the caption" : ", set after it"));
      // Auto-sizing goes off first, so the resets below cannot resize the label and each run
      // starts from the same bounds and style.
      Label->SetAutoSize(false);
      Label->SetBounds(100, 40, 65, 17);
      Label->SetEnabled(true);
      Label->SetShowAccelChar(true);
      Label->SetLayout(tlTop);
      Label->SetCaption("");
      auto style = [&] {
        Label->SetEnabled(c.enabled);
        Label->SetShowAccelChar(c.showAccelChar);
        Label->SetLayout(c.layout);
      };
      if (setFirst) style();
      // With ShowAccelChar on, the doubled ampersand is drawn as one; with it off both are drawn,
      // and the label must be wider.
      Label->SetCaption("Jumpy && Wow");
      Label->SetAutoSize(true);
      if (!setFirst) style();
      const TRect fit = Label->BoundsRect();
      // With room to spare the text stays where it was, even at the bottom.
      const int room = 20;
      Label->SetAutoSize(false);
      // Laid out at the bottom, the text hangs from the lower edge, so the room is added above:
      // the top goes up by 20 and the height grows by 20, leaving the bottom where it was.
      // Otherwise the room goes below. The extra width is to the right in both cases.
      Label->SetBounds(fit.Left, fit.Top - (c.layout == tlBottom ? room : 0), fit.Width() + room,
                       fit.Height() + room);
      const TRect roomy = Label->BoundsRect();
      auto picture = RenderControl(Form.get());
      EXPECT_EQ(InkOutside(*picture, roomy, fit, clYellow), 0) << "auto size " << fit.Width() << "x" << fit.Height();
    }
}

TEST_F(LabelTest, ItsAcceleratorFocusesItsControl) {
  auto* edit = new TEdit(Form.get());
  edit->SetBounds(10, 100, 100, 21);
  edit->SetParent(Form.get());
  auto* other = new TEdit(Form.get());
  other->SetBounds(150, 100, 100, 21);
  other->SetParent(Form.get());
  Label->SetCaption("&Name :");
  Label->SetFocusControl(edit);
  Form->Show();
  // The focus starts on the other edit, so finding it on the first one can only come from the
  // accelerator.
  other->SetFocus();
  PumpMessages();
  PressKey('N', {ssAlt});
  EXPECT_EQ(FindControl(GetFocus()), edit);
  // Without the accelerator mark, Alt+N does nothing.
  other->SetFocus();
  PumpMessages();
  Label->SetShowAccelChar(false);
  PressKey('N', {ssAlt});
  EXPECT_EQ(FindControl(GetFocus()), other);
  delete edit;
  // The label forgets a control that is destroyed, so it is not left pointing at freed memory.
  EXPECT_EQ(Label->FocusControl(), nullptr);
}
