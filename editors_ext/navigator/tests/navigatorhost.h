// A control that shows a navigator over a memory dataset, as a view
// would: it paints the navigator, passes it the mouse, follows the
// dataset's state through the notifier and asks before deleting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editors_ext/navigator/navigatorbuttons.h"
#include "editors_ext/navigator/navigatorviewinfo.h"
#include "lookandfeel/painters/lookandfeel.h"
#include "platform/controls/wincontrol.h"
#include "platform/db/tests/db_testdataset.h"

using namespace tarnel::lookandfeel;
using namespace tarnel::editors_ext;

// The records the buttons act on: a memory dataset. Delete asks through
// the message-box service while the host's buttons want a confirmation.
class TDataSetNavigatorTarget : public IcxNavigatorTarget {
public:
  TDataSetNavigatorTarget(TDataSet* dataSet, TcxNavigatorControlButtons* buttons);
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override { return !FBookmark.empty(); }
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override { FBookmark.clear(); }
  void ExecuteButtonAction(int buttonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override { return &FNotifier; }
  bool IsActive() override { return true; }

  int PageSize = 2;
  // The actions run, by button index.
  std::vector<int> Actions;

private:
  TDataSet* FDataSet;
  TcxNavigatorControlButtons* FButtons;
  TcxNavigatorControlNotifier FNotifier;
  TBookmark FBookmark;
};

class TNavigatorHost : public TCustomControl, public IcxNavigatorOwner {
  DECLARE_CLASS(TNavigatorHost, TCustomControl)
public:
  explicit TNavigatorHost(TComponent* owner);
  ~TNavigatorHost() override;

  TcxNavigatorControlButtons* NavigatorButtons() const { return FButtons.get(); }
  TcxNavigatorViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  // Follows `target` (nullptr: none).
  void SetTarget(IcxNavigatorTarget* target);
  // The navigator's rectangle; a change lays it out again.
  void SetNavigatorBounds(const TRect& r);
  // The centre of the laid-out button of a button index.
  TPoint ButtonCentre(int buttonIndex);
  // The enabled state the navigator shows of each button ('1' or '0').
  std::string EnabledStates();

  int LayoutRefreshes = 0;
  bool ShowsHints = true;

  // IcxNavigatorOwner
  TRect GetBounds() override { return FBounds; }
  TcxCustomNavigatorButtons* GetButtons() override { return FButtons.get(); }
  TCanvas* GetCanvas() override { return Canvas(); }
  TWinControl* GetControl() override { return this; }
  bool GetFocused() override { return false; }
  TcxLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  TComponent* GetOwnerComponent() override { return this; }
  bool GetShowHint() override { return ShowsHints; }
  bool GetTabStop() override { return false; }
  void RefreshButtonsState() override;
  void RefreshLayout() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TcxNavigatorControlButtons> FButtons;
  std::unique_ptr<TcxNavigatorViewInfo> FViewInfo;
  IcxNavigatorTarget* FTarget = nullptr;
  TRect FBounds;
};
