// A column tree list on a form for the tests: named "Tree", with bands
// captioned "B0".. and columns owned by the form, placed by (band, row).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "treelist/control/treelistcontrol.h"
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

template <class T = TCustomdxTreeListControl>
struct TColumnTreeListOn : TTreeListOn<T> {
  using TTreeListOn<T>::Tree;
  using TTreeListOn<T>::Form;
  // `bands` bands (the first is the constructed one); a column per entry
  // of `places` as (band, row), captioned "C0"...
  explicit TColumnTreeListOn(int bands = 1, const std::vector<std::pair<int, int>>& places = {})
      : TTreeListOn<T>(400, 200) {
    Tree->SetName("Tree");
    Tree->BeginUpdate();
    while (Tree->Bands()->Count() < bands) Tree->Bands()->Add();
    for (int b = 0; b < bands; ++b) Tree->Bands()->Items(b)->SetCaption("B" + std::to_string(b));
    int rows = 1;
    for (const auto& place : places) rows = std::max(rows, place.second + 1);
    Tree->SetHeaderPanelRowCount(rows);
    for (const auto& place : places) {
      TdxTreeListColumn* c = Tree->CreateColumn(&TdxTreeListColumn::StaticClass(), Form.get());
      c->SetCaption("C" + std::to_string(Tree->ColumnCount() - 1));
      c->SetBandIndex(place.first);
      c->SetRowIndex(place.second);
    }
    Tree->EndUpdate();
  }

  TdxTreeListColumn* Column(int i) const { return Tree->Columns(i); }

  // A root node with one text per column.
  TdxTreeListNode* AddNode(std::vector<std::string> texts, TdxTreeListNode* parent = nullptr) {
    TdxTreeListNode* node = parent ? Tree->AddChild(parent) : Tree->Add();
    static_cast<TdxTreeListTextNode*>(node)->CellStrings = std::move(texts);
    return node;
  }

  // Column captions in column-list order.
  std::vector<std::string> Captions() const {
    std::vector<std::string> result;
    for (int i = 0; i < Tree->ColumnCount(); ++i) result.push_back(Tree->Columns(i)->Caption());
    return result;
  }
};
using TColumnTreeListFixture = TColumnTreeListOn<TCustomdxTreeListControl>;

inline std::vector<std::string> NodeTexts(TdxTreeListNode* node) {
  return static_cast<TdxTreeListTextNode*>(node)->CellStrings;
}
