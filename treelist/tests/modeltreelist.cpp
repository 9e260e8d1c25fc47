// The tests' model tree list.
#include "treelist/tests/modeltreelist.h"

using namespace tarnel::treelist;

// Keeps bands, columns and node texts in plain vectors and answers the tree list's questions from
// them. SetLayout rebuilds the vectors and calls LayoutChanged only when they are complete; the
// header queries then find columns by band, row and position. Columns are numbered across bands,
// so {{{100, 50}}, {{80}}} puts C0 and C1 in the first band and C2 in the second. Node values pass
// through the text methods, so reading and writing share one range rule.
void TModelTreeList::SetLayout(const std::vector<std::vector<std::vector<int>>>& layout, int bandWidth) {
  Bands.clear();
  Columns.clear();
  for (size_t b = 0; b < layout.size(); ++b) {
    TModelBand band;
    band.Caption = "B" + std::to_string(b);
    band.Width = bandWidth;
    for (size_t r = 0; r < layout[b].size(); ++r) {
      std::vector<int> row;
      for (size_t p = 0; p < layout[b][r].size(); ++p) {
        TModelColumn column;
        column.Caption = "C" + std::to_string(Columns.size());
        column.Width = layout[b][r][p];
        column.Band = static_cast<int>(b);
        column.Row = static_cast<int>(r);
        column.Position = static_cast<int>(p);
        row.push_back(static_cast<int>(Columns.size()));
        Columns.push_back(column);
      }
      band.Rows.push_back(row);
    }
    Bands.push_back(band);
  }
  LayoutChanged();
}

TModelNode* TModelTreeList::AddNode(TModelNode* parent, std::vector<std::string> texts) {
  // The cast relies on CreateNode, which makes a TModelNode here.
  auto* node = static_cast<TModelNode*>(parent ? AddChild(parent) : Add());
  node->Texts = std::move(texts);
  return node;
}

// A missing text becomes an empty string value, not a null one.
void TModelTreeList::GetNodeValue(TdxTreeListNode* node, int column, Variant& value) {
  std::string text;
  GetNodeString(node, column, text);
  value = Variant(text);
}

void TModelTreeList::GetNodeString(TdxTreeListNode* node, int column, std::string& text) {
  const auto& texts = Model(node)->Texts;
  text = column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : std::string();
}

void TModelTreeList::SetNodeText(TdxTreeListNode* node, int column, const std::string& text) {
  auto& texts = Model(node)->Texts;
  if (column < 0) return;
  // Grows the list on demand: writing column 2 of a node with one text leaves column 1 empty.
  // Negative columns were turned away above.
  if (static_cast<int>(texts.size()) <= column) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = text;
}

void TModelTreeList::SetNodeValue(TdxTreeListNode* node, int column, const Variant& value) {
  SetNodeText(node, column, value.AsString());
}

int TModelTreeList::GetHeaderRowColumnCount(int band, int row) {
  if (band < 0 || band >= static_cast<int>(Bands.size())) return 0;
  const auto& rows = Bands[static_cast<size_t>(band)].Rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  return static_cast<int>(rows[static_cast<size_t>(row)].size());
}

int TModelTreeList::GetHeaderColumn(int band, int row, int position) {
  // The count is 0 for a band or row out of range, so this one test also guards the indexing
  // below.
  if (position < 0 || position >= GetHeaderRowColumnCount(band, row)) return -1;
  return Bands[static_cast<size_t>(band)].Rows[static_cast<size_t>(row)][static_cast<size_t>(position)];
}

bool TModelTreeList::FocusNodeOnCollapse(TdxTreeListNode* node) {
  // A test can make the control meet a refusal here and count how often it asked; otherwise the
  // inherited answer stands.
  if (RefuseFocusOnCollapse) {
    ++FocusRefusals;
    return false;
  }
  return TCustomdxTreeList::FocusNodeOnCollapse(node);
}

std::vector<std::string> RowTexts(TCustomdxTreeList* tree) {
  std::vector<std::string> texts;
  for (TdxTreeListNode* n = tree->Items(0); n; n = n->GetNextVisible()) texts.push_back(n->Strings(0));
  return texts;
}
