// TCustomDASQL: a statement that returns no rows, with its text,
// parameters and macros, run through a back-end command.
#pragma once

#include <memory>
#include <string>

#include "dataaccess/components/sqlmonitor.h"
#include "platform/classes/component.h"
#include "platform/rtl/event.h"

class TStringList;
class TStrings;
class TFiler;

namespace tarnel::dataaccess {

class TCRCommand;
class TCustomDAConnection;
class TDAParams;
class TMacros;
class TParser;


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
// that survive the change. A command that scans its own text always
// receives the text as written: a command set after the text (a connection
// bound later) gets the text analysed again in its own way.
//
// A component that belongs to a dataset (the dataset's inner statement)
// neither creates nor frees a command: the dataset hands it its record
// set's command.
//
// Descendants: the base constructor cannot reach overrides, so a
// descendant with its own parameter class installs it from its own
// constructor with SetParamsObject(CreateParams()), and a descendant whose
// command the base cannot create calls CreateCommand there too. The
// component leaves the connection it registered with when it is freed,
// also when that connection came from an overridden GetConnection.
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
  // The collection may be replaced by a descendant (SetParamsObject):
  // callers ask for it each time instead of keeping the pointer.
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
  // A descendant passes it on to its command.
  virtual void SetNonBlocking(bool value) { FNonBlocking = value; }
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
  // Installs `value` as the parameter collection; the parameters present
  // are copied into it (names, types, values).
  void SetParamsObject(std::unique_ptr<TDAParams> value);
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
  // Registers with `connection` (leaving any other first).
  void RegisterWith(TCustomDAConnection* connection);
  // Whether the command needs the text analysed again: it scans texts while
  // the final SQL carries "?" markers, or the other way round.
  bool TextFormDiffers(TCRCommand* command) const;

  // The connection this component is registered with; kept by the
  // connection's RegisterClient/UnRegisterClient.
  friend class TCustomDAConnection;
  TCustomDAConnection* FClientOf = nullptr;
  // How the final SQL was last analysed: markers replaced by "?" (for a
  // command that does not scan) or left for a command that scans.
  bool FMarkersReplaced = false;
  bool FScannedByCommand = false;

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

}  // namespace tarnel::dataaccess
