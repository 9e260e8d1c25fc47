// Container styles and style controllers.
#include "lookandfeel/containers/containerstyle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lookandfeel/containers/container.h"
#include "platform/rtl/typinfo.h"
#include "platform/graphics/font.h"
#include "platform/rtl/classcast.h"
#include "platform/rtl/exceptions.h"

namespace tarnel::lookandfeel {

// Resolves the appearance values of containers and lets style controllers share them. In the usual
// mode a getter takes the style's own value if its bit in FAssignedValues is set, then the nearest
// controller style that has it, then a default. Setters mark the bit and call Changed, which waits
// for the end of an update block before raising OnChanged. For a controller's own style that event
// leads to TcxStyleController::Changed, which notifies the listening styles, and these may belong
// to further controllers, so a change travels down the chain. The font is the exception to lookup
// on reading: it is copied into each listening style.
IMPLEMENT_ENUM_INFO(TcxContainerBorderStyle, "cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D", "cbsUltraFlat")

const TEnumInfo& EnumInfoOfType(TcxContainerStyleValue*) {
  static const TEnumInfo info = [] {
    TEnumInfo i{"TcxContainerStyleValue",
                {"csvBorderColor", "csvBorderStyle", "csvColor", "csvEdges", "csvFont", "csvHotTrack", "csvShadow",
                 "csvTransparentBorder"},
                0};
    // Values of descendant styles have no names here; they stream by number.
    for (int n = cxContainerStyleValueCount; n < 32; ++n) i.Names.push_back("csvValue" + std::to_string(n));
    return i;
  }();
  return info;
}

namespace {
constexpr uint32_t Bit(int index) { return uint32_t(1) << index; }

// Asked for the colour of each painted cell: the class chain, not a dynamic_cast.
TcxContainer* OwnerContainer(TPersistent* owner) { return ClassCast<TcxContainer>(owner); }
} // namespace

// --- TcxContainerStyle ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxContainerStyle) {
  // Ties storing to the bit of the value, so a value that merely comes from a controller or a
  // default is not written out as the style's own.
  auto stored = [](int index) {
    return [index](TObject* o) { return static_cast<TcxContainerStyle*>(o)->IsValueStored(index); };
  };
  p.Property("AssignedValues", &TcxContainerStyle::AssignedValues, &TcxContainerStyle::SetAssignedValues)
      .Default(TcxContainerStyleValues{});
  p.Property("BorderColor", &TcxContainerStyle::BorderColor, &TcxContainerStyle::SetBorderColor)
      .Idents(ColorIdentifiers())
      .NoDefault()
      .Stored(stored(csvBorderColor));
  p.Property("BorderStyle", &TcxContainerStyle::BorderStyle, &TcxContainerStyle::SetBorderStyle)
      .NoDefault()
      .Stored(stored(csvBorderStyle));
  // Reads GetStyleColor and not GetColor, so an assigned colour is streamed even while the
  // container shows its parent's colour.
  p.Property("Color", &TcxContainerStyle::GetStyleColor, &TcxContainerStyle::SetColor)
      .Idents(ColorIdentifiers())
      .NoDefault()
      .Stored(stored(csvColor));
  p.Property("Edges", &TcxContainerStyle::Edges, &TcxContainerStyle::SetEdges).NoDefault().Stored(stored(csvEdges));
  p.Property("Font", &TcxContainerStyle::Font, &TcxContainerStyle::SetFont).Stored(stored(csvFont));
  p.Property("HotTrack", &TcxContainerStyle::HotTrack, &TcxContainerStyle::SetHotTrack)
      .NoDefault()
      .Stored(stored(csvHotTrack));
  p.Property("LookAndFeel", &TcxContainerStyle::LookAndFeel, &TcxContainerStyle::SetLookAndFeel);
  p.Property("Shadow", &TcxContainerStyle::Shadow, &TcxContainerStyle::SetShadow).NoDefault().Stored(stored(csvShadow));
  p.Property("StyleController", &TcxContainerStyle::StyleController, &TcxContainerStyle::SetStyleController);
  p.Property("TransparentBorder", &TcxContainerStyle::TransparentBorder, &TcxContainerStyle::SetTransparentBorder)
      .NoDefault()
      .Stored(stored(csvTransparentBorder));
}

// In direct access mode the style owns no font and colour and font count as assigned from the
// start; otherwise it owns a font whose changes it watches.
TcxContainerStyle::TcxContainerStyle(TPersistent* owner, bool directAccessMode)
    : FOwner(owner), FDirectAccessMode(directAccessMode) {
  if (!directAccessMode) {
    FOwnFont = std::make_unique<TFont>();
    FOwnFont->OnChange = [this](TObject*) { FontChanged(); };
    FFont = FOwnFont.get();
  } else {
    FAssignedValues = Bit(csvColor) | Bit(csvFont);
  }
  // Has to exist before AddListener below, which links it to the look and feel of the controller's
  // style.
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(); };
  FStyleController = GetDefaultStyleController();
  if (FStyleController) FStyleController->AddListener(this);
}

// Entering direct mode drops the owned font and resets the assigned set to colour and font.
// Leaving it makes a new font and keeps that set. OnChanged is not raised either way.
void TcxContainerStyle::SetDirectAccessMode(bool value) {
  if (value == FDirectAccessMode) return;
  FDirectAccessMode = value;
  if (value) {
    FOwnFont.reset();
    FFont = nullptr;
    FAssignedValues = Bit(csvColor) | Bit(csvFont);
  } else {
    FOwnFont = std::make_unique<TFont>();
    FOwnFont->OnChange = [this](TObject*) { FontChanged(); };
    FFont = FOwnFont.get();
  }
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set first so that changes caused by the teardown below no longer reach OnChanged.
  FDestroying = true;
  if (FOwnFont) FOwnFont->OnChange = nullptr;
  // RemoveListener still uses the look and feel to clear its master, so FLookAndFeel is released
  // after this call.
  if (FStyleController) FStyleController->RemoveListener(this);
  FLookAndFeel.reset();
}

// Finds the nearest controller style that has the value itself. If this style uses controller A
// and A's style uses B, A is asked before B. The walk stops after 32 controllers, which bounds it
// should the links ever form a loop.
const TcxContainerStyle* TcxContainerStyle::ControllerStyleWith(int index) const {
  int guard = 0;
  for (TcxStyleController* c = FStyleController; c && guard < 32; ++guard) {
    TcxContainerStyle* s = c->Style();
    if (s->FAssignedValues & Bit(index)) return s;
    c = s->FStyleController;
  }
  return nullptr;
}

TColor TcxContainerStyle::BorderColor() const {
  if (FDirectAccessMode) return clDefault;
  if (FAssignedValues & Bit(csvBorderColor)) return FBorderColor;
  if (auto* s = ControllerStyleWith(csvBorderColor)) return s->FBorderColor;
  return GetDefaultBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() const {
  if (FAssignedValues & Bit(csvBorderStyle)) return FBorderStyle;
  // In direct mode an assigned border style still counts, but controllers are not asked and the
  // default follows at once.
  if (!FDirectAccessMode)
    if (auto* s = ControllerStyleWith(csvBorderStyle)) return s->FBorderStyle;
  return GetDefaultBorderStyle();
}

TColor TcxContainerStyle::GetStyleColor() const {
  if (FDirectAccessMode || (FAssignedValues & Bit(csvColor))) return FColor;
  if (auto* s = ControllerStyleWith(csvColor)) return s->FColor;
  return GetDefaultColor();
}

// The parent's colour wins even over an assigned Color while ParentColor is on and the container
// has a parent. GetStyleColor leaves that first check out.
TColor TcxContainerStyle::GetColor() const {
  if (!FDirectAccessMode)
    if (TcxContainer* container = OwnerContainer(FOwner); container && container->ParentColor() && container->Parent())
      return container->Parent()->Color();
  return GetStyleColor();
}

TcxBorders TcxContainerStyle::Edges() const {
  if (FDirectAccessMode) return {};
  if (FAssignedValues & Bit(csvEdges)) return FEdges;
  if (auto* s = ControllerStyleWith(csvEdges)) return s->FEdges;
  return GetDefaultEdges();
}

bool TcxContainerStyle::HotTrack() const {
  if (FAssignedValues & Bit(csvHotTrack)) return FHotTrack;
  if (!FDirectAccessMode)
    if (auto* s = ControllerStyleWith(csvHotTrack)) return s->FHotTrack;
  return GetDefaultHotTrack();
}

bool TcxContainerStyle::Shadow() const {
  if (FDirectAccessMode) return false;
  if (FAssignedValues & Bit(csvShadow)) return FShadow;
  if (auto* s = ControllerStyleWith(csvShadow)) return s->FShadow;
  return GetDefaultShadow();
}

bool TcxContainerStyle::TransparentBorder() const {
  if (FDirectAccessMode) return true;
  if (FAssignedValues & Bit(csvTransparentBorder)) return FTransparentBorder;
  if (auto* s = ControllerStyleWith(csvTransparentBorder)) return s->FTransparentBorder;
  return GetDefaultTransparentBorder();
}

void TcxContainerStyle::Assigned(int index) {
  FAssignedValues |= Bit(index);
  Changed();
}

// The bit is tested along with the value, so setting a colour equal to the one already in the
// field still marks it as assigned. The other value setters follow the same rule.
void TcxContainerStyle::SetBorderColor(TColor value) {
  if ((FAssignedValues & Bit(csvBorderColor)) && FBorderColor == value) return;
  FBorderColor = value;
  Assigned(csvBorderColor);
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle value) {
  if ((FAssignedValues & Bit(csvBorderStyle)) && FBorderStyle == value) return;
  FBorderStyle = value;
  Assigned(csvBorderStyle);
}

void TcxContainerStyle::SetColor(TColor value) {
  if ((FAssignedValues & Bit(csvColor)) && FColor == value) return;
  FColor = value;
  Assigned(csvColor);
}

void TcxContainerStyle::SetEdges(TcxBorders value) {
  if ((FAssignedValues & Bit(csvEdges)) && FEdges == value) return;
  FEdges = value;
  Assigned(csvEdges);
}

void TcxContainerStyle::SetHotTrack(bool value) {
  if ((FAssignedValues & Bit(csvHotTrack)) && FHotTrack == value) return;
  FHotTrack = value;
  Assigned(csvHotTrack);
}

// If FShadow is already false but unassigned and a controller gives true, SetShadow(false) still
// sets the bit, and Shadow() changes from true to false.
void TcxContainerStyle::SetShadow(bool value) {
  if ((FAssignedValues & Bit(csvShadow)) && FShadow == value) return;
  FShadow = value;
  Assigned(csvShadow);
}

void TcxContainerStyle::SetTransparentBorder(bool value) {
  if ((FAssignedValues & Bit(csvTransparentBorder)) && FTransparentBorder == value) return;
  FTransparentBorder = value;
  Assigned(csvTransparentBorder);
}

void TcxContainerStyle::SetFont(TFont* value) {
  if (FDirectAccessMode) {
    // Direct mode keeps the pointer itself and copies nothing, so the font has to outlive its use
    // here. No change is raised.
    FFont = value;
    return;
  }
  // The copy and the assignment each call Changed; the update block merges them into one
  // notification.
  BeginUpdate();
  FSyncingFont = true;  // the copy is marked assigned once, below
  FOwnFont->Assign(value);
  FSyncingFont = false;
  Assigned(csvFont);
  EndUpdate();
}

// Runs when the owned font is edited in place, which makes it the style's own. Copies made under
// FSyncingFont leave the bit alone, so a font taken from a controller stays inherited.
void TcxContainerStyle::FontChanged() {
  if (!FSyncingFont) FAssignedValues |= Bit(csvFont);
  Changed();
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* value) { FLookAndFeel->Assign(value); }

// The default controller is reported as null, and SetStyleController turns null back into the
// default. Assign can therefore pass the result on directly.
TcxStyleController* TcxContainerStyle::StyleController() const {
  return FStyleController == GetDefaultStyleController() ? nullptr : FStyleController;
}

namespace {

std::string ControllerName(TcxStyleController* controller) {
  return controller->Name().empty() ? controller->ClassName() : controller->Name();
}

} // namespace

void TcxContainerStyle::SetStyleController(TcxStyleController* value) {
  if (!value) value = GetDefaultStyleController();
  // A controller's own style cannot listen to that controller; such a request is ignored.
  for (TPersistent* o = FOwner; o; o = o->GetOwner())
    if (o == value) return;
  if (value == FStyleController) return;
  // A controller whose style takes its values, through a chain of
  // controllers, from one that owns this style would ask itself for its
  // values without end.
  std::string chain;
  std::vector<TcxStyleController*> seen;
  // Follows the controllers from value onwards and stops at the end or at one already seen. If A's
  // style uses B, setting A on B's style finds B as the next controller and as the owner of this
  // style, and throws with the path B -> A -> B. Nothing has been changed at that point, so the
  // old controller stays.
  for (TcxStyleController* c = value; c && std::find(seen.begin(), seen.end(), c) == seen.end();
       c = c->Style()->StyleController()) {
    seen.push_back(c);
    chain += " -> " + ControllerName(c);
    TcxStyleController* next = c->Style()->StyleController();
    for (TPersistent* o = FOwner; o && next; o = o->GetOwner())
      if (o == next)
        throw EInvalidOperation("StyleController " + ControllerName(value) +
                                " would close a cycle of style controllers: " + ControllerName(next) + chain +
                                " -> " + ControllerName(next));
  }
  // The old controller goes first because RemoveListener clears the master look and feel; after
  // AddListener it would wipe out the new link.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = value;
  if (value) value->AddListener(this);
  ControllerAttached();
}

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  if (FDirectAccessMode) {
    // Shifting a 32-bit value by 32 is undefined in C++, hence the separate case. A count of 8
    // gives 0xFF.
    uint32_t all = GetValueCount() >= 32 ? 0xFFFFFFFFu : Bit(GetValueCount()) - 1;
    return TcxContainerStyleValues::FromBits(all);
  }
  return TcxContainerStyleValues::FromBits(FAssignedValues);
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues value) {
  uint32_t bits = static_cast<uint32_t>(value.Bits());
  if (bits == FAssignedValues) return;
  FAssignedValues = bits;
  // Clearing the font bit has to fetch the controller's font again. The other values need no such
  // step, since their getters look them up on each read.
  SyncFontFromController();
  Changed();
}

// True for a value of the style's own or of a controller in the chain, unlike IsValueStored, which
// looks at the own bit alone.
bool TcxContainerStyle::IsValueAssigned(int index) const {
  if (index < 0 || index >= cxContainerStyleValueCount) return false;
  return (FAssignedValues & Bit(index)) || ControllerStyleWith(index);
}

bool TcxContainerStyle::IsValueStored(int index) const {
  if (!(FAssignedValues & Bit(index))) return false;
  // A container class can name style values it does not use; these are not stored even when
  // assigned.
  if (TcxContainer* container = OwnerContainer(FOwner))
    return !static_cast<const TcxContainerMeta*>(container->ClassType())
                ->GetUnusedStyleValues()
                .Contains(static_cast<TcxContainerStyleValue>(index));
  return true;
}

// Does nothing if the style has a font of its own or works in direct mode. FSyncingFont stops the
// copy from being taken for a user's edit in FontChanged.
void TcxContainerStyle::SyncFontFromController() {
  if (FDirectAccessMode || (FAssignedValues & Bit(csvFont))) return;
  const TcxContainerStyle* s = ControllerStyleWith(csvFont);
  if (!s || !s->FFont) return;
  FSyncingFont = true;
  FOwnFont->Assign(s->FFont);
  FSyncingFont = false;
}

TColor TcxContainerStyle::GetDefaultBorderColor() const { return clWindowFrame; }

// The default follows the look and feel, lfFlat giving cbsFlat and lfStandard cbs3D, which is one
// reason why a change of look and feel has to raise Changed. A missing look and feel is treated as
// lfUltraFlat.
TcxContainerBorderStyle TcxContainerStyle::GetDefaultBorderStyle() const {
  switch (FLookAndFeel ? FLookAndFeel->Kind() : lfUltraFlat) {
  case lfFlat: return cbsFlat;
  case lfStandard: return cbs3D;
  default: return cbsUltraFlat;
  }
}

TColor TcxContainerStyle::GetDefaultColor() const {
  if (TcxContainer* container = OwnerContainer(FOwner); container && container->ParentColor() && container->Parent())
    return container->Parent()->Color();
  return clWindow;
}

TcxBorders TcxContainerStyle::GetDefaultEdges() const { return cxBordersAll; }
bool TcxContainerStyle::GetDefaultHotTrack() const { return true; }
bool TcxContainerStyle::GetDefaultShadow() const { return false; }
bool TcxContainerStyle::GetDefaultTransparentBorder() const { return true; }

bool TcxContainerStyle::GetValueName(int index, std::string& name) const {
  static const char* const names[] = {"BorderColor", "BorderStyle", "Color",   "Edges",
                                      "Font",        "HotTrack",    "Shadow", "TransparentBorder"};
  if (index < 0 || index >= cxContainerStyleValueCount) return false;
  name = names[index];
  return true;
}

// Returns the container to its parent's font but not its parent's colour, then clears the look and
// feel and all assigned bits as one update.
void TcxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  try {
    if (TcxContainer* container = OwnerContainer(FOwner)) {
      container->SetParentColor(false);
      container->SetParentFont(true);
    }
    FLookAndFeel->Reset();
    SetAssignedValues({});
    // SetAssignedValues returns early if no bit was set, so the notification is requested here in
    // any case.
    FChangePending = true;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxContainerStyle::BeginUpdate() { ++FUpdateCount; }

// Blocks may nest, and a call without a matching BeginUpdate is ignored. Setting Color and Shadow
// inside one block gives a single OnChanged at the outermost end.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangePending) Changed();
}

void TcxContainerStyle::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  // Direct mode and destruction swallow the event, yet the pending mark is still cleared.
  if (!FDirectAccessMode && !FDestroying && OnChanged) OnChanged();
  FChangePending = false;
}

void TcxContainerStyle::ControllerChanged() {
  SyncFontFromController();
  Changed();
}

void TcxContainerStyle::ControllerAttached() {
  SyncFontFromController();
  Changed();
}

// Called from the destructor of a controller. Passing null moves the style over to the default
// controller.
void TcxContainerStyle::ControllerRemoved(TcxStyleController* controller) {
  if (controller == FStyleController) SetStyleController(nullptr);
}

// Copies the fields and not the getters' results, so a value the source inherits stays inherited
// here and is looked up through the controller copied with it.
void TcxContainerStyle::Assign(TPersistent* source) {
  auto* style = dynamic_cast<TcxContainerStyle*>(source);
  if (!style) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    SetStyleController(style->StyleController());
    FLookAndFeel->Assign(style->FLookAndFeel.get());
    FBorderColor = style->FBorderColor;
    FBorderStyle = style->FBorderStyle;
    FColor = style->FColor;
    FEdges = style->FEdges;
    FHotTrack = style->FHotTrack;
    FShadow = style->FShadow;
    FTransparentBorder = style->FTransparentBorder;
    if (FDirectAccessMode) {
      // Shares the source's font object without copying it, so that font must live as long as this
      // style uses it.
      FFont = style->FFont;
    } else if (style->FFont) {
      FSyncingFont = true;
      FOwnFont->Assign(style->FFont);
      FSyncingFont = false;
    }
    // Copied after the font and the controller, so the set ends up equal to the source's whatever
    // those steps did to the bits.
    FAssignedValues = style->FAssignedValues;
    FChangePending = true;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// --- TcxStyleController ------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TcxStyleController) {}

TcxStyleController::TcxStyleController(TComponent* owner) : TComponent(owner) {}

// The listeners are detached while FStyle is still alive, because its look and feel is the master
// of theirs until RemoveListener clears the link.
TcxStyleController::~TcxStyleController() {
  FDestroying = true;
  std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) style->ControllerRemoved(this);
  FListeners.clear();
  FStyle.reset();
}

// The style is made on first use. The plain class is built directly in normal mode, another class
// through its class reference; if the object made is not a container style it is deleted and
// EInvalidCast is thrown, leaving FStyle empty.
TcxContainerStyle* TcxStyleController::Style() const {
  if (!FStyle) {
    auto* self = const_cast<TcxStyleController*>(this);
    TClass cls = GetStyleClass();
    std::unique_ptr<TcxContainerStyle> style;
    if (cls == &TcxContainerStyle::StaticClass()) {
      style = std::make_unique<TcxContainerStyle>(self, false);
    } else {
      TObject* made = cls->NewInstanceWith(self);
      style.reset(dynamic_cast<TcxContainerStyle*>(made));
      if (!style) {
        delete made;
        throw EInvalidCast(cls->ClassName() + " is not a container style class");
      }
    }
    style->OnChanged = [self] { self->Changed(); };
    FStyle = std::move(style);
  }
  return FStyle.get();
}

// Tells the listeners after loading, so that they pick up the values just read.
void TcxStyleController::Loaded() {
  TComponent::Loaded();
  Changed();
}

// A style already in the list is not added again, since it would then be notified twice for each
// change.
void TcxStyleController::AddListener(TcxContainerStyle* style) {
  if (std::find(FListeners.begin(), FListeners.end(), style) != FListeners.end()) return;
  FListeners.push_back(style);
  style->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* style) {
  auto it = std::find(FListeners.begin(), FListeners.end(), style);
  if (it == FListeners.end()) return;
  // During destruction the entries stay and the list is cleared as a whole at the end; the master
  // link is undone either way.
  if (!FDestroying) FListeners.erase(it);
  if (style->LookAndFeel()) style->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

void TcxStyleController::NotifyListener(TcxContainerStyle* style) {
  style->ControllerChanged();
  if (OnStyleChanged) OnStyleChanged(this, style);
}

// OnStyleChanged comes first for the controller's own style and then once after each listener has
// updated, so two listeners make three events.
void TcxStyleController::Changed() {
  if (OnStyleChanged) OnStyleChanged(this, Style());
  if (FDestroying) return;
  // Works on a copy, because a handler may attach or detach styles, which would invalidate
  // iterators into FListeners.
  std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) NotifyListener(style);
}

}  // namespace tarnel::lookandfeel
