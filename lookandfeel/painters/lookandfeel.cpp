// Look-and-feel settings, the root and the controller.
#include "lookandfeel/painters/lookandfeel.h"

#include "lookandfeel/painters/flatpainters.h"
#include "lookandfeel/painters/themedpainter.h"
#include <algorithm>

#include "platform/rtl/typinfo.h"

namespace tarnel::lookandfeel {

// Works out which drawing kind and native-style flag apply to each settings object and picks the
// painter class from them. An object uses its own value where one is assigned and otherwise its
// master's, or the root's when it has no master. Setters compare the effective values before and
// after, and Changed refreshes the cached pair and passes real differences down to the followers.
// The root pointer and the controller count are shared by the whole process without locking, and
// cxInitializeLookAndFeel has to run before objects are created if they are to follow the root.
IMPLEMENT_ENUM_INFO(TcxLookAndFeelKind, "lfFlat", "lfStandard", "lfUltraFlat")
IMPLEMENT_ENUM_INFO(TcxLookAndFeelValue, "lfvKind", "lfvNativeStyle")

namespace {
// Set by cxInitializeLookAndFeel and deleted by cxFinalizeLookAndFeel; code here tests it for null
// because objects may exist outside that span.
TcxLookAndFeel* rootLookAndFeel = nullptr;
int controllerCount = 0;

// Calls through the listener, so callers rule out null first.
bool IsController(IcxLookAndFeelListener* listener) {
  return listener->GetObject()->InheritsFrom(&TcxLookAndFeelController::StaticClass());
}
} // namespace

TcxLookAndFeel* cxGetRootLookAndFeel() { return rootLookAndFeel; }
int cxLookAndFeelControllerCount() { return controllerCount; }

// --- TcxLookAndFeel ---------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookAndFeel) {
  p.Property("AssignedValues", &TcxLookAndFeel::AssignedValues, &TcxLookAndFeel::SetAssignedValues).NoDefault();
  p.Property("Kind", &TcxLookAndFeel::Kind, &TcxLookAndFeel::SetKind).NoDefault().Stored(&TcxLookAndFeel::IsKindStored);
  p.Property("NativeStyle", &TcxLookAndFeel::NativeStyle, &TcxLookAndFeel::SetNativeStyle)
      .NoDefault()
      .Stored(&TcxLookAndFeel::IsNativeStyleStored);
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* owner) : TcxInterfacedPersistent(owner) {
  // Null while the root itself is being built, which keeps it from following anything.
  // FMasterLookAndFeel stays null for ordinary objects too: null there means "follow the root".
  if (rootLookAndFeel) {
    rootLookAndFeel->AddListener(this);
    FCurrentKind = GetEffectiveKind();
    FCurrentNativeStyle = GetEffectiveNativeStyle();
  }
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Followers answer MasterDestroying by removing themselves from this list. The flag makes
  // RemoveListener leave the list alone, so the walk by index skips nobody; the list is cleared
  // afterwards.
  FNotifying = true;
  for (size_t i = 0; i < FListeners.size(); ++i) FListeners[i]->MasterDestroying(this);
  FNotifying = false;
  FListeners.clear();
  if (TcxLookAndFeel* master = GetEffectiveMaster()) master->RemoveListener(this);
  if (FIsRoot) {
    rootLookAndFeel = nullptr;
    FIsRoot = false;
  }
}

void TcxLookAndFeel::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TcxLookAndFeel*>(source);
  if (!other) {
    TcxInterfacedPersistent::Assign(source);
    return;
  }
  // The snapshot must precede the field changes, or CheckStateChanges would have no old values to
  // compare with.
  SaveState();
  FAssignedKind = other->FAssignedKind;
  FAssignedNativeStyle = other->FAssignedNativeStyle;
  FAssignedValues = other->FAssignedValues;
  // When the source is the root its effective master is null, so this object then follows the
  // root.
  SetMasterLookAndFeel(other->GetEffectiveMaster());
  CheckStateChanges();
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues value) {
  // Only the flags change here. The stored values survive, so after SetKind(lfFlat) and Reset,
  // assigning {lfvKind} again brings lfFlat back.
  if (value == FAssignedValues) return;
  SaveState();
  FAssignedValues = value;
  CheckStateChanges();
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind value) {
  TcxLookAndFeelKind current = FCurrentKind;
  // The value counts as assigned even if it equals the inherited one. With the root at
  // lfUltraFlat, SetKind(lfUltraFlat) tells nobody, yet a later change of the root's kind no
  // longer gets through.
  FAssignedValues += lfvKind;
  FAssignedKind = value;
  if (GetEffectiveKind() != current) Changed({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool value) {
  bool current = FCurrentNativeStyle;
  FAssignedValues += lfvNativeStyle;
  FAssignedNativeStyle = value;
  if (GetEffectiveNativeStyle() != current) Changed({lfvNativeStyle});
}

void TcxLookAndFeel::Reset() { SetAssignedValues({}); }

TcxLookAndFeel* TcxLookAndFeel::GetEffectiveMaster() const {
  if (FIsRoot) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : rootLookAndFeel;
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* value) {
  if (FIsRoot || value == this || value == GetEffectiveMaster()) return;
  SaveState();
  // The old master has to be left before the field changes, because GetEffectiveMaster reads that
  // field.
  if (TcxLookAndFeel* old = GetEffectiveMaster()) old->RemoveListener(this);
  FMasterLookAndFeel = value;
  if (TcxLookAndFeel* master = GetEffectiveMaster()) master->AddListener(this);
  CheckStateChanges();
}

TcxLookAndFeelKind TcxLookAndFeel::GetEffectiveKind() const {
  return FAssignedValues.Contains(lfvKind) ? FAssignedKind : GetDefaultKind();
}

bool TcxLookAndFeel::GetEffectiveNativeStyle() const {
  return FAssignedValues.Contains(lfvNativeStyle) ? FAssignedNativeStyle : GetDefaultNativeStyle();
}

TcxLookAndFeelKind TcxLookAndFeel::GetDefaultKind() const {
  if (FIsRoot) return lfUltraFlat;
  // Reads the master's cached value, which is why Changed refreshes its own cache before it tells
  // the followers.
  if (FMasterLookAndFeel) return FMasterLookAndFeel->Kind();
  return rootLookAndFeel ? rootLookAndFeel->Kind() : lfUltraFlat;
}

bool TcxLookAndFeel::GetDefaultNativeStyle() const {
  if (FIsRoot) return false;
  if (FMasterLookAndFeel) return FMasterLookAndFeel->NativeStyle();
  return rootLookAndFeel ? rootLookAndFeel->NativeStyle() : false;
}

namespace {
TcxCustomLookAndFeelPainterClass PainterOfKind(TcxLookAndFeelKind kind) {
  switch (kind) {
  case lfFlat: return &TcxFlatLookAndFeelPainter::StaticClass();
  case lfStandard: return &TcxStandardLookAndFeelPainter::StaticClass();
  default: return &TcxUltraFlatLookAndFeelPainter::StaticClass();
  }
}
} // namespace

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainter() const { return GetPainterForTheme({}); }

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainterForTheme(TdxThemeClassKinds themeKinds) const {
  // The themed painter takes precedence over the kind; without available themes the flag has no
  // effect and the kind decides.
  if (FCurrentNativeStyle && dxThemesAvailable(themeKinds)) return &TcxWinXPLookAndFeelPainter::StaticClass();
  return PainterOfKind(FCurrentKind);
}

void TcxLookAndFeel::AddListener(IcxLookAndFeelListener* listener) {
  if (!listener) return;
  bool controller = IsController(listener);
  // Controllers edit the root, so another look-and-feel turns them away and they are not counted
  // there.
  if (controller && !FIsRoot) return;
  for (auto* l : FListeners)
    if (l == listener) return;
  // Reached after the duplicate test, so adding a controller twice counts it once.
  if (controller) ++controllerCount;
  FListeners.push_back(listener);
}

void TcxLookAndFeel::RemoveListener(IcxLookAndFeelListener* listener) {
  if (!listener) return;
  auto it = std::find(FListeners.begin(), FListeners.end(), listener);
  if (it == FListeners.end()) return;
  if (!FNotifying) FListeners.erase(it);
  if (FIsRoot && IsController(listener)) {
    // When the last controller leaves, the root drops its assigned values and goes back to
    // lfUltraFlat and no native style, telling its followers. With two controllers, removing one
    // changes nothing.
    if (controllerCount == 1) Reset();
    --controllerCount;
  }
}

void TcxLookAndFeel::ResetUnassigned(TcxLookAndFeel*, TcxLookAndFeelValues changedValues) {
  // Values assigned here hide the master's. If kind and native style both change and kind is
  // assigned, just native style goes on; if nothing is left, the branch below is not told.
  Changed(changedValues - FAssignedValues);
}

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
  ResetUnassigned(sender, changedValues);
}

// Falls back to the root as master, so no pointer to the dying object is kept.
void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

void TcxLookAndFeel::Changed(TcxLookAndFeelValues changedValues) {
  if (changedValues.Empty() || FNotifying) return;
  FCurrentKind = GetEffectiveKind();
  FCurrentNativeStyle = GetEffectiveNativeStyle();
  // A listener may leave the list while it is told: the walk then stays
  // at the same index.
  for (size_t i = 0; i < FListeners.size();) {
    size_t count = FListeners.size();
    FListeners[i]->MasterChanged(this, changedValues);
    if (FListeners.size() == count) ++i;
  }
  // Runs last, when the followers have already taken over the new values.
  if (OnChanged) OnChanged(this, changedValues);
}

void TcxLookAndFeel::SaveState() {
  FSavedKind = FCurrentKind;
  FSavedNativeStyle = FCurrentNativeStyle;
}

void TcxLookAndFeel::CheckStateChanges() {
  // Compares effective values, not flags, so moving to a master with the same kind and native
  // style stays silent.
  TcxLookAndFeelValues changed;
  if (GetEffectiveKind() != FSavedKind) changed += lfvKind;
  if (GetEffectiveNativeStyle() != FSavedNativeStyle) changed += lfvNativeStyle;
  Changed(changed);
}

// --- TcxLookAndFeelController -------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxLookAndFeelController) {
  p.Property("Kind", &TcxLookAndFeelController::Kind, &TcxLookAndFeelController::SetKind).Default(lfUltraFlat);
  p.Property("NativeStyle", &TcxLookAndFeelController::NativeStyle, &TcxLookAndFeelController::SetNativeStyle)
      .Default(false);
}

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* owner) : TComponent(owner) {
  // Before start-up there is no root: the controller is not counted, its setters do nothing and
  // its getters give the defaults.
  if (rootLookAndFeel) rootLookAndFeel->AddListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Done in this destructor's body, while GetObject still answers with a controller, so the count
  // goes down correctly.
  if (rootLookAndFeel) rootLookAndFeel->RemoveListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  return rootLookAndFeel ? rootLookAndFeel->Kind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind value) {
  if (rootLookAndFeel) rootLookAndFeel->SetKind(value);
}

bool TcxLookAndFeelController::NativeStyle() const { return rootLookAndFeel ? rootLookAndFeel->NativeStyle() : false; }

void TcxLookAndFeelController::SetNativeStyle(bool value) {
  if (rootLookAndFeel) rootLookAndFeel->SetNativeStyle(value);
}

// Nothing to update: the getters read the root on each call.
void TcxLookAndFeelController::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}
void TcxLookAndFeelController::MasterDestroying(TcxLookAndFeel*) {}

// --- Start-up ------------------------------------------------------------------------------------------

void cxInitializeLookAndFeel() {
  if (rootLookAndFeel) return;
  auto* root = new TcxLookAndFeel(nullptr);
  // Marked before the pointer is published, so the root never looks like a follower of itself.
  root->FIsRoot = true;
  rootLookAndFeel = root;
  controllerCount = 0;
  RegisterClass(&TcxLookAndFeelController::StaticClass());
}

void cxFinalizeLookAndFeel() {
  // The pointer stays set while the destructor runs, since followers told of the end still look up
  // the root through it. Without a root the delete does nothing.
  delete rootLookAndFeel;
  rootLookAndFeel = nullptr;
}

}  // namespace tarnel::lookandfeel
