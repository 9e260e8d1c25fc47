// TRzFrameController, the legacy property readers and TRzRegIniFile.
#include "controls/framed/framecontroller.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/rtl/typinfo.h"
#include "platform/controls/control.h"

namespace tarnel::controls {

// Keeps one set of colour and frame settings and hands it to the controls registered with it. A
// setter stores its value and calls PushChange with a numeric code, which PushToControl turns into
// a write to the published property of that name; controls that implement IFramingNotify are just
// told to update themselves. Code 0 stands for the whole set, and a lock counter holds pushes back
// until the last unlock sends everything. The rest reads properties found in older streams and
// holds a description of a settings store, whose setters mark it for refresh when a value changes.
IMPLEMENT_ENUM_INFO(TRzPathType, "ptIniFile", "ptRegistry")
IMPLEMENT_ENUM_INFO(TRzRegKey, "hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers",
                    "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData")
IMPLEMENT_ENUM_INFO(TRzRegAccessItem, "keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys",
                    "keyNotify", "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess")

IMPLEMENT_PUBLISHED_CLASS(TRzFrameController) {
  // Not stored, so it never reaches the stream.
  p.Property("About", &TRzFrameController::About, &TRzFrameController::SetAbout).Stored(false);
  p.Property("Color", &TRzFrameController::Color, &TRzFrameController::SetColor)
      .Default(clWindow)
      .Idents(ColorIdentifiers())
      .Stored(&TRzFrameController::IsColorStored);
  p.Property("FlatButtonColor", &TRzFrameController::FlatButtonColor, &TRzFrameController::SetFlatButtonColor)
      .Default(clBtnFace)
      .Idents(ColorIdentifiers());
  p.Property("FlatButtons", &TRzFrameController::FlatButtons, &TRzFrameController::SetFlatButtons).Default(true);
  p.Property("DisabledColor", &TRzFrameController::DisabledColor, &TRzFrameController::SetDisabledColor)
      .Default(clBtnFace)
      .Idents(ColorIdentifiers());
  p.Property("FocusColor", &TRzFrameController::FocusColor, &TRzFrameController::SetFocusColor)
      .Default(clWindow)
      .Idents(ColorIdentifiers());
  p.Property("FrameColor", &TRzFrameController::FrameColor, &TRzFrameController::SetFrameColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers());
  p.Property("FrameHotColor", &TRzFrameController::FrameHotColor, &TRzFrameController::SetFrameHotColor)
      .Default(clBtnShadow)
      .Idents(ColorIdentifiers());
  p.Property("FrameHotTrack", &TRzFrameController::FrameHotTrack, &TRzFrameController::SetFrameHotTrack)
      .Default(false);
  p.Property("FrameHotStyle", &TRzFrameController::FrameHotStyle, &TRzFrameController::SetFrameHotStyle)
      .Default(fsFlatBold);
  p.Property("FrameSides", &TRzFrameController::FrameSides, &TRzFrameController::SetFrameSides).Default(sdAllSides);
  p.Property("FrameStyle", &TRzFrameController::FrameStyle, &TRzFrameController::SetFrameStyle).Default(fsFlat);
  p.Property("FrameVisible", &TRzFrameController::FrameVisible, &TRzFrameController::SetFrameVisible).Default(false);
  p.Property("FramingPreference", &TRzFrameController::FramingPreference,
             &TRzFrameController::SetFramingPreference)
      .Default(fpXPThemes);
  p.Property("ParentColor", &TRzFrameController::ParentColor, &TRzFrameController::SetParentColor).Default(false);
  p.Property("RegIniFile", &TRzFrameController::RegIniFile, &TRzFrameController::SetRegIniFile);
}

TRzFrameController::TRzFrameController(TComponent* owner) : TComponent(owner) {}

TRzFrameController::~TRzFrameController() {
  // Controls still registered drop their reference through the free
  // notification every component gets.
}

// Field is the control's own pointer to its controller. It is updated before RegisterControl,
// which pushes the settings at once, so a control that looks at its controller during that push
// finds the new one. Returns false if nothing changed; a null value just detaches the control.
bool TRzFrameController::Link(TRzFrameController*& field, TRzFrameController* value, TControl* control) {
  if (value == field) return false;
  if (field) field->UnregisterControl(control);
  field = value;
  if (value) {
    value->FreeNotification(control);
    value->RegisterControl(control);
  }
  return true;
}

void TRzFrameController::RegisterControl(TControl* control) {
  if (!control) return;
  if (!FControls) FControls = std::make_unique<std::vector<TControl*>>();
  // A control already listed is neither added twice nor pushed to again.
  if (std::find(FControls->begin(), FControls->end(), control) != FControls->end()) return;
  FControls->push_back(control);
  FreeNotification(control);
  // Goes straight to the control, so a new one gets the full set even while updates are locked.
  PushToControl(control, 0);
}

void TRzFrameController::UnregisterControl(TControl* control) {
  if (!FControls) return;
  std::erase(*FControls, control);
  // An empty list is dropped, so a null FControls means that no control is registered.
  if (FControls->empty()) FControls.reset();
}

void TRzFrameController::LockUpdates() { ++FUpdateLock; }

void TRzFrameController::UnlockUpdates() {
  // Locks nest: after two locks the first unlock takes the count from 2 to 1 and pushes nothing,
  // the second reaches 0 and pushes all. An extra unlock is brought back to 0, so that the next
  // lock still takes effect.
  if (--FUpdateLock <= 0) {
    FUpdateLock = 0;
    PushChange(0);
  }
}

void TRzFrameController::PushChange(int change) {
  // A change made under a lock is not remembered by its code; the full push in UnlockUpdates makes
  // up for it.
  if (FUpdateLock > 0 || !FControls) return;
  std::vector<TControl*> controls = *FControls;  // a push may unregister
  for (TControl* c : controls) PushToControl(c, change);
}

void TRzFrameController::PushToControl(TControl* control, int change) {
  if (!control) return;
  // Such a control gets no code and no values, so it has to read what it needs from the
  // controller.
  if (auto* notify = dynamic_cast<IFramingNotify*>(control)) {
    notify->FramingChanged();
    return;
  }
  auto setOrd = [control](const char* name, int64_t value) {
    // Controls differ in what they publish; a property that one lacks is skipped without an error.
    if (IsPublishedProp(control, name)) SetOrdProp(control, name, value);
  };
  auto push = [&](int code) {
    switch (code) {
      case 1: setOrd("Color", FColor); break;
      case 2: setOrd("FocusColor", FFocusColor); break;
      case 3: setOrd("DisabledColor", FDisabledColor); break;
      case 4: setOrd("ParentColor", FParentColor); break;
      case 5: setOrd("FlatButtonColor", FFlatButtonColor); break;
      case 6: setOrd("FlatButtons", FFlatButtons); break;
      case 7: setOrd("FrameColor", FFrameColor); break;
      case 8: setOrd("FrameHotColor", FFrameHotColor); break;
      case 9: setOrd("FrameHotTrack", FFrameHotTrack); break;
      case 10: setOrd("FrameHotStyle", FFrameHotStyle); break;
      case 11:
        // A set property, so it is copied through the set accessors, with the controller's own
        // published FrameSides as the source.
        if (IsPublishedProp(control, "FrameSides"))
          SetSetProp(control, "FrameSides", GetSetProp(this, "FrameSides"));
        break;
      case 12: setOrd("FrameStyle", FFrameStyle); break;
      case 13: setOrd("FrameVisible", FFrameVisible); break;
      case 14: setOrd("FramingPreference", FFramingPreference); break;
      default: break;
    }
  };
  if (change != 0) {
    push(change);
    return;
  }
  // ParentColor goes first, and Color follows only if it is not inherited, since writing a colour
  // to a control ends its use of the parent's. Sides, style and visibility come after hot
  // tracking, so the controller's values win over anything a control's hot-track setter changes.
  push(4);
  if (!FParentColor) push(1);
  for (int code : {3, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) push(code);
}

void TRzFrameController::SetColor(TColor value) {
  if (value == FColor) return;
  // A focus colour equal to the old colour follows it: with both at clWindow, setting clBtnFace
  // changes both. A focus colour that differs is kept. The test has to come before FColor is
  // overwritten.
  if (FColor == FFocusColor) FFocusColor = value;
  FColor = value;
  // An explicit colour ends the use of the parent's.
  FParentColor = false;
  PushChange(1);
}

void TRzFrameController::SetParentColor(bool value) {
  if (value == FParentColor) return;
  FParentColor = value;
  PushChange(4);
  // While the flag was on, the controls showed their parents' colour, so they need the
  // controller's colour again.
  if (!value) PushChange(1);
}

void TRzFrameController::SetFrameHotTrack(bool value) {
  if (value == FFrameHotTrack) return;
  FFrameHotTrack = value;
  if (value) {
    // Hot tracking needs a visible frame. Turning it off later does not hide the frame again.
    SetFrameVisible(true);
    // During loading the sides are left alone, so a value read from the stream is not overwritten.
    if (!ComponentState().Contains(csLoading)) FFrameSides = sdAllSides;
  }
  PushChange(9);
}

// Generates the setters that have no side effects. Code must match the case in PushToControl that
// writes the same property; a wrong number would push a different property without any error.
#define TARNEL_FC_SETTER(Name, Type, Field, Code)                              \
  void TRzFrameController::Set##Name(Type value) {                             \
    if (value == Field) return;                                                \
    Field = value;                                                             \
    PushChange(Code);                                                          \
  }
TARNEL_FC_SETTER(FocusColor, TColor, FFocusColor, 2)
TARNEL_FC_SETTER(DisabledColor, TColor, FDisabledColor, 3)
TARNEL_FC_SETTER(FlatButtonColor, TColor, FFlatButtonColor, 5)
TARNEL_FC_SETTER(FlatButtons, bool, FFlatButtons, 6)
TARNEL_FC_SETTER(FrameColor, TColor, FFrameColor, 7)
TARNEL_FC_SETTER(FrameHotColor, TColor, FFrameHotColor, 8)
TARNEL_FC_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle, 10)
TARNEL_FC_SETTER(FrameSides, TSides, FFrameSides, 11)
TARNEL_FC_SETTER(FrameStyle, TFrameStyle, FFrameStyle, 12)
TARNEL_FC_SETTER(FrameVisible, bool, FFrameVisible, 13)
TARNEL_FC_SETTER(FramingPreference, TFramingPreference, FFramingPreference, 14)
#undef TARNEL_FC_SETTER

void TRzFrameController::SetRegIniFile(TRzRegIniFile* value) {
  if (value == FRegIniFile) return;
  FRegIniFile = value;
  // Asks for word of the object's destruction, upon which Notification clears the pointer.
  if (value) value->FreeNotification(this);
}

void TRzFrameController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FRegIniFile) FRegIniFile = nullptr;
  // Removes a destroyed control from the list, so that later pushes do not reach it. For a control
  // that was never registered this does nothing.
  if (auto* control = dynamic_cast<TControl*>(component)) UnregisterControl(control);
}

void TRzFrameController::Loaded() {
  TComponent::Loaded();
  // The readers in DefineProperties write fields without a push, so the controls depend on this
  // one after loading.
  PushAll();
}

void TRzFrameController::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TRzFrameController*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  // The fields are copied directly because the setters affect each other: SetColor would clear
  // FParentColor, and SetFrameHotTrack would make the frame visible. The unlock then sends one
  // full push, or leaves it to an outer lock. The control list and FRegIniFile are not copied.
  LockUpdates();
  FColor = other->FColor;
  FDisabledColor = other->FDisabledColor;
  FFlatButtonColor = other->FFlatButtonColor;
  FFlatButtons = other->FFlatButtons;
  FFocusColor = other->FFocusColor;
  FFrameColor = other->FFrameColor;
  FFrameHotColor = other->FFrameHotColor;
  FFrameHotStyle = other->FFrameHotStyle;
  FFrameHotTrack = other->FFrameHotTrack;
  FFrameSides = other->FFrameSides;
  FFrameStyle = other->FFrameStyle;
  FFrameVisible = other->FFrameVisible;
  FFramingPreference = other->FFramingPreference;
  FParentColor = other->FParentColor;
  UnlockUpdates();
}

void TRzFrameController::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // These names have a reader but no writer, so old streams still load and the names are not
  // written again.
  filer.DefineProperty(
      "FrameFlat",
      [this](TReader& r) {
        FFrameHotTrack = r.ReadBoolean();
        // A true value becomes hot tracking with fsStatus at rest and fsLowered when hot; false
        // leaves both styles as they are.
        if (FFrameHotTrack) {
          FFrameStyle = fsStatus;
          FFrameHotStyle = fsLowered;
        }
      },
      nullptr, false);
  filer.DefineProperty(
      "FrameFocusStyle",
      [this](TReader& r) {
        int v = EnumInfoOf<TFrameStyle>().ValueOf(r.ReadIdent());
        // An unknown style name gives a negative number, and the current style is kept.
        if (v >= 0) FFrameHotStyle = static_cast<TFrameStyle>(v);
      },
      nullptr, false);
  filer.DefineProperty("FrameFlatStyle", &TRzOldPropReader::SkipOldIdentifier, nullptr, false);
}

// --- Legacy readers -----------------------------------------------------------------------------

void TRzOldPropReader::SkipOldBoolean(TReader& reader) { reader.ReadBoolean(); }
// The value must be read even though it is dropped; otherwise the reader would take it for the
// start of the next property.
void TRzOldPropReader::SkipOldIdentifier(TReader& reader) { reader.ReadIdent(); }
void TRzOldPropReader::SkipOldSet(TReader& reader) { reader.ReadSetNames(); }

// Does for another object what the controller's DefineProperties does for itself, but through
// published properties, so the setters run. The instance must publish FrameHotTrack, FrameStyle
// and FrameHotStyle, and must live until the filer has finished with the readers.
void DefineLegacyFrameProperties(TFiler& filer, TPersistent* instance) {
  filer.DefineProperty(
      "FrameFlat",
      [instance](TReader& r) {
        bool flat = r.ReadBoolean();
        SetOrdProp(instance, "FrameHotTrack", flat);
        if (flat) {
          // Written after FrameHotTrack, so these styles stand whatever that setter changes.
          SetOrdProp(instance, "FrameStyle", fsStatus);
          SetOrdProp(instance, "FrameHotStyle", fsLowered);
        }
      },
      nullptr, false);
  filer.DefineProperty(
      "FrameFocusStyle", [instance](TReader& r) { SetEnumProp(instance, "FrameHotStyle", r.ReadIdent()); }, nullptr,
      false);
  filer.DefineProperty("FrameFlatStyle", &TRzOldPropReader::SkipOldIdentifier, nullptr, false);
}

// --- TRzRegIniFile -------------------------------------------------------------------------------

IMPLEMENT_PUBLISHED_CLASS(TRzRegIniFile) {
  p.Property("About", &TRzRegIniFile::About, &TRzRegIniFile::SetAbout).Stored(false);
  p.Property("Path", &TRzRegIniFile::Path, &TRzRegIniFile::SetPath);
  p.Property("PathType", &TRzRegIniFile::PathType, &TRzRegIniFile::SetPathType).Default(ptIniFile);
  p.Property("RegKey", &TRzRegIniFile::RegKey, &TRzRegIniFile::SetRegKey).Default(hkeyCurrentUser);
  // The default is a set with the single member keyAllAccess, so any other combination is written
  // to the stream.
  p.Property("RegAccess", &TRzRegIniFile::RegAccess, &TRzRegIniFile::SetRegAccess).Default(TRzRegAccess{keyAllAccess});
}

TRzRegIniFile::TRzRegIniFile(TComponent* owner) : TComponent(owner) {}
TRzRegIniFile::~TRzRegIniFile() = default;

void TRzRegIniFile::SetPath(const std::string& value) {
  if (value == FPath) return;
  FPath = value;
  // Nothing is opened or read here; the flag only records that the location has changed. Setting
  // the same path again returns earlier and leaves the flag untouched.
  FRefresh = true;
}
void TRzRegIniFile::SetPathType(TRzPathType value) {
  if (value == FPathType) return;
  FPathType = value;
  FRefresh = true;
}
void TRzRegIniFile::SetRegKey(TRzRegKey value) {
  if (value == FRegKey) return;
  FRegKey = value;
  FRefresh = true;
}
void TRzRegIniFile::SetRegAccess(TRzRegAccess value) {
  // Compares whole sets, so adding or removing one right is enough to ask for a refresh.
  if (value == FRegAccess) return;
  FRegAccess = value;
  FRefresh = true;
}

}  // namespace tarnel::controls
