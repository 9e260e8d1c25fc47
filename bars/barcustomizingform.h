// The customizing window of a bar manager ("Customize"): tool bars shown,
// hidden, created, renamed, deleted and reset; commands by category,
// dragged onto bars; the manager's menu and hint options. Read from its
// form resource. Also the name dialog it asks names with, and the painters
// that draw its command list like the manager's bars draw items.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/listbox.h"

class TButton;
class TCanvas;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TNotebook;
class TdxBar;
class TdxBarItem;
class TdxBarManager;

// --- Command list painters ---------------------------------------------------------------

// Draws one command entry of the customizing window. One object per
// painter class; the window picks it from the manager's painter.
class TdxBarCustomizingFormPainter {
public:
  virtual ~TdxBarCustomizingFormPainter() = default;
  virtual void DrawArrow(TCanvas* canvas, int x, int y) const;
  virtual TColor GetItemColor(bool selected, const TdxBarItem* item) const;
  virtual TColor GetTextColor(bool selected) const;
  virtual void DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                              TdxBarItem* item) const;
  virtual void DrawEditItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                            TdxBarItem* item) const;
  virtual void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const {}
};
using TdxBarCustomizingFormPainterClass = const TdxBarCustomizingFormPainter*;

class TdxBarCustomizingFormStandardPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const override;
};

class TdxBarCustomizingFormFlatPainter : public TdxBarCustomizingFormPainter {
public:
  TColor GetItemColor(bool selected, const TdxBarItem* item) const override;
  TColor GetTextColor(bool selected) const override;
  void DrawButtonItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                      TdxBarItem* item) const override;
  void DrawEditItem(TCanvas* canvas, const TRect& r, bool selected, const std::string& caption,
                    TdxBarItem* item) const override;

protected:
  // The glyph column of the flat layout when not selected.
  virtual void FillGlyphColumn(TCanvas* canvas, const TRect& column) const;
  virtual void FrameSelected(TCanvas* canvas, const TRect& r) const;
};

class TdxBarCustomizingFormOffice11Painter : public TdxBarCustomizingFormFlatPainter {
public:
  TColor GetItemColor(bool selected, const TdxBarItem* item) const override;
  TColor GetTextColor(bool selected) const override;

protected:
  void FillGlyphColumn(TCanvas* canvas, const TRect& column) const override;
  void FrameSelected(TCanvas* canvas, const TRect& r) const override;
};

class TdxBarCustomizingFormXPPainter : public TdxBarCustomizingFormPainter {
public:
  void DrawFocusRect(TCanvas* canvas, const TRect& r, TdxBarItem* item) const override;
};

// The painter for a manager: themed, Office11, flat or standard.
TdxBarCustomizingFormPainterClass dxBarCustomizingFormPainterFor(const TdxBarManager* manager);

// --- The name dialog ---------------------------------------------------------------------

// Asks for a tool bar (kind 0) or category (kind 1) name; action 0 adds,
// 1 renames a tool bar or inserts a category, 2 renames a category. OK
// needs a name; a tool bar name another bar has keeps the dialog open.
class TdxBarNameEd : public TForm {
  DECLARE_CLASS(TdxBarNameEd, TForm)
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

// The factory the bars' start-up gives SetCustomizingMode.
TCustomForm* dxBarMakeCustomizingForm(TdxBarManager* manager);

// --- The customizing window --------------------------------------------------------------

class TdxBarCustomizingForm : public TForm {
  DECLARE_CLASS(TdxBarCustomizingForm, TForm)
public:
  explicit TdxBarCustomizingForm(TComponent* owner);
  ~TdxBarCustomizingForm() override;
  // Made for `manager` (the factory SetCustomizingMode uses).
  static TdxBarCustomizingForm* CreateFor(TdxBarManager* manager);
  TdxBarManager* BarManager() const { return FBarManager; }

  // The pages: 0 tool bars, 1 commands, 2 options.
  void ShowPage(int index);
  TListBox* ToolbarList() const;
  TListBox* CategoryList() const;
  TListBox* CommandList() const;
  TButton* Button(const std::string& name) const;
  TCheckBox* Option(const std::string& name) const;
  // The bar of a tool bar list entry.
  TdxBar* BarOfEntry(int index) const;
  TdxBarItem* CommandOfEntry(int index) const;
  // Fills the lists again from the manager.
  void RefreshToolbars();
  void RefreshCommands();
  void UpdateOptions();
  // Questions the window asks (delete a bar); tests answer them.
  using TConfirmProc = std::function<bool(const std::string& text)>;
  static void SetConfirmProc(TConfirmProc proc);

  // Handlers bound by the form resource.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TabClick(TObject* Sender);
  void BCloseClick(TObject* Sender);
  void LToolbarsClick(TObject* Sender);
  void LToolbarsDblClick(TObject* Sender);
  void LToolbarsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void LToolbarsKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void LToolbarsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BNewClick(TObject* Sender);
  void BRenameClick(TObject* Sender);
  void BDeleteClick(TObject* Sender);
  void BResetClick(TObject* Sender);
  void LCategoriesClick(TObject* Sender);
  void LCommandsClick(TObject* Sender);
  void LCommandsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void LCommandsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OptionClick(TObject* Sender);
  void BResetUsageDataClick(TObject* Sender);
  // The buttons of the tool bar page follow the selected bar.
  void UpdateBarButtons();

private:
  void ToggleBar(int index);
  TdxBarManager* FBarManager = nullptr;
  // Bars the form resource made (their names cannot change here).
  std::vector<TdxBar*> FDesignBars;
  bool FUpdatingOptions = false;
};
