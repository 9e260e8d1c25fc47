// The test host of a navigator and its dataset target.
#include "editors_ext/navigator/tests/navigatorhost.h"

#include "platform/rtl/services.h"
#include "platform/rtl/typinfo.h"
#include "platform/win32.h"

using namespace tarnel::editors_ext;

// Links a navigator to a dataset in both directions. The host passes the mouse to its view info, a
// click comes back as ExecuteButtonAction on the target, and the target moves or edits the dataset
// and tells its notifier. The notifier calls RefreshButtonsState on the listed hosts, which reads
// the target's answers again. A target must outlive its attachment to a host, because changing it
// or destroying the host still takes the host off its notifier.
TDataSetNavigatorTarget::TDataSetNavigatorTarget(TDataSet* dataSet, TcxNavigatorControlButtons* buttons)
    : FDataSet(dataSet), FButtons(buttons) {}

bool TDataSetNavigatorTarget::CanDelete() { return FDataSet->CanModify() && !FDataSet->IsEmpty(); }
bool TDataSetNavigatorTarget::CanEdit() { return FDataSet->CanModify(); }
bool TDataSetNavigatorTarget::CanInsert() { return FDataSet->CanModify(); }
bool TDataSetNavigatorTarget::IsBof() { return FDataSet->BOF(); }
bool TDataSetNavigatorTarget::IsEof() { return FDataSet->Eof(); }

// Inserting counts as editing, so Post and Cancel are available for a new record as well.
bool TDataSetNavigatorTarget::IsEditing() {
  return FDataSet->State() == dsEdit || FDataSet->State() == dsInsert;
}

void TDataSetNavigatorTarget::ExecuteButtonAction(int buttonIndex) {
  // Recorded before anything runs, so a delete that is then refused is listed too.
  Actions.push_back(buttonIndex);
  switch (buttonIndex) {
  case nbFirst: FDataSet->First(); break;
  case nbPriorPage: FDataSet->MoveBy(-PageSize); break;
  case nbPrior: FDataSet->Prior(); break;
  case nbNext: FDataSet->Next(); break;
  case nbNextPage: FDataSet->MoveBy(PageSize); break;
  case nbLast: FDataSet->Last(); break;
  case nbInsert: FDataSet->Insert(); break;
  case nbDelete:
    // With the confirmation off, the condition ends here and no box is shown.
    if (!FButtons->ConfirmDelete() ||
        Service<TMessageBoxService>().Show(nullptr, "Delete record?", "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES)
      FDataSet->Delete();
    break;
  case nbEdit: FDataSet->Edit(); break;
  case nbPost: FDataSet->Post(); break;
  case nbCancel: FDataSet->Cancel(); break;
  case nbRefresh: FDataSet->Refresh(); break;
  case nbSaveBookmark: FBookmark = FDataSet->GetBookmark(); break;
  case nbGotoBookmark: FDataSet->GotoBookmark(FBookmark); break;
  // Filter ends here: the action is recorded and announced, but the dataset is left alone.
  default: break;
  }
  // Comes after the action, so the hosts read the new position and state.
  FNotifier.NotifyAll();
}

IMPLEMENT_CLASS(TNavigatorHost)

TNavigatorHost::TNavigatorHost(TComponent* owner)
    : TCustomControl(owner), FLookAndFeel(std::make_unique<TcxLookAndFeel>(nullptr)), FBounds(Rect(0, 0, 10, 10)) {
  FButtons = std::make_unique<TcxNavigatorControlButtons>(this);
  // Reads FTarget at each call, so SetTarget has no need to wire the buttons again.
  FButtons->GetTarget = [this] { return FTarget; };
  FViewInfo = std::make_unique<TcxNavigatorViewInfo>(this, false);
  SetBounds(0, 0, 300, 40);
}

TNavigatorHost::~TNavigatorHost() {
  // Leaves the notifier while the view info still exists, as SetTarget also lays it out.
  SetTarget(nullptr);
  // Goes before the buttons, because the layout keeps pointers to them.
  FViewInfo.reset();
  FButtons.reset();
}

void TNavigatorHost::SetTarget(IcxNavigatorTarget* target) {
  // Removing before adding also suits setting the same target again.
  if (FTarget) FTarget->GetNotifier()->RemoveNavigator(this);
  FTarget = target;
  if (FTarget) FTarget->GetNotifier()->AddNavigator(this);
  RefreshLayout();
}

void TNavigatorHost::SetNavigatorBounds(const TRect& r) {
  FBounds = r;
  RefreshLayout();
}

void TNavigatorHost::RefreshButtonsState() { FViewInfo->UpdateButtonsEnabled(); }

void TNavigatorHost::RefreshLayout() {
  ++LayoutRefreshes;
  // A request can come while there is no view info, as during construction; it is counted but does
  // nothing more.
  if (!FViewInfo) return;
  FViewInfo->SetDirty();
  FViewInfo->Recalculate();
  Invalidate();
}

// A button at 60..80 by 0..20 gives (70, 10), and one that is not visible gives (-1, -1).
TPoint TNavigatorHost::ButtonCentre(int buttonIndex) {
  int index = FViewInfo->ViewInfoIndexOf(buttonIndex);
  if (index < 0) return {-1, -1};
  TRect r = FViewInfo->ButtonViewInfo(index).Bounds;
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

std::string TNavigatorHost::EnabledStates() {
  std::string states;
  for (int i = 0; i < cxNavigatorButtonCount; ++i) {
    int index = FViewInfo->ViewInfoIndexOf(i);
    // An invisible button shows as '0', so positions in the string do not shift.
    states += index >= 0 && FViewInfo->ButtonViewInfo(index).Enabled ? '1' : '0';
  }
  return states;
}

void TNavigatorHost::Paint() { FViewInfo->Paint(); }

void TNavigatorHost::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) FViewInfo->MouseDown(x, y);
}

void TNavigatorHost::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  FViewInfo->MouseMove(x, y);
}

void TNavigatorHost::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft) FViewInfo->MouseUp();
}
