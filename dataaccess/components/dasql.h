// TCustomDASQL: a statement that returns no rows, with its text,
// parameters and macros, run through a back-end command.
#pragma once

#include <memory>
#include <string>

#include "dataaccess/components/sqlmonitor.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"

class TCRCommand;
class TCustomDAConnection;
class TDAParams;
class TMacros;
class TParser;
class TStringList;
class TStrings;

class TFiler;

using TAfterExecuteEvent = TEventHandler<void(TObject* Sender, bool Result)>;

// What an inner SQL component asks of the dataset whose statement it holds.
class IDADataSetStatement {
public:
  virtual ~IDADataSetStatement() = default;
  // The statement text changed: the dataset closes, unprepares and marks
  // its field definitions out of date.
  virtual void StatementChanged() = 0;
  // The connection closed.
  virtual void Disconnect() = 0;
  virtual void ScanMacros() = 0;
  // The text with macros, filter and master-detail conditions applied.
  virtual std::string GetFinalSQL() = 0;
  virtual void UnPrepare() = 0;
};

// The statement component. Its text is analysed whenever it changes:
// macros are collected and, with ParamCheck, parameters are taken from the
// text. When the back-end command does not scan texts itself, parameter
// markers are replaced by "?" and Params keeps the values of parameters
// that survive the change.
//
// A component that belongs to a dataset (the dataset's inner statement)
// neither creates nor frees a command: the dataset hands it its record
// set's command.
class TCustomDASQL : public TComponent, public ITracedStatement {
  DECLARE_CLASS(TCustomDASQL, TComponent)
public:
  explicit TCustomDASQL(TComponent* owner);
  ~TCustomDASQL() override;

  // --- Back end -----------------------------------------------------------------------
  virtual void CreateCommand();
  virtual void SetCommand(TCRCommand* value);
  TCRCommand* Command() const { return FCommand; }
  // The connection component used: the Connection field here.
  virtual TCustomDAConnection* GetConnection() const { return FConnection; }
  TCustomDAConnection* Connection() const { return FConnection; }
  void SetConnection(TCustomDAConnection* value);
  // Raises "Connection is not defined." without one; opens a closed one.
  void CheckConnection();
  void CheckCommandClass();
  void FreeCommand();

  // --- Statement ------------------------------------------------------------------------
  TStrings* SQL() const;
  // The same text does nothing.
  void SetSQL(TStrings* value);
  TDAParams* Params() const { return FParams.get(); }
  // Copies the values of parameters of the same name.
  void SetParams(TDAParams* value);
  int ParamCount() const;
  TMacros* Macros() const { return FMacros.get(); }
  void SetMacros(TMacros* value);
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool value);
  bool AutoCommit() const { return FAutoCommit; }
  void SetAutoCommit(bool value);
  bool Debug() const { return FDebug; }
  void SetDebug(bool value) { FDebug = value; }
  bool NonBlocking() const { return FNonBlocking; }
  void SetNonBlocking(bool value) { FNonBlocking = value; }
  // The text last given to the command.
  const std::string& FinalSQL() const { return FFinalSQL; }
  // The SQL text without trailing blanks and line ends, macros expanded.
  virtual std::string GetFinalSQL();
  // Replaces parameter markers by "?" and, with a list, appends one
  // parameter per marker (repeated names give repeated parameters).
  std::string ParseSQL(TDAParams* params, const std::string& sql);
  // A scanner over `text` (which must outlive it).
  virtual std::unique_ptr<TParser> CreateParser(const std::string& text);

  // --- Running ----------------------------------------------------------------------------
  virtual void Prepare();
  virtual void UnPrepare();
  bool Prepared() const;
  void Execute() { ExecuteIters(1); }
  virtual void ExecuteIters(int iterations);
  // A non-blocking execution is still running.
  bool Executing() const;
  // Rows the last execution processed.
  int RowsAffected() const;
  // Writes names, types (and values) of Params into the command's descriptors.
  virtual void WriteParams(bool withValues);
  // Reads output values back after a successful execution.
  virtual void ReadParams();
  virtual void SQLChanged();
  virtual void CreateParamsFromDescs();
  virtual void ScanMacros();

  TAfterExecuteEvent AfterExecute;

  // The dataset this component works for (nullptr for a free-standing one).
  TComponent* DataSet() const { return FDataSet; }
  void SetDataSet(TComponent* value) { FDataSet = value; }

  void DefineProperties(TFiler& filer) override;

  // ITracedStatement
  TComponent* TraceConnection() const override;
  bool TraceDebug() const override { return FDebug; }
  int TraceRowsAffected() const override { return RowsAffected(); }

protected:
  void AssignTo(TPersistent* dest) override;
  virtual std::unique_ptr<TDAParams> CreateParams();
  virtual void Disconnect();
  virtual void InternalPrepare();
  virtual void InternalUnPrepare();
  virtual void InternalExecute(int iterations);
  void ConnectChange(TObject* sender, bool connecting);
  void AfterExecuteCallback(bool result);
  IDADataSetStatement* DataSetStatement() const;

private:
  void SQLListChange(TObject* sender);
  void MacrosChanged();
  bool ParamsDiffer(TFiler& filer) const;
  bool MacrosDiffer(TFiler& filer) const;

  TCustomDAConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TDAParams> FParams;
  bool FParamCheck = true;
  std::unique_ptr<TMacros> FMacros;
  bool FAutoCommit = false;
  bool FDebug = false;
  TCRCommand* FCommand = nullptr;
  TComponent* FDataSet = nullptr;
  bool FNonBlocking = false;
  std::string FFinalSQL;
};

// The "ParamData" and "MacroData" properties of a statement component (an
// SQL component or a dataset): written when they differ from the
// ancestor's, or, without ancestor, when there is at least one item.
void DefineParamsAndMacros(TFiler& filer, TDAParams* params, TMacros* macros, TDAParams* ancestorParams,
                           TMacros* ancestorMacros);
// Each parameter of `dest` takes the value (with type, size and
// direction) of the parameter of the same name in `source`; the k-th of a
// repeated name takes the k-th one's.
void AssignValuesByName(TDAParams* dest, TDAParams* source);
