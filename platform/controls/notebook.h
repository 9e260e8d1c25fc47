// Notebooks: a stack of pages of which one, the active page, fills the
// notebook and shows its controls; the others are hidden. Pages stream as
// the notebook's children and are owned by it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/wincontrol.h"

class TNotebook;
class TStrings;
class TReader;

// One page of a notebook, named by its Caption.
class TPage : public TCustomControl {
  DECLARE_CLASS(TPage, TCustomControl)
public:
  explicit TPage(TComponent* owner);
  ~TPage() override;
  TNotebook* Notebook() const { return FNotebook; }
  void ReadState(TReader& reader) override;

private:
  friend class TNotebook;
  TNotebook* FNotebook = nullptr;
};

class TNotebook : public TCustomControl {
  DECLARE_CLASS(TNotebook, TCustomControl)
public:
  // A new notebook has one page, "Default".
  explicit TNotebook(TComponent* owner);
  ~TNotebook() override;

  // The page names: adding, inserting, deleting and renaming strings adds,
  // inserts, frees and renames pages (freeing a page frees its controls);
  // Objects are the TPage objects. Assigning another string list rebuilds
  // the pages. Not streamed: the pages themselves are.
  TStrings* Pages() const { return FPageNames.get(); }
  void SetPages(TStrings* value);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TPage* Page(int index) const;
  // The active page (-1 with no pages). Setting an index outside
  // 0..PageCount-1 raises EListError naming the index and the notebook.
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int value);
  // The active page's caption; setting a caption no page has raises
  // EListError.
  std::string ActivePage() const;
  void SetActivePage(const std::string& value);

  TNotifyEvent OnPageChanged;

  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  // The streamed pages replace the default page; a streamed PageIndex
  // outside the streamed pages is a read error.
  void ReadState(TReader& reader) override;
  void ShowControl(TControl* control) override;

protected:
  void CreateParams(TCreateParams& params) override;

private:
  friend class TPage;
  friend class TNotebookPages;
  TPage* InsertPage(int index, const std::string& caption);
  void AddPage(TPage* page);
  void RemovePage(TPage* page);
  void MovePage(int curIndex, int newIndex);
  void ShowPage(int index);

  std::vector<TPage*> FPages;
  std::unique_ptr<TStrings> FPageNames;
  int FPageIndex = -1;
};
