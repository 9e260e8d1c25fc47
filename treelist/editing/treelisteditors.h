// The tree list's edit style and its in-place editor classes: each editor
// class gets its own cached editor in the tree list, so that a column kind
// keeps its editor between cells.
#pragma once

#include "inplace/editors/maskedit.h"
#include "inplace/editors/textedit.h"
#include "inplace/styles/editstyle.h"
#include "treelist/namespace.h"

namespace tarnel::treelist {

class TCustomdxTreeList;

// The defaults an editor takes inside a tree list: no border of its own
// over a grid, buttons in the tree list's look, no hot tracking or shadow.
class TdxTreeListEditStyle : public TdxEditStyle {
  DECLARE_CLASS(TdxTreeListEditStyle, TdxEditStyle)
public:
  TdxTreeListEditStyle(TObject* edit, TCustomdxTreeList* treeList) : TdxEditStyle(edit), FTreeList(treeList) {}
  TCustomdxTreeList* TreeList() const { return FTreeList; }
  TColor GetDefaultBorderColor() const override { return clWindowFrame; }
  TdxEditBorderStyle GetDefaultBorderStyle() const override;
  TdxEditButtonViewStyle GetDefaultButtonStyle() const override;
  TdxEditButtonTransparence GetDefaultButtonTransparence() const override { return ebtNone; }
  TdxEditEdges GetDefaultEdges() const override { return dxAllEditEdges; }
  bool GetDefaultHotTrack() const override { return false; }
  bool GetDefaultShadow() const override { return false; }

private:
  TCustomdxTreeList* FTreeList;
};

// The button style of editors and cell buttons in a tree list's look.
TdxEditButtonViewStyle dxTreeListButtonStyle(const TCustomdxTreeList* treeList);

class TdxInplaceTreeListTextEdit : public TdxInplaceTextEdit {
  DECLARE_CLASS(TdxInplaceTreeListTextEdit, TdxInplaceTextEdit)
public:
  using TdxInplaceTextEdit::TdxInplaceTextEdit;
};

class TdxInplaceTreeListMaskEdit : public TdxInplaceMaskEdit {
  DECLARE_CLASS(TdxInplaceTreeListMaskEdit, TdxInplaceMaskEdit)
public:
  using TdxInplaceMaskEdit::TdxInplaceMaskEdit;
};

}  // namespace tarnel::treelist
