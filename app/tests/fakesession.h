// A database session for the wizard's tests: units held in memory, failures
// on demand, and a record of what was asked and executed.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/wraprun.h"

using tarnel::app::TWizardSession;

class TFakeSession : public TWizardSession {
public:
  // Units by (object type, name): their stored source rows.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> Units;
  std::string ConnectError;                // raised by Connect when set
  std::set<std::string> FailingListings;   // object types whose listing raises
  std::set<std::string> FailingSources;    // unit names whose source query raises
  std::map<std::string, std::string> CompileErrors;  // unit name -> error of its wrapped text
  std::map<std::string, std::string> ClearCompileErrors;  // unit name -> error of its clear script

  bool Connected = false;
  std::vector<std::string> Connects;       // "user/password@server"
  std::vector<std::string> SourceRequests; // unit names asked for
  std::vector<std::string> Executed;       // script texts executed
  std::function<void()> OnExecute;         // called as each script is executed
  std::function<void(size_t rows)> OnListRow;  // called as each unit is listed
  // Stored units now INVALID, as (type, name); a wrapped script of a unit
  // makes the units its Callers list INVALID, as the server does.
  std::set<std::pair<std::string, std::string>> Invalid;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> Callers;
  std::map<std::string, std::string> RecompileErrors;  // unit name -> error of compiling it again
  std::vector<std::string> Recompiled;                 // "TYPE NAME" compiled again

  void AddUnit(const std::string& type, const std::string& name, std::vector<std::string> rows) {
    Units[{type, name}] = std::move(rows);
  }

  void Connect(const std::string& username, const std::string& password, const std::string& server) override {
    Connects.push_back(username + "/" + password + "@" + server);
    if (!ConnectError.empty()) throw std::runtime_error(ConnectError);
    Connected = true;
  }
  void Disconnect() override { Connected = false; }
  std::vector<std::string> ListUnits(const std::string& objectType) override {
    if (FailingListings.count(objectType)) throw std::runtime_error("ORA-00942: table or view does not exist");
    std::vector<std::string> names;
    for (const auto& [key, rows] : Units)
      if (key.first == objectType) {
        names.push_back(key.second);
        // Row by row, as the query's rows come.
        Busy();
        if (OnListRow) OnListRow(names.size());
      }
    return names;  // ordered by name, as the list query orders them
  }
  std::vector<std::string> SourceRows(const std::string& objectType, const std::string& name) override {
    SourceRequests.push_back(name);
    if (FailingSources.count(name)) throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    auto found = Units.find({objectType, name});
    return found == Units.end() ? std::vector<std::string>{} : found->second;
  }
  void ExecuteScript(const std::string& text) override {
    Executed.push_back(text);
    if (OnExecute) OnExecute();
    bool wrapped = text.find("wrapped") != std::string::npos;
    for (const auto& [name, error] : wrapped ? CompileErrors : ClearCompileErrors)
      if (text.find(name) != std::string::npos) throw std::runtime_error(error);
    if (wrapped)
      for (const auto& [name, callers] : Callers)
        if (text.find(" " + name + " wrapped") != std::string::npos) Invalid.insert(callers.begin(), callers.end());
  }
  std::vector<std::pair<std::string, std::string>> InvalidUnits() override {
    return {Invalid.begin(), Invalid.end()};
  }
  void CompileUnit(const std::string& type, const std::string& name) override {
    Recompiled.push_back(type + " " + name);
    auto error = RecompileErrors.find(name);
    if (error != RecompileErrors.end()) throw std::runtime_error(error->second);
    Invalid.erase({type, name});
  }
};
