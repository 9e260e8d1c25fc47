// One set of frame and colour settings pushed into every control
// registered with it, by a notification the control implements or by its
// published properties of the same names. Also: readers that skip legacy
// stream properties, and the settings-store component.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/drawing/colorshading.h"
#include "platform/classes/component.h"

class TControl;
class TReader;
class TFiler;

namespace tarnel::controls {

class TRzRegIniFile;

// Controls that cannot take the settings one to one (panels, labels) read
// them from their controller when told.
class IFramingNotify {
public:
  virtual void FramingChanged() = 0;

protected:
  ~IFramingNotify() = default;
};

class TRzFrameController : public TComponent {
  DECLARE_CLASS(TRzFrameController, TComponent)
public:
  explicit TRzFrameController(TComponent* owner);
  ~TRzFrameController() override;
  void Assign(TPersistent* source) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void DefineProperties(TFiler& filer) override;

  void RegisterControl(TControl* control);
  void UnregisterControl(TControl* control);
  // Points a control's FrameController property (`field`) at `value`: the
  // control leaves the old controller, hears of the new one being freed and
  // takes its settings. Answers false when `value` is already there.
  static bool Link(TRzFrameController*& field, TRzFrameController* value, TControl* control);
  int ControlCount() const { return FControls ? static_cast<int>(FControls->size()) : 0; }
  void LockUpdates();
  void UnlockUpdates();
  void PushAll() { PushChange(0); }

  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  virtual void SetFlatButtonColor(TColor value);
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference value);
  TRzRegIniFile* RegIniFile() const { return FRegIniFile; }
  virtual void SetRegIniFile(TRzRegIniFile* value);

protected:
  virtual void PushToControl(TControl* control, int change);
  virtual void PushChange(int change);

private:
  bool IsColorStored() const { return !FParentColor; }

  TColor FColor = clWindow;
  bool FParentColor = false;
  std::unique_ptr<std::vector<TControl*>> FControls;
  TColor FFlatButtonColor = clBtnFace;
  bool FFlatButtons = true;
  TColor FDisabledColor = clBtnFace;
  TColor FFocusColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = sdAllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  int FUpdateLock = 0;
  TRzRegIniFile* FRegIniFile = nullptr;
};

// Readers of legacy stream properties, read and thrown away.
namespace TRzOldPropReader {
void SkipOldBoolean(TReader& reader);
void SkipOldIdentifier(TReader& reader);
void SkipOldSet(TReader& reader);
} // namespace TRzOldPropReader

// The old "FrameFlat" and "FrameFocusStyle" of framed controls, read into
// FrameHotTrack, FrameStyle and FrameHotStyle by name; "FrameFlatStyle"
// skipped. For the classes that publish those three.
void DefineLegacyFrameProperties(TFiler& filer, TPersistent* instance);

enum TRzPathType : uint8_t { ptIniFile, ptRegistry };
enum TRzRegKey : uint8_t {
  hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData
};
enum TRzRegAccessItem : uint8_t {
  keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead, keyWrite,
  keyExecute, keyAllAccess
};
using TRzRegAccess = TSet<TRzRegAccessItem>;
DECLARE_ENUM_INFO(TRzPathType)
DECLARE_ENUM_INFO(TRzRegKey)
DECLARE_ENUM_INFO(TRzRegAccessItem)

// Names a settings store: an ini file or a registry key. A changed setting
// means the store must be opened afresh before its next use.
class TRzRegIniFile : public TComponent {
  DECLARE_CLASS(TRzRegIniFile, TComponent)
public:
  explicit TRzRegIniFile(TComponent* owner);
  ~TRzRegIniFile() override;
  TRzAboutInfo About() const { return aiQuenbyComponents; }
  void SetAbout(TRzAboutInfo) {}
  const std::string& Path() const { return FPath; }
  virtual void SetPath(const std::string& value);
  TRzPathType PathType() const { return FPathType; }
  virtual void SetPathType(TRzPathType value);
  TRzRegKey RegKey() const { return FRegKey; }
  virtual void SetRegKey(TRzRegKey value);
  TRzRegAccess RegAccess() const { return FRegAccess; }
  virtual void SetRegAccess(TRzRegAccess value);
  bool NeedsRefresh() const { return FRefresh; }

private:
  std::string FPath;
  TRzPathType FPathType = ptIniFile;
  TRzRegKey FRegKey = hkeyCurrentUser;
  TRzRegAccess FRegAccess{keyAllAccess};
  bool FRefresh = true;
};

}  // namespace tarnel::controls
