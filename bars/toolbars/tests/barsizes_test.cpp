// The size a tool bar's window takes in a docking style it is not in yet:
// the size it then gets, its frame included.
#include <gtest/gtest.h>

#include "bars/toolbars/bar.h"
#include "bars/toolbars/barcontrol.h"
#include "bars/items/baritem.h"
#include "bars/itemlinks/baritemlinks.h"
#include "bars/manager/barmanager.h"
#include "bars/toolbars/dockcontrol.h"
#include "platform/graphics/imagelist.h"
#include "platform/win32.h"

#include "platform/testing/graphicstesting.h"
#include "platform/testing/uitesting.h"

using namespace tarnel::bars;

namespace {
// A form with a manager and a bar of three glyph buttons and a caption
// button, a group before the second one.
struct TSizedBar {
  TFormPtr<TForm> Form{new TForm(nullptr, TCreateNew{})};
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;

  explicit TSizedBar(TdxBarManagerStyle style) {
    Form->SetBounds(0, 0, 700, 500);
    Manager = new TdxBarManager(Form.get());
    Manager->SetStyle(style);
    auto* images = new TImageList(Form.get());
    auto bitmap = MakeBitmap(16, 16, clRed, pf24bit);
    images->AddMasked(bitmap.get(), clFuchsia);
    Manager->SetImages(images);
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Sized");
    Bar->SetDockingStyle(dsTop);
    for (int i = 0; i < 4; ++i) {
      auto* button = new TdxBarButton(Form.get());
      button->SetBarManager(Manager);
      button->SetCaption(i == 3 ? "Caption" : "B" + std::to_string(i));
      button->SetImageIndex(i == 3 ? -1 : 0);
      TdxBarItemLink* link = Bar->ItemLinks()->Add(button);
      if (i == 1) link->SetBeginGroup(true);
    }
    Bar->SetVisible(true);
    Form->Show();
    PumpMessages();
  }
  TSize WindowSize() const { return TSize{Bar->Control()->Width(), Bar->Control()->Height()}; }
  void Dock(TdxBarDockingStyle style) {
    Bar->SetDockingStyle(style);
    PumpMessages();
  }
};
} // namespace

TEST(BarSizes, EachDockingStyleForetellsTheWindowsSizeThere) {
  for (TdxBarManagerStyle look : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(static_cast<int>(look));
    TSizedBar f(look);
    f.Bar->SetFloatClientWidth(70);
    // From the top dock every other state is foretold, then taken.
    for (TdxBarDockingStyle style : {dsLeft, dsNone, dsBottom, dsRight, dsTop}) {
      SCOPED_TRACE(static_cast<int>(style));
      TSize foretold = f.Bar->Control()->GetSizeForDockingStyle(style);
      EXPECT_EQ(f.Bar->Control()->GetSizeForDockingStyle(f.Bar->DockingStyle()), f.WindowSize())
          << "its own state is the size it has";
      f.Dock(style);
      EXPECT_EQ(f.WindowSize(), foretold);
    }
  }
}

TEST(BarSizes, TurnedCaptionsKeepTheirLengthDownAVerticalBar) {
  TSizedBar f(bmsFlat);
  f.Bar->SetRotateWhenVertical(true);
  PumpMessages();
  TSize left = f.Bar->Control()->GetSizeForDockingStyle(dsLeft);
  TSize top = f.WindowSize();
  f.Dock(dsLeft);
  EXPECT_EQ(f.WindowSize(), left);
  EXPECT_EQ(f.Bar->Control()->GetSizeForDockingStyle(dsTop), top);
  EXPECT_GT(left.cy, 3 * f.Manager->ButtonHeight()) << "the caption runs down the bar";
}

TEST(BarSizes, AWholeRowBarTakesItsDocksLengthAndTheShownItemsStay) {
  TSizedBar f(bmsFlat);
  f.Bar->SetWholeRow(true);
  PumpMessages();
  TdxDockControl* top = f.Bar->RealDockControl();
  ASSERT_NE(top, nullptr);
  TSize size = f.Bar->Control()->GetSizeForDockingStyle(dsTop);
  EXPECT_EQ(size.cx, top->ClientWidth());
  EXPECT_EQ(size, f.WindowSize());
  // Asked for the style beside the dock, with that side's dock.
  TdxDockControl* left = f.Manager->Bars()->DockControls(dsLeft);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(f.Bar->Control()->GetSizeForDockingStyle(dsLeft, left).cy, left->ClientHeight());
  // Fitting a narrow dock hides items while it measures; they come back.
  f.Bar->SetWholeRow(false);
  f.Form->SetWidth(120);
  PumpMessages();
  int shown = f.Bar->ItemLinks()->GetShownCount();
  f.Bar->Control()->GetSizeForDockingStyle(dsTop);
  f.Bar->Control()->GetSizeForDockingStyle(dsNone);
  EXPECT_EQ(f.Bar->ItemLinks()->GetShownCount(), shown);
}
