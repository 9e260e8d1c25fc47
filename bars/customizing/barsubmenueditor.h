// The sub-menu editor of the design editors: a bare caption bar under
// which the links of a sub-item or popup menu show as a live menu that
// takes drops while the manager customizes. One exists at a time.
#pragma once

#include "platform/controls/forms.h"
#include "bars/namespace.h"

namespace tarnel::bars {

class TdxBarItemLinks;
class TdxBarManager;
class TdxBarSubMenuControl;

// Sent by an item drag while it points at the editor: it opens its menu.
constexpr uint32_t WM_DXBARSUBMENUEDITOROPEN = 0xB000;

class TdxBarSubMenuEditor : public TForm {
  DECLARE_CLASS(TdxBarSubMenuEditor, TForm)
public:
  explicit TdxBarSubMenuEditor(TComponent* owner);
  ~TdxBarSubMenuEditor() override;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks; }
  // nullptr frees the editor.
  void SetItemLinks(TdxBarItemLinks* links);
  // The menu window of the links while it shows.
  TdxBarSubMenuControl* Menu() const;
  // Opens the menu right under the caption bar (unless an item is being
  // dragged that the edited sub-item may not hold); the editor takes the
  // menu's width.
  void FormActivate(TObject* Sender);
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // A dialog-framed popup with a system menu, owned by the manager's form.
  void CreateParams(TCreateParams& params) override;
  // A fixed height and the menu's width; the menu follows moves; the close
  // button closes the menu with the editor.
  void WndProc(TMessage& message) override;

private:
  TdxBarManager* Manager() const;
  void PlaceMenu();
  void CloseMenu();
  TdxBarItemLinks* FItemLinks = nullptr;
  TComponent* FLinksOwner = nullptr;
};

// Switches the links' manager into customizing mode (the customizing
// window then shows its commands) and opens the editor for them, reusing
// an open one.
void dxBarShowSubMenuEditor(TdxBarItemLinks* links);
TdxBarSubMenuEditor* dxBarGetSubMenuEditor();
// Frees the open editor (leaving customizing mode does).
void dxBarFreeSubMenuEditor();

}  // namespace tarnel::bars
