// Look-and-feel settings: a drawing kind (flat, standard, ultra-flat) and
// a native-style flag, each either assigned or followed from a master (or
// the process-wide root), changes passed down the tree of followers, the
// controller component that edits the root, and the painter class chosen
// from the effective values.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/painters/painters.h"
#include "lookandfeel/painters/thememanager.h"
#include "platform/rtl/sets.h"

namespace tarnel::lookandfeel {

enum TcxLookAndFeelKind : uint8_t { lfFlat, lfStandard, lfUltraFlat };
DECLARE_ENUM_INFO(TcxLookAndFeelKind)

enum TcxLookAndFeelValue : uint8_t { lfvKind, lfvNativeStyle };
using TcxLookAndFeelValues = TSet<TcxLookAndFeelValue>;
DECLARE_ENUM_INFO(TcxLookAndFeelValue)

class TcxLookAndFeel;

// How a look-and-feel tells its followers of changes and of its end.
class IcxLookAndFeelListener {
public:
  virtual TObject* GetObject() = 0;
  virtual void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) = 0;
  virtual void MasterDestroying(TcxLookAndFeel* sender) = 0;

protected:
  ~IcxLookAndFeelListener() = default;
};

using TcxLookAndFeelChangedEvent =
    std::function<void(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues)>;

class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelListener {
  DECLARE_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
  // Follows the root (when it exists) from the start.
  explicit TcxLookAndFeel(TPersistent* owner);
  ~TcxLookAndFeel() override;
  TcxLookAndFeel(const TcxLookAndFeel&) = delete;
  TcxLookAndFeel& operator=(const TcxLookAndFeel&) = delete;

  // From another look-and-feel: the assigned values and the effective
  // master (not the listeners or OnChanged); anything else raises
  // EConvertError.
  void Assign(TPersistent* source) override;

  TcxLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxLookAndFeelValues value);
  // The effective values as last computed.
  TcxLookAndFeelKind Kind() const { return FCurrentKind; }
  void SetKind(TcxLookAndFeelKind value);
  bool NativeStyle() const { return FCurrentNativeStyle; }
  void SetNativeStyle(bool value);
  // Forgets every assigned value.
  void Reset();

  TcxLookAndFeel* MasterLookAndFeel() const { return FMasterLookAndFeel; }
  // Nothing for the root, for itself or for the current effective master.
  void SetMasterLookAndFeel(TcxLookAndFeel* value);
  // nullptr for the root; else the master, or the root when none is set.
  TcxLookAndFeel* GetEffectiveMaster() const;
  bool IsRoot() const { return FIsRoot; }

  virtual TcxLookAndFeelKind GetEffectiveKind() const;
  virtual bool GetEffectiveNativeStyle() const;
  TcxLookAndFeelKind GetDefaultKind() const;
  bool GetDefaultNativeStyle() const;

  // The themed painter when the native style is on and themes are
  // available (for every kind in themeKinds), else the painter of the kind.
  TcxCustomLookAndFeelPainterClass GetPainter() const;
  TcxCustomLookAndFeelPainterClass GetPainterForTheme(TdxThemeClassKinds themeKinds) const;

  void AddListener(IcxLookAndFeelListener* listener);
  void RemoveListener(IcxLookAndFeelListener* listener);
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }

  // Reports the changed values this object does not assign itself.
  void ResetUnassigned(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues);

  TcxLookAndFeelChangedEvent OnChanged;

  // IcxLookAndFeelListener
  TObject* GetObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
  void MasterDestroying(TcxLookAndFeel* sender) override;

  // Published: stored only when assigned.
  bool IsKindStored() const { return FAssignedValues.Contains(lfvKind); }
  bool IsNativeStyleStored() const { return FAssignedValues.Contains(lfvNativeStyle); }

protected:
  // Recomputes the current values, tells the listeners in order, then
  // OnChanged; nothing for an empty set or while notifying of the end.
  void Changed(TcxLookAndFeelValues changedValues);
  void SaveState();
  void CheckStateChanges();

private:
  friend void cxInitializeLookAndFeel();
  TcxLookAndFeelValues FAssignedValues;
  TcxLookAndFeelKind FAssignedKind = lfUltraFlat;
  bool FAssignedNativeStyle = false;
  TcxLookAndFeelKind FCurrentKind = lfUltraFlat;
  bool FCurrentNativeStyle = false;
  TcxLookAndFeelKind FSavedKind = lfUltraFlat;
  bool FSavedNativeStyle = false;
  TcxLookAndFeel* FMasterLookAndFeel = nullptr;
  bool FIsRoot = false;
  bool FNotifying = false;
  std::vector<IcxLookAndFeelListener*> FListeners;
};

// The component a form holds to set the look and feel of the whole
// program: its properties read and write the root.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelListener {
  DECLARE_CLASS(TcxLookAndFeelController, TComponent)
public:
  explicit TcxLookAndFeelController(TComponent* owner);
  ~TcxLookAndFeelController() override;

  TcxLookAndFeelKind Kind() const;
  void SetKind(TcxLookAndFeelKind value);
  bool NativeStyle() const;
  void SetNativeStyle(bool value);

  TObject* GetObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) override;
  void MasterDestroying(TcxLookAndFeel* sender) override;
};

// The root look-and-feel: nullptr before start-up and after shut-down.
TcxLookAndFeel* cxGetRootLookAndFeel();
// How many controllers the root counts.
int cxLookAndFeelControllerCount();

void cxInitializeLookAndFeel();
void cxFinalizeLookAndFeel();

}  // namespace tarnel::lookandfeel
