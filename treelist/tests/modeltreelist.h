// A tree list over a plain model for the tests: bands with header rows of
// columns, and nodes that keep their texts and image indexes, answered
// through the control's virtual operations.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/testing/uitesting.h"
#include "treelist/core/customtreelist.h"

using namespace tarnel::treelist;

class TModelNode : public TdxTreeListNode {
public:
  explicit TModelNode(TCustomdxTreeList* owner) : TdxTreeListNode(owner) {}
  // Books the deletion while the texts still exist.
  ~TModelNode() override { BeforeDestruction(); }
  std::vector<std::string> Texts;
  int Image = -1;
  int SelectedImage = -1;
  int State = -1;
};

struct TModelColumn {
  std::string Caption;
  int Width = 100;
  int MinWidth = 20;
  bool SizingOn = true;
  int RowSpan = 1;
  int Band = 0;
  int Row = 0;
  int Position = 0;
};

struct TModelBand {
  std::string Caption;
  int Width = 250;
  int MinWidth = 30;
  bool Sizable = true;
  // Column indexes of each header row.
  std::vector<std::vector<int>> Rows;
};

class TModelTreeList : public TCustomdxTreeList {
public:
  using TCustomdxTreeList::TCustomdxTreeList;

  std::vector<TModelBand> Bands;
  std::vector<TModelColumn> Columns;
  int LeftFixed = -1;
  int RightFixed = -1;
  int IndentExtra = 0;
  int HeaderPanelRows = 1;
  int FocusRefusals = 0;
  bool RefuseFocusOnCollapse = false;

  // Replaces the bands and columns: `layout` holds, per band, per header
  // row, the widths of its columns; captions are "B<band>" and "C<column>".
  void SetLayout(const std::vector<std::vector<std::vector<int>>>& layout, int bandWidth = 250);
  // A node under `parent` (a root for nullptr) with the given texts.
  TModelNode* AddNode(TModelNode* parent, std::vector<std::string> texts = {});

  TdxTreeListNode* CreateNode() override { return new TModelNode(this); }
  int GetNodeImageIndex(TdxTreeListNode* node) override { return Model(node)->Image; }
  int GetNodeSelectedIndex(TdxTreeListNode* node) override { return Model(node)->SelectedImage; }
  int GetNodeStateIndex(TdxTreeListNode* node) override { return Model(node)->State; }
  void GetNodeValue(TdxTreeListNode* node, int column, Variant& value) override;
  void GetNodeString(TdxTreeListNode* node, int column, std::string& text) override;
  void SetNodeImageIndex(TdxTreeListNode* node, int value) override { Model(node)->Image = value; }
  void SetNodeSelectedIndex(TdxTreeListNode* node, int value) override { Model(node)->SelectedImage = value; }
  void SetNodeStateIndex(TdxTreeListNode* node, int value) override { Model(node)->State = value; }
  void SetNodeText(TdxTreeListNode* node, int column, const std::string& text) override;
  void SetNodeValue(TdxTreeListNode* node, int column, const Variant& value) override;

  int GetBandCount() override { return static_cast<int>(Bands.size()); }
  int GetVisibleBandCount() override { return static_cast<int>(Bands.size()); }
  int GetLeftFixedBand() override { return LeftFixed; }
  int GetRightFixedBand() override { return RightFixed; }
  int GetBandMinWidth(int band) override { return Bands.at(band).MinWidth; }
  int GetBandWidth(int band) override { return Bands.at(band).Width; }
  bool IsBandSizable(int band) override { return Bands.at(band).Sizable; }
  void GetBandCaption(int band, std::string& text) override { text = Bands.at(band).Caption; }
  int GetIndentExtraWidth() override { return IndentExtra; }
  int GetBandHeaderRowCount(int band) override { return static_cast<int>(Bands.at(band).Rows.size()); }
  int GetHeaderRowColumnCount(int band, int row) override;
  int GetHeaderColumn(int band, int row, int position) override;
  int GetColumnCount() override { return static_cast<int>(Columns.size()); }
  int GetColumnBand(int column) override { return Columns.at(column).Band; }
  int GetColumnRow(int column) override { return Columns.at(column).Row; }
  int GetColumnPosition(int column) override { return Columns.at(column).Position; }
  int GetColumnWidth(int column) override { return Columns.at(column).Width; }
  int GetColumnMinWidth(int column) override { return Columns.at(column).MinWidth; }
  int GetColumnRowSpan(int column) override { return Columns.at(column).RowSpan; }
  bool IsColumnSizingOn(int column) override { return Columns.at(column).SizingOn; }
  void GetColumnCaption(int column, std::string& text) override { text = Columns.at(column).Caption; }
  void GetCellText(TdxTreeListNode* node, int column, std::string& text) override { GetNodeString(node, column, text); }
  int GetHeaderPanelRowCount() override { return HeaderPanelRows; }
  bool FocusNodeOnCollapse(TdxTreeListNode* node) override;

  static TModelNode* Model(TdxTreeListNode* node) { return static_cast<TModelNode*>(node); }
};

// A form holding one tree list of class T (a model tree list or a test's
// own descendant) of the given size, without a border, shown, with its
// metrics computed.
template <class T = TModelTreeList>
struct TTreeListOn {
  explicit TTreeListOn(int width = 300, int height = 200) : Form(MakeForm<TForm>()) {
    Form->SetBounds(0, 0, width + 50, height + 80);
    Tree = new T(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetBorderStyle(bsNone);
    Tree->SetBounds(0, 0, width, height);
    Form->Show();
    PumpMessages();
    Tree->LayoutChanged();
  }
  TFormPtr<TForm> Form;
  T* Tree;
};
using TTreeListFixture = TTreeListOn<TModelTreeList>;

// The nodes in the order the rows show them, by their first text.
std::vector<std::string> RowTexts(TCustomdxTreeList* tree);
