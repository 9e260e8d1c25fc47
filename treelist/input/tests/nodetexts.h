// How the key and mouse tests name what they see: nodes by their first
// text, the selection and the rows as texts.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

// The first node (in tree order) whose first text is `text`.
inline TdxTreeListNode* NodeByText(TCustomdxTreeList* tree, const std::string& text) {
  for (TdxTreeListNode* n = tree->Items(0); n; n = n->GetNext())
    if (n->Strings(0) == text) return n;
  return nullptr;
}

// The selected nodes' first texts, sorted.
inline std::vector<std::string> SelectedTexts(TCustomdxTreeList* tree) {
  std::vector<std::string> result;
  for (int i = 0; TdxTreeListNode* n = tree->GetSelectedNode(i); ++i) result.push_back(n->Strings(0));
  std::sort(result.begin(), result.end());
  return result;
}

// The rows shown, as one line of first texts.
inline std::string RowLine(TCustomdxTreeList* tree) {
  std::string result;
  for (const std::string& text : RowTexts(tree)) result += (result.empty() ? "" : " ") + text;
  return result;
}
