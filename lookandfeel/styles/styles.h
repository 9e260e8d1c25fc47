// Styles: small components with optional drawing values (bitmap, colour,
// font, text colour), the repository that holds styles and style sheets,
// and style sets that map a view's numbered slots to styles, fall back to
// a sheet, and resolve a slot's drawing parameters over defaults the view
// supplies.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lookandfeel/classes/cxclasses.h"
#include "lookandfeel/control/cxcontrol.h"
#include "platform/classes/component.h"
#include "platform/rtl/sets.h"
#include "platform/graphics/colors.h"

class TBitmap;
class TFont;

namespace tarnel::lookandfeel {

class TcxCustomStyle;
class TcxCustomStyleSheet;
class TcxCustomStyles;
class TcxStyleRepository;

enum TcxStyleValue : uint8_t { svBitmap, svColor, svFont, svTextColor };
using TcxStyleValues = TSet<TcxStyleValue>;
DECLARE_ENUM_INFO(TcxStyleValue)

class IcxStyleListener {
public:
  virtual void StyleChanged(TcxCustomStyle* style) = 0;
  virtual void StyleRemoved(TcxCustomStyle* style) = 0;

protected:
  ~IcxStyleListener() = default;
};

// A style; lives in a repository, which is its parent for streaming.
class TcxCustomStyle : public TComponent {
  DECLARE_CLASS(TcxCustomStyle, TComponent)
public:
  explicit TcxCustomStyle(TComponent* owner);
  // Tells every listener (last first) that the style goes.
  ~TcxCustomStyle() override;

  virtual void Changed();
  virtual void AddListener(IcxStyleListener* listener);
  virtual void RemoveListener(IcxStyleListener* listener);
  virtual void RestoreDefaults() {}
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }

  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* value);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // Raises EInvalidCast for anything but a style repository.
  void SetParentComponent(TComponent* value) override;

private:
  std::vector<IcxStyleListener*> FListeners;
  TcxStyleRepository* FStyleRepository = nullptr;
};
using TcxCustomStyleClass = const TMetaClass*;

class TcxStyle : public TcxCustomStyle {
  DECLARE_CLASS(TcxStyle, TcxCustomStyle)
public:
  explicit TcxStyle(TComponent* owner);
  ~TcxStyle() override;
  // From another TcxStyle; anything else raises EConvertError.
  void Assign(TPersistent* source) override;
  void RestoreDefaults() override;

  TcxStyleValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxStyleValues value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* value);
  TColor Color() const { return FColor; }
  // clDefault forgets the value; any other colour assigns it.
  void SetColor(TColor value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value);

  // False for a null style.
  static bool IsValueAssigned(const TcxStyle* style, TcxStyleValue value);

  bool IsBitmapStored() const { return FAssignedValues.Contains(svBitmap); }
  bool IsColorStored() const { return FAssignedValues.Contains(svColor); }
  bool IsFontStored() const { return FAssignedValues.Contains(svFont); }
  bool IsTextColorStored() const { return FAssignedValues.Contains(svTextColor); }

private:
  void BitmapChanged();
  void FontChanged();
  TcxStyleValues FAssignedValues;
  std::unique_ptr<TBitmap> FBitmap;
  TColor FColor = clDefault;
  std::unique_ptr<TFont> FFont;
  TColor FTextColor = clDefault;
};


// The drawing values of one slot; clDefault and nullptr mean not given.
struct TcxStyleDrawParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// Holds styles and style sheets in insertion order and frees them.
class TcxStyleRepository : public TComponent {
  DECLARE_CLASS(TcxStyleRepository, TComponent)
public:
  explicit TcxStyleRepository(TComponent* owner);
  ~TcxStyleRepository() override;

  virtual TcxCustomStyle* CreateStyle(TcxCustomStyleClass styleClass);
  virtual TcxCustomStyle* CreateStyleEx(TcxCustomStyleClass styleClass, TComponent* owner);
  virtual TcxCustomStyleSheet* CreateSheet(TcxCustomStyleClass sheetClass);
  virtual TcxCustomStyleSheet* CreateSheetEx(TcxCustomStyleClass sheetClass, TComponent* owner);

  void AddStyle(TcxCustomStyle* style);
  void RemoveStyle(TcxCustomStyle* style);
  void AddSheet(TcxCustomStyleSheet* sheet);
  void RemoveSheet(TcxCustomStyleSheet* sheet);
  int GetStyleCount() const { return static_cast<int>(FStyles.size()); }
  int GetSheetCount() const { return static_cast<int>(FSheets.size()); }
  TcxCustomStyle* GetStyle(int index) const;
  TcxCustomStyleSheet* GetSheet(int index) const;

  // Styles, then sheets, owned by the root being written.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

private:
  std::vector<TcxCustomStyle*> FStyles;
  std::vector<TcxCustomStyleSheet*> FSheets;
};

// A named style set that other style sets fall back to.
class TcxCustomStyleSheet : public TcxComponent {
  DECLARE_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
  explicit TcxCustomStyleSheet(TComponent* owner);
  ~TcxCustomStyleSheet() override;
  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

  // The style-set class of the sheet's own styles; descendants name theirs.
  virtual TClass GetStyleSetClass() const;
  // Made on first use, so that a descendant's GetStyleSetClass counts.
  TcxCustomStyles* GetStyles() const;
  void SetStyles(TcxCustomStyles* value);
  // The caption, or the component name when there is none.
  std::string GetCaption() const;
  // A caption equal to the name (ignoring case) is stored empty.
  void SetCaption(const std::string& value);
  bool IsCaptionStored() const { return !FCaption.empty(); }
  bool BuiltIn() const { return FBuiltIn; }
  void SetBuiltIn(bool value) { FBuiltIn = value; }

  void AddUser(TcxCustomStyles* styleSet);
  void RemoveUser(TcxCustomStyles* styleSet);
  int UserCount() const { return static_cast<int>(FUsers.size()); }
  // Every user's NotifyChanged, then the design-time links.
  void StyleValueChanged(int index);
  void GetFakeComponentLinks(std::vector<TComponent*>& list) override;

  TcxStyleRepository* StyleRepository() const { return FStyleRepository; }
  void SetStyleRepository(TcxStyleRepository* value);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* value) override;

private:
  std::string FCaption;
  bool FBuiltIn = false;
  mutable std::unique_ptr<TcxCustomStyles> FStyles;
  std::vector<TcxCustomStyles*> FUsers;
  TcxStyleRepository* FStyleRepository = nullptr;
};

// Slots of a view mapped to styles, with a sheet to fall back to.
class TcxCustomStyles : public TcxInterfacedPersistent, public IcxStyleListener {
  DECLARE_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
public:
  explicit TcxCustomStyles(TPersistent* owner);
  ~TcxCustomStyles() override;
  // Takes over the other set's sheet only; other sources are ignored.
  void Assign(TPersistent* source) override;

  int GetCount() const { return static_cast<int>(FEntries.size()); }
  std::pair<int, TcxCustomStyle*> GetItem(int position) const;
  // The slot's own style, else the sheet's (not while the owner is being
  // written to a stream), else nullptr.
  TcxCustomStyle* GetStyle(int index) const;
  void SetStyle(int index, TcxCustomStyle* style);
  TcxCustomStyleSheet* StyleSheet() const { return FStyleSheet; }
  // Refuses (silently) a sheet of another style-set class, this set's own
  // sheet, or a sheet whose chain leads back to it.
  void SetStyleSheet(TcxCustomStyleSheet* value);
  TcxCustomStyleSheet* OwningSheet() const { return FOwningSheet; }

  virtual void ValueChanged(int index) {}
  virtual void NotifyChanged(int index);
  // Moves on with every change any style set tells (a slot assigned, a
  // style's value, a sheet), so that params worked out from styles can be
  // kept until it moves.
  static unsigned long long ChangeStamp() { return FChangeStamp; }

  void StyleChanged(TcxCustomStyle* style) override;
  void StyleRemoved(TcxCustomStyle* style) override;

private:
  friend class TcxCustomStyleSheet;
  bool FindSlot(int index, int& position) const;
  void CollectSlots(TcxCustomStyleSheet* sheet, std::vector<int>& slots) const;
  std::vector<std::pair<int, TcxCustomStyle*>> FEntries;
  TcxCustomStyleSheet* FStyleSheet = nullptr;
  TcxCustomStyleSheet* FOwningSheet = nullptr;
  bool FDestroying = false;

protected:
  static inline unsigned long long FChangeStamp = 0;
};

class TcxStyles : public TcxCustomStyles, public IcxControlFontListener {
  DECLARE_CLASS(TcxStyles, TcxCustomStyles)
public:
  explicit TcxStyles(TPersistent* owner);
  ~TcxStyles() override;

  bool UseBitmapInParams() const { return FUseBitmapInParams; }
  void SetUseBitmapInParams(bool value);
  int HighestDefaultIndex() const { return FHighestDefaultIndex; }

  TcxStyle* GetValue(int index) const;
  void SetValue(int index, TcxStyle* style) { SetStyle(index, style); }
  TBitmap* GetBitmap(int index) const;
  // Each value from the first that gives it: extraStyle, the slot's style,
  // then the defaults (asked at most once).
  void GetStyleParams(int index, TObject* data, TcxStyle* extraStyle, TcxStyleDrawParams& params);
  // Descendants fill a slot's defaults; the base gives no bitmap and
  // remembers the highest slot asked.
  virtual void GetDefaultStyleParams(int index, TObject* data, TcxStyleDrawParams& params);
  virtual bool UsesDefaultFont(int index) const;
  void DefaultFontChanged(TObject* sender, TFont* font);
  void ControlFontChanged(TObject* sender, TFont* font) override { DefaultFontChanged(sender, font); }

private:
  bool FUseBitmapInParams = false;
  int FHighestDefaultIndex = 0;
};

void cxInitializeStyles();

}  // namespace tarnel::lookandfeel
