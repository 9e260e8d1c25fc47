// The window controls in a form resource: every property the wizard's
// window sets is read into its control, references between components
// (another tree's check images) resolve, and writing the form back gives
// the same text.
#include <gtest/gtest.h>

#include "controls/panels/background.h"
#include "controls/framed/buttonedit.h"
#include "controls/framed/checktree.h"
#include "controls/framed/framedlistview.h"
#include "controls/system/helprouter.h"
#include "controls/system/launcher.h"
#include "controls/panels/rzbuttons.h"
#include "controls/panels/rzlabel.h"
#include "controls/panels/rzpanel.h"
#include "platform/classes/filer.h"
#include "platform/graphics/font.h"
#include "platform/testing/uitesting.h"
#include "platform/win32.h"

using namespace tarnel::controls;

namespace {
// This text is read into a live form, a choice of its properties is checked on the controls, and
// the form is written out and read into a second one. Nested objects become components that
// FindComponent on the form can find by name. The controls name RzFrameController before its own
// object appears further down, so such references can be settled only after the reader has gone
// past them. The text also mixes named constants, plain numbers, sets, a collection and a dotted
// reference, so that each kind of value goes through the reader.
const char* const WizardLike = R"(object WizardLikeForm: TForm
  Left = 10
  Top = 10
  Width = 640
  Height = 480
  Caption = 'Крок No: 1 з 6'
  object RzPanelTop: TRzPanel
    Left = 0
    Top = 0
    Width = 632
    Height = 46
    Align = alTop
    BorderOuter = fsNone
    TabOrder = 0
    object RzBackgroundTop: TRzBackground
      Left = 0
      Top = 0
      Width = 632
      Height = 46
      Align = alClient
      Active = True
      FrameStyle = fsStatus
      GradientColorStart = clWhite
      GradientColorStop = 16744448
      GradientDirection = gdVerticalEnd
      ImageStyle = isCenter
      ShowGradient = True
      ShowImage = False
      ShowTexture = False
    end
    object LabelMessage: TRzLabel
      Left = 24
      Top = 24
      Width = 400
      Height = 13
      Caption = 'Оберіть функції'
      Transparent = True
      WordWrap = True
    end
  end
  object RzCheckTreeFunction: TRzCheckTree
    Left = 8
    Top = 56
    Width = 200
    Height = 200
    FrameController = RzFrameController
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'Lucida Console'
    Font.Style = []
    ParentFont = False
    ShowLines = False
    TabOrder = 1
  end
  object RzCheckProcedure: TRzCheckTree
    Left = 216
    Top = 56
    Width = 200
    Height = 200
    FrameController = RzFrameController
    ShowLines = False
    StateImages = RzCheckTreeFunction.CheckImages
    TabOrder = 2
  end
  object RzListView: TRzListView
    Left = 424
    Top = 56
    Width = 200
    Height = 200
    Columns = <
      item
      end
      item
        Width = 406
      end>
    FrameController = RzFrameController
    RowSelect = True
    ShowColumnHeaders = False
    TabOrder = 3
    ViewStyle = vsReport
  end
  object RzButtonConnectString: TRzButtonEdit
    Left = 8
    Top = 270
    Width = 121
    Height = 21
    FrameController = RzFrameController
    TabOrder = 4
    Text = 'odb'
  end
  object RzPanelMain: TRzPanel
    Left = 0
    Top = 416
    Width = 632
    Height = 37
    Align = alBottom
    BorderOuter = fsNone
    BorderInner = fsBump
    BorderSides = [sdTop]
    TabOrder = 5
    object RzBitBtnNext: TRzBitBtn
      Left = 300
      Top = 6
      Width = 98
      Height = 26
      Caption = 'Далі'
      Default = True
      HotTrack = True
      TabOrder = 0
    end
    object RzBitBtnHelp: TRzBitBtn
      Left = 8
      Top = 6
      Width = 29
      Height = 26
      HotTrack = True
      NumGlyphs = 2
      TabOrder = 1
    end
  end
  object RzFrameController: TRzFrameController
    FrameHotStyle = fsFlat
    FrameVisible = True
  end
  object HelpRouter: THelpRouter
    HelpType = htHTMLhelp
    Helpfile = 'TarnelHelp.hlp'
    CHMPopupTopics = 'CSHelp.txt'
    ValidateID = True
  end
  object RzLauncher: TRzLauncher
    Action = 'Open'
    ShowMode = smHide
    Timeout = 1000
    WaitUntilFinished = True
  end
end
)";
} // namespace

TEST(FormResource, WizardLikeFormReadsAndWritesBack) {
  // The form owns the components read into it, so the plain pointers fetched below are good only
  // until form is reset.
  auto form = TFormPtr<TForm>(new TForm(nullptr));
  ReadComponentText(WizardLike, form.get());
  auto* functions = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckTreeFunction"));
  auto* procedures = dynamic_cast<TRzCheckTree*>(form->FindComponent("RzCheckProcedure"));
  // A missing name or a different class gives null from the cast; ASSERT ends the test here,
  // before either tree is used.
  ASSERT_TRUE(functions && procedures);
  // StateImages is written as RzCheckTreeFunction.CheckImages, a path to a property of another
  // component, so it has to end up as the very value that tree returns.
  EXPECT_EQ(procedures->StateImages(), functions->CheckImages());
  EXPECT_EQ(functions->Font()->Name(), "Lucida Console");
  // The tree's own text sets neither FrameVisible nor FrameHotStyle. Both values can only come
  // from RzFrameController, which appears later in the text, so this proves that the link was made
  // and the settings passed on.
  EXPECT_TRUE(functions->FrameVisible()) << "the controller's settings reached the tree";
  EXPECT_EQ(functions->FrameHotStyle(), fsFlat);
  // The text gives the second column a width of 406 in a list only 200 wide, so the sum below
  // comes out right only if that column was refitted after loading. With a client width of 200 and
  // a scroll bar of 17, for example, the two columns must add up to 183.
  auto* list = dynamic_cast<TRzListView*>(form->FindComponent("RzListView"));
  ASSERT_TRUE(list);
  // The last column was fitted to the width once loaded (no items yet:
  // the scroll bar's width stays free).
  EXPECT_EQ(list->Column(0)->Width() + list->Column(1)->Width() + GetSystemMetrics(SM_CXVSCROLL), list->ClientWidth());
  EXPECT_FALSE(list->ShowColumnHeaders());
  auto* launcher = dynamic_cast<TRzLauncher*>(form->FindComponent("RzLauncher"));
  EXPECT_EQ(launcher->ShowMode(), smHide);
  EXPECT_EQ(launcher->Timeout(), 1000);
  EXPECT_TRUE(launcher->WaitUntilFinished());
  auto* router = dynamic_cast<THelpRouter*>(form->FindComponent("HelpRouter"));
  EXPECT_EQ(router->HelpType(), htHTMLhelp);
  EXPECT_TRUE(router->ValidateID());
  auto* bottom = dynamic_cast<TRzPanel*>(form->FindComponent("RzPanelMain"));
  // The whole set is compared, so a side left over from the panel's defaults would fail the check
  // as surely as a missing sdTop.
  EXPECT_EQ(bottom->BorderSides(), TSides{sdTop});
  auto* next = dynamic_cast<TRzBitBtn*>(form->FindComponent("RzBitBtnNext"));
  EXPECT_TRUE(next->Default());
  auto* background = dynamic_cast<TRzBackground*>(form->FindComponent("RzBackgroundTop"));
  // The stop colour stands in the text as a plain number and must arrive unchanged, whereas the
  // start colour beside it is given by name.
  EXPECT_EQ(background->GradientColorStop(), 16744448);

  // The text must be taken while the first form still exists; from here on it is all that the
  // second form is built from.
  std::string written = WriteComponentText(form.get());
  // An empty second form can stand beside the first, because its router is created only when the
  // text is read into it.
  auto again = TFormPtr<TForm>(new TForm(nullptr));
  // The router allows one instance: the first form lets go of it first.
  form.reset();
  ReadComponentText(written, again.get());
  // The second writing is compared with the first, not with WizardLike, so the order and spelling
  // of the literal do not matter. A value that is written but then read back wrongly or dropped
  // makes the two texts differ.
  EXPECT_EQ(WriteComponentText(again.get()), written);
}
