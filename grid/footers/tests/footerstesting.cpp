/*
 * Builds a shown form with a grid and one table view of five records, then makes header, footer
 * and group-by box layouts when a test asks for them. SetUp has to run first, since the other
 * fixture methods work through View. The strips live in the view's own view info, where the
 * painter finds them and draws those that exist. A pointer returned by a Make method is only
 * borrowed: it dies when a later call replaces that strip.
 */
#include "grid/footers/tests/footerstesting.h"

#include "datacontroller/controller/datacontroller.h"
#include "datacontroller/storage/valuetypes.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

IMPLEMENT_CLASS(TFootersViewInfo)
IMPLEMENT_CLASS(TFootersPainter)
IMPLEMENT_CLASS(TFootersView)

void TFootersPainter::PaintContent() {
  // The cast holds because TFootersView names TFootersViewInfo as its view info class.
  auto* info = static_cast<TFootersViewInfo*>(ViewInfo());
  if (info->GroupByBox) info->GroupByBox->Paint();
  if (info->Header) info->Header->Paint();
  if (info->Footer) info->Footer->Paint();
}

void FootersTest::SetUp() {
  Form = MakeForm<TForm>();
  Form->SetBounds(50, 50, 500, 300);
  Grid = new TRecordingGridControl(Form.get());
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, 450, 250);
  View = new TFootersView(static_cast<TcxControl*>(Grid));
  View->SetName("V");
  Name = AddColumn("Name", TcxStringValueType::Instance(), 120);
  Age = AddColumn("Age", TcxIntegerValueType::Instance(), 60);
  Score = AddColumn("Score", TcxFloatValueType::Instance(), 100);
  TcxCustomDataController* data = View->DataController();
  data->SetRecordCount(5);
  const char* names[] = {"Ann", "Bob", "Cid", "Dan", "Eve"};
  const double scores[] = {1.5, 2.25, 0.5, 4.0, 3.0};
  // Ages come out as 20 to 24, a sum of 110, and the scores add up to 11.25.
  for (int r = 0; r < 5; ++r) {
    data->SetValue(r, Name->Index(), Variant(std::string(names[r])));
    data->SetValue(r, Age->Index(), Variant(20 + r));
    data->SetValue(r, Score->Index(), Variant(scores[r]));
  }
  auto* level = new TcxGridLevel(Form.get());
  Grid->RootLevel()->AddItem(level);
  level->SetGridView(View);
  View->OptionsView()->SetScrollBars(ssNone);
  View->OptionsView()->SetFooter(true);
  Form->Show();
  PumpMessages();
  // Comes after the messages are pumped, so a layout run by showing the form cannot overwrite
  // these bounds. The columns need 120 + 60 + 100 = 280 of the 400 in width.
  View->ViewInfo()->SetClientBounds(Rect(0, 0, 400, 200));
}

TcxGridColumn* FootersTest::AddColumn(const std::string& name, TcxValueTypeClass valueType, int width) {
  TcxGridColumn* column = View->CreateColumn();
  column->SetName("V" + name);
  column->SetCaption(name);
  column->SetPropertiesClass(&TGridTestProperties::StaticClass());
  column->DataBinding()->SetValueTypeClass(valueType);
  column->Options()->SetFiltering(false);
  column->SetWidth(width);
  return column;
}

TcxGridTableSummaryItem* FootersTest::AddFooterSummary(TcxGridColumn* column, TcxSummaryKind kind,
                                                       const std::string& format) {
  auto* item = static_cast<TcxGridTableSummaryItem*>(View->DataController()->Summary().FooterSummaryItems()->Add());
  item->SetColumn(column);
  item->SetKind(kind);
  item->SetFormat(format);
  return item;
}

TcxDataSummaryItem* FootersTest::AddGroupFooterSummary(TcxGridColumn* column, TcxSummaryKind kind) {
  auto* item = static_cast<TcxGridTableSummaryItem*>(
      View->DataController()->Summary().DefaultGroupSummaryItems()->Add());
  item->SetColumn(column);
  item->SetKind(kind);
  item->SetPosition(spFooter);
  return item;
}

TcxGridHeaderViewInfo* FootersTest::MakeHeader() {
  TFootersViewInfo* info = View->Info();
  // The old footer goes before the header whose columns it follows, so a test that calls only this
  // method has no footer.
  info->Footer.reset();
  info->Header = std::make_unique<TcxGridHeaderViewInfo>(info);
  info->Header->CalculatePart();
  return info->Header.get();
}

TcxGridFooterViewInfo* FootersTest::MakeFooter() {
  // Makes a new header too, so a header pointer taken earlier is dead after this call.
  MakeHeader();
  TFootersViewInfo* info = View->Info();
  info->Footer = std::make_unique<TcxGridFooterViewInfo>(info);
  info->Footer->CalculatePart();
  return info->Footer.get();
}

TcxGridGroupByBoxViewInfo* FootersTest::MakeGroupByBox() {
  TFootersViewInfo* info = View->Info();
  info->GroupByBox = std::make_unique<TcxGridGroupByBoxViewInfo>(info);
  info->GroupByBox->CalculatePart();
  return info->GroupByBox.get();
}
