// Style controllers and the default edit style controller.
#include "inplace/styles/stylecontroller.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/typinfo.h"
#include "inplace/namespace.h"

namespace tarnel::inplace {

// Holds frame values that many editors share and tells the linked editors when one changes. A
// setter stores a new value and calls Changed, which passes each link to NotifyLink; that runs the
// editor's layout and then raises OnStyleChanged. Changed stays silent inside an update pair or
// while a form loads, and EndUpdate or Loaded then sends one notification for the lot. The default
// controller, which ordinary edit styles follow, is also kept here and has to be created and freed
// explicitly.
IMPLEMENT_ENUM_INFO(TdxEditBorderStyle, "xbsNone", "xbsSingle", "xbsThick", "xbsFlat", "xbs3D")
IMPLEMENT_ENUM_INFO(TdxEditButtonViewStyle, "btsDefault", "bts3D", "btsFlat", "btsSimple", "btsHotFlat")
IMPLEMENT_ENUM_INFO(TdxEditButtonTransparence, "ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive")
IMPLEMENT_ENUM_INFO(TdxEditEdge, "edgLeft", "edgTop", "edgRight", "edgBottom")

namespace {
std::unique_ptr<TdxEditStyleController> gDefaultController;
} // namespace

// --- TdxStyleController -------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxStyleController) {}

TdxStyleController::TdxStyleController(TComponent* owner) : TComponent(owner) {}

// The links are editors that outlive nothing here: they are dropped unseen.
TdxStyleController::~TdxStyleController() { FLife.Expire(); }

void TdxStyleController::Loaded() {
  // The inherited call comes first because it ends the loading state; before that, Changed would
  // return without telling anyone.
  TComponent::Loaded();
  Changed();
}

// Links are neither owned nor checked for duplicates: an editor added twice is notified twice, and
// RemoveLink takes out one entry at a time.
void TdxStyleController::AddLink(TObject* link) { FLinks.push_back(link); }

void TdxStyleController::RemoveLink(TObject* link) {
  auto it = std::find(FLinks.begin(), FLinks.end(), link);
  // Removing a link that is not in the list does nothing.
  if (it != FLinks.end()) FLinks.erase(it);
}

void TdxStyleController::NotifyLink(TObject* link) {
  if (OnStyleChanged) OnStyleChanged(this, link);
}

void TdxStyleController::EndUpdate() {
  // The count never goes below zero, so an unmatched call simply notifies. With two nested pairs,
  // the inner call goes from 2 to 1 and stays silent, and the outer one reaches 0 and notifies,
  // even if no value changed.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TdxStyleController::Changed() {
  // A change held back here is not recorded; the closing EndUpdate or Loaded notifies regardless.
  if (FUpdateCount > 0 || ComponentState().Contains(csLoading)) return;
  // Over the links counted at the start; a link that goes meanwhile shortens
  // the list, and the loop stops at its end.
  const size_t count = FLinks.size();
  // Goes by index because a handler may add or remove links, which could invalidate an iterator.
  for (size_t i = 0; i < count && i < FLinks.size(); ++i) NotifyLink(FLinks[i]);
}

// --- TdxEditStyleController -----------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TdxEditStyleController) {
  // The defaults declared here are the values RestoreDefaults sets; keep the two in step, since a
  // value equal to its default is left out of a saved form.
  p.Property("BorderColor", &TdxEditStyleController::BorderColor, &TdxEditStyleController::SetBorderColor)
      .Idents(ColorIdentifiers())
      .Default(clWindowFrame);
  p.Property("BorderStyle", &TdxEditStyleController::BorderStyle, &TdxEditStyleController::SetBorderStyle)
      .Default(xbs3D);
  p.Property("ButtonStyle", &TdxEditStyleController::ButtonStyle, &TdxEditStyleController::SetButtonStyle)
      .Default(btsDefault);
  p.Property("ButtonTransparence", &TdxEditStyleController::ButtonTransparence,
             &TdxEditStyleController::SetButtonTransparence)
      .Default(ebtNone);
  p.Property("Edges", &TdxEditStyleController::Edges, &TdxEditStyleController::SetEdges).Default(dxAllEditEdges);
  p.Property("HotTrack", &TdxEditStyleController::HotTrack, &TdxEditStyleController::SetHotTrack).Default(false);
  p.Property("Shadow", &TdxEditStyleController::Shadow, &TdxEditStyleController::SetShadow).Default(false);
  p.Event("OnStyleChanged", &TdxEditStyleController::OnStyleChanged);
}

TdxEditStyleController::TdxEditStyleController(TComponent* owner) : TdxStyleController(owner) {}

template <class V> void TdxEditStyleController::Update(V& field, V value) {
  // Setting the same value again notifies nobody. Unlike an edit style, a controller keeps no
  // record of which values were assigned.
  if (field == value) return;
  field = value;
  Changed();
}

void TdxEditStyleController::SetBorderColor(TColor value) { Update(FBorderColor, value); }
void TdxEditStyleController::SetBorderStyle(TdxEditBorderStyle value) { Update(FBorderStyle, value); }
void TdxEditStyleController::SetButtonStyle(TdxEditButtonViewStyle value) { Update(FButtonStyle, value); }
void TdxEditStyleController::SetButtonTransparence(TdxEditButtonTransparence value) {
  Update(FButtonTransparence, value);
}
void TdxEditStyleController::SetEdges(TdxEditEdges value) { Update(FEdges, value); }
void TdxEditStyleController::SetHotTrack(bool value) { Update(FHotTrack, value); }
void TdxEditStyleController::SetShadow(bool value) { Update(FShadow, value); }

void TdxEditStyleController::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdxEditStyleController*>(source);
  // Any other kind of source is left to the inherited Assign.
  if (!other) {
    TdxStyleController::Assign(source);
    return;
  }
  // Seven setters would otherwise cause up to seven rounds of layout; the pair makes it one.
  BeginUpdate();
  SetBorderColor(other->BorderColor());
  SetBorderStyle(other->BorderStyle());
  SetButtonStyle(other->ButtonStyle());
  SetButtonTransparence(other->ButtonTransparence());
  SetEdges(other->Edges());
  SetHotTrack(other->HotTrack());
  SetShadow(other->Shadow());
  EndUpdate();
}

void TdxEditStyleController::RestoreDefaults() {
  // Descendants may wrap this in their own pair, and then the single notification waits for the
  // outer EndUpdate.
  BeginUpdate();
  SetBorderColor(clWindowFrame);
  SetBorderStyle(xbs3D);
  SetButtonStyle(btsDefault);
  SetButtonTransparence(ebtNone);
  SetEdges(dxAllEditEdges);
  SetHotTrack(false);
  SetShadow(false);
  EndUpdate();
}

void TdxEditStyleController::NotifyLink(TObject* link) {
  // A link that is not a styled editor skips the layout but still gets the event.
  auto* edit = dynamic_cast<IdxStyledEdit*>(link);
  if (edit) {
    // Null means the editor follows its style's controller, so it is laid out. If the editor has
    // its own controller, a change in the default one returns early, with neither layout nor
    // event, while a change in its own goes through.
    TdxEditStyleController* own = edit->StyleController();
    // The default controller leaves alone editors with a controller of their own.
    if (own && own != this) return;
    edit->LayoutChanged();
  }
  TdxStyleController::NotifyLink(link);
}

TdxEditStyleController* dxDefaultEditStyleController() { return gDefaultController.get(); }

void dxCreateDefaultEditStyleController() {
  // A repeated call keeps the existing controller and the links it holds. It has no owner
  // component, so this pointer alone frees it.
  if (!gDefaultController) gDefaultController = std::make_unique<TdxEditStyleController>(nullptr);
}

// Destroying the controller expires its watches, so styles that outlive it skip unlinking, and the
// accessor returns nullptr from here on.
void dxFreeDefaultEditStyleController() { gDefaultController.reset(); }

}  // namespace tarnel::inplace
