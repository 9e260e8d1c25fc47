// The navigator's buttons: the two interfaces through which a host embeds
// a navigator (what the host gives it, and the records the buttons act
// on), the fifteen buttons with their settings, enabled states, hints,
// images and clicks, and the notifier through which a target tells the
// navigators that follow it to re-read their states.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/graphics/geometry.h"
#include "platform/rtl/event.h"
#include "editors_ext/namespace.h"

class TCanvas;
class TChangeLink;
class TCustomImageList;
class TWinControl;

namespace tarnel::lookandfeel {
class TcxLookAndFeel;
}

namespace tarnel::editors_ext {

class TcxCustomNavigatorButtons;
class TcxNavigatorControlNotifier;

// The buttons by index: the index is a button's default image and the
// action the target runs.
enum TcxNavigatorButtonIndex : int {
  nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel,
  nbRefresh, nbSaveBookmark, nbGotoBookmark, nbFilter
};
constexpr int cxNavigatorButtonCount = 15;

// What a host gives the navigator it shows.
class IcxNavigatorOwner {
public:
  // The navigator's rectangle in the host control's client coordinates.
  virtual TRect GetBounds() = 0;
  virtual TcxCustomNavigatorButtons* GetButtons() = 0;
  virtual TCanvas* GetCanvas() = 0;
  virtual TWinControl* GetControl() = 0;
  virtual bool GetFocused() = 0;
  // May be nullptr.
  virtual TcxLookAndFeel* GetLookAndFeel() = 0;
  virtual TComponent* GetOwnerComponent() = 0;
  virtual bool GetShowHint() = 0;
  virtual bool GetTabStop() = 0;
  // The buttons' enabled states may have changed.
  virtual void RefreshButtonsState() = 0;
  // The visible buttons, their images or the image list changed.
  virtual void RefreshLayout() = 0;

protected:
  ~IcxNavigatorOwner() = default;
};

// The records the buttons act on.
class IcxNavigatorTarget {
public:
  virtual bool CanDelete() = 0;
  virtual bool CanEdit() = 0;
  virtual bool CanInsert() = 0;
  virtual bool IsBof() = 0;
  virtual bool IsBookmarkAvailable() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsEof() = 0;
  virtual void ClearBookmark() = 0;
  // The action of button `buttonIndex` (0..14).
  virtual void ExecuteButtonAction(int buttonIndex) = 0;
  virtual TcxNavigatorControlNotifier* GetNotifier() = 0;
  virtual bool IsActive() = 0;

protected:
  ~IcxNavigatorTarget() = default;
};

// One button of a navigator.
class TcxNavigatorButton : public TPersistent {
  DECLARE_CLASS(TcxNavigatorButton, TPersistent)
public:
  explicit TcxNavigatorButton(TcxCustomNavigatorButtons* buttons);
  // Another button's settings, through the setters, and its OnClick.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value) { FHint = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int DefaultIndex() const { return FDefaultIndex; }
  void SetDefaultIndex(int value) { FDefaultIndex = value; }
  TcxCustomNavigatorButtons* Buttons() const { return FButtons; }

  // Enabled here and by the button set's rule for its index.
  bool IsEnabled();
  // Hint, or the default text of its index.
  std::string GetDisplayHint();
  // The list the image comes from and its index there.
  TCustomImageList* GetImages();
  int GetImageIndex();
  TSize GetImageSize();
  virtual void Click();

  TNotifyEvent OnClick;

private:
  void LayoutChanged(bool evenWhenHidden);
  bool FEnabled = true;
  std::string FHint;
  int FDefaultIndex = -1;
  int FImageIndex = -1;
  bool FVisible = true;
  TcxCustomNavigatorButtons* FButtons;
};

using TcxNavigatorButtonClickEvent = std::function<void(TObject* sender, int buttonIndex, bool& done)>;

class TcxCustomNavigatorButtons : public TPersistent {
  DECLARE_CLASS(TcxCustomNavigatorButtons, TPersistent)
public:
  explicit TcxCustomNavigatorButtons(IcxNavigatorOwner* navigator);
  ~TcxCustomNavigatorButtons() override;
  TcxCustomNavigatorButtons(const TcxCustomNavigatorButtons&) = delete;
  TcxCustomNavigatorButtons& operator=(const TcxCustomNavigatorButtons&) = delete;
  // Each button from the source's button of the same index, then
  // ConfirmDelete and Images.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() override;

  IcxNavigatorOwner* Navigator() const { return FNavigator; }
  int GetButtonCount() const { return cxNavigatorButtonCount; }
  TcxNavigatorButton* Buttons(int index) const { return FButtons[index].get(); }
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool value) { FConfirmDelete = value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TcxNavigatorButtonClickEvent OnButtonClick;

  virtual void DoButtonClick(int buttonIndex) {}
  virtual bool GetButtonEnabled(int buttonIndex);
  virtual void GetButtonHint(int buttonIndex, std::string& hint);
  virtual void ReleaseBookmark() {}

protected:
  virtual void CreateButtons();
  virtual void DestroyButtons();

private:
  void ImageListChange(TObject* sender);
  IcxNavigatorOwner* FNavigator;
  std::array<std::unique_ptr<TcxNavigatorButton>, cxNavigatorButtonCount> FButtons;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FChangeLink;
  bool FConfirmDelete = true;
};

// The button set a host publishes: enabled states and actions come from
// the target the host's getter yields.
class TcxNavigatorControlButtons : public TcxCustomNavigatorButtons {
  DECLARE_CLASS(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
public:
  using TcxCustomNavigatorButtons::TcxCustomNavigatorButtons;

  std::function<IcxNavigatorTarget*()> GetTarget;
  IcxNavigatorTarget* Target() const { return GetTarget ? GetTarget() : nullptr; }

  template <int Index>
  TcxNavigatorButton* ButtonAt() const {
    return Buttons(Index);
  }
  // Takes over the given button's settings; the object stays.
  template <int Index>
  void SetButtonAt(TcxNavigatorButton* value) {
    Buttons(Index)->Assign(value);
  }

  void DoButtonClick(int buttonIndex) override;
  bool GetButtonEnabled(int buttonIndex) override;
  void ReleaseBookmark() override;
};

// The navigators that follow one target.
class TcxNavigatorControlNotifier : public TObject {
  DECLARE_CLASS(TcxNavigatorControlNotifier, TObject)
public:
  TcxNavigatorControlNotifier() = default;
  ~TcxNavigatorControlNotifier() override;
  TcxNavigatorControlNotifier(const TcxNavigatorControlNotifier&) = delete;
  TcxNavigatorControlNotifier& operator=(const TcxNavigatorControlNotifier&) = delete;

  // A host adds its navigator and removes it before the navigator goes.
  void AddNavigator(IcxNavigatorOwner* navigator);
  void RemoveNavigator(IcxNavigatorOwner* navigator);
  int Count() const { return static_cast<int>(FList.size()); }
  // Every listed navigator re-reads its button states, in list order.
  void NotifyAll();

private:
  std::vector<IcxNavigatorOwner*> FList;
};

// The shared default images (12 x 11, one a button in index order), made
// on first use.
TCustomImageList* cxNavigatorDefaultImages();
void cxFinalizeNavigatorImages();

}  // namespace tarnel::editors_ext
