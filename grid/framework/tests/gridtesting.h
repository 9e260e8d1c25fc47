// A small concrete view for the grid tests, a data controller a view can
// make from its class, and a grid control that records the changes it runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datacontroller/controller/datacontroller.h"
#include "grid/control/gridcontrol.h"
#include "grid/framework/customgridview.h"
#include "grid/viewinfo/gridviewinfo.h"
#include "platform/rtl/exceptions.h"

using namespace tarnel::datacontroller;
using namespace tarnel::grid;

class TTestGridDataController : public TcxDataController {
  DECLARE_CLASS(TTestGridDataController, TcxDataController)
public:
  using CreateArgType = TComponent;
  explicit TTestGridDataController(TComponent* owner) : TcxDataController(owner) {}
};

class TTestGridViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TTestGridViewInfo, TcxCustomGridViewInfo)
public:
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  int Calculations = 0;
  // When set, the layout raises it, and so do its finishing steps, as a
  // table view's do when they lay its failing rows out again.
  std::string Failure;
  void CalculateContent() override {
    ++Calculations;
    if (!Failure.empty()) throw Exception(Failure);
  }
  void AfterCalculating() override {
    TcxCustomGridViewInfo::AfterCalculating();
    if (!Failure.empty()) throw Exception(Failure + " (finishing)");
  }
};

class TTestGridView : public TcxCustomGridView {
  DECLARE_CLASS(TTestGridView, TcxCustomGridView)
public:
  using TcxCustomGridView::TcxCustomGridView;
  int RecordCountChanges = 0;
  void RecordCountChanged() override { ++RecordCountChanges; }
  int ResizeCalls = 0;
  bool LastResizeKeptMaster = false;
  void ResizeChanged(bool updateGridViewOnly, bool keepMaster) override {
    ++ResizeCalls;
    LastResizeKeptMaster = keepMaster;
    TcxCustomGridView::ResizeChanged(updateGridViewOnly, keepMaster);
  }
  TClass GetControllerClass() override;
  TClass GetDataControllerClass() override;
  TClass GetPainterClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TTestGridViewInfo* TestViewInfo() { return static_cast<TTestGridViewInfo*>(ViewInfo()); }
};

// Records "<change class without TcxGrid>(<view name or grid>)" for every
// change it runs, before running it.
class TRecordingGridControl : public TcxGridControl {
  DECLARE_CLASS(TRecordingGridControl, TcxGridControl)
public:
  using TcxGridControl::TcxGridControl;
  std::vector<std::string> Log;
  void ExecuteChange(TcxCustomGridChange* change) override;
};

std::string DescribeChange(TcxCustomGridChange* change);
