// Page controls over the system's tab control: a strip of tabs above a
// stack of tab sheets, of which the active one shows its controls in the
// area under the tabs. A sheet may keep its tab hidden; a sheet without a
// tab is never made active by a click.
#pragma once

#include <vector>

#include "platform/controls/wincontrol.h"

class TPageControl;
class TReader;

// One page of a page control; its Caption is the text of its tab.
class TTabSheet : public TCustomControl {
  DECLARE_CLASS(TTabSheet, TCustomControl)
public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  // Setting it moves the sheet to the end of that control's pages (nullptr
  // takes it out of its control).
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* value);
  // The sheet's place among its control's pages; -1 outside a control.
  int PageIndex() const;
  // The place of its tab in the strip; -1 while the tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool value);
  // A sheet read as a page control's child becomes its last page.
  void ReadState(TReader& reader) override;

private:
  friend class TPageControl;
  void CMTextChanged(TMessage& m);
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

// Sheets are children of the control and go with it, whoever owns them.
// The first sheet that shows a tab becomes active when none
// is; hiding the active sheet's tab activates the next sheet with a tab,
// or none.
class TPageControl : public TWinControl {
  DECLARE_CLASS(TPageControl, TWinControl)
public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  // Raises EListError for an index outside 0..PageCount-1.
  TTabSheet* Pages(int index) const;
  // nullptr when no sheet is active. Setting a sheet of another control
  // raises EInvalidOperation naming both.
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  // -1 deactivates; other indexes outside the pages raise EListError.
  void SetActivePageIndex(int value);
  // The tabs shown, in page order.
  int TabCount() const;
  // The sheet whose tab is at `tabIndex`; nullptr for none.
  TTabSheet* TabSheet(int tabIndex) const;
  // The tab under a client point; -1 for none.
  int IndexOfTabAt(int x, int y);

  // After the active page changed by a click or a call.
  TNotifyEvent OnChange;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void ShowControl(TControl* control) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  // The sheets fill the area under the tabs.
  void AdjustClientRect(TRect& rect) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void TabsChanged();
  // Rebuilds the window's tabs from the sheets and selects the active one.
  void UpdateTabs();
  void ChangeActivePage(TTabSheet* page);
  TTabSheet* FirstPageWithTab(int from) const;
  void CNNotify(TMessage& m);
  void WMPaint(TMessage& m);

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};
