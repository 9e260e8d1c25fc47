// What the editors' driven programs share: the state file a driving script
// waits on, and the start-up, message loop and shut-down around one form.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TForm;

// The state lines of a driven program, written whole to one file and only
// when they changed: the file is replaced at once, so that a script never
// reads half a state.
class TDrivenStateFile {
public:
  explicit TDrivenStateFile(std::string fileName) : FFileName(std::move(fileName)) {}
  void Write(const std::string& state);

private:
  std::string FFileName;
  std::string FLast;
};

// Starts the look-and-feel and editor modules, makes the form with the
// state file named on the command line, shows it and runs it until it is
// hidden or the application ends. Returns the process's exit code.
int RunDrivenForm(int argc, char** argv, const char* programName,
                  const std::function<std::unique_ptr<TForm>(const std::string& stateFile)>& makeForm);
