// The name dialog of tool bars and categories, read from its form
// resource; the customizing window asks new and changed names with it.
#pragma once

#include <functional>
#include <string>

#include "bars/customizing/barcustomizingdialog.h"
#include "bars/namespace.h"

class TButton;
class TEdit;

namespace tarnel::bars {

class TdxBar;
class TdxBarManager;

// Asks for a tool bar (kind 0) or category (kind 1) name; action 0 adds,
// 1 renames a tool bar or inserts a category, 2 renames a category. OK
// needs a name; a tool bar name another bar has keeps the dialog open.
class TdxBarNameEd : public TdxBarCustomizingDialog {
  DECLARE_CLASS(TdxBarNameEd, TdxBarCustomizingDialog)
public:
  explicit TdxBarNameEd(TComponent* owner);
  void Setup(const std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager);
  void ENameChange(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  TEdit* EName() const;
  TButton* BOK() const;
  // How the dialog tells of a refused name (a message box by default).
  static void SetErrorProc(std::function<void(const std::string& text)> proc);

private:
  int FKind = 0;
  TdxBar* FBar = nullptr;
  TdxBarManager* FManager = nullptr;
};

// Runs the name dialog modally; true with the new name on OK.
bool dxBarShowNameEditor(std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager);
// Tests (and hosts without dialogs) answer the question themselves.
using TdxBarNameEditorProc =
    std::function<bool(std::string& name, int kind, int action, TdxBar* bar, TdxBarManager* manager)>;
void dxBarSetNameEditorProc(TdxBarNameEditorProc proc);

}  // namespace tarnel::bars
