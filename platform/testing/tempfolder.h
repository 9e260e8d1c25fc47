// A folder of its own for one test, under the system's temporary folder,
// deleted with everything in it when the test ends.
#pragma once

#include <chrono>
#include <string>

#include "platform/rtl/files.h"

class TTempFolder {
public:
  TTempFolder() {
    // CreateDir fails for a name in use, so a name it accepts is ours alone.
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string base = GetTempDir() + "tarnel-test-" + std::to_string(stamp) + "-";
    static int serial = 0;
    int tries = 0;
    do FPath = base + std::to_string(++serial);
    while (!CreateDir(FPath) && ++tries < 100);
    if (!DirectoryExists(FPath)) ForceDirectories(FPath);  // raises, naming the folder
  }
  ~TTempFolder() { RemoveTree(FPath); }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder, without a trailing separator.
  const std::string& Path() const { return FPath; }
  // A name inside the folder.
  std::string operator/(const std::string& name) const { return FPath + "\\" + name; }

private:
  static void RemoveTree(const std::string& folder) {
    TSearchRec rec;
    if (FindFirst(folder + "\\*", faAnyFile, rec) == 0) {
      do {
        if (rec.Name == "." || rec.Name == "..") continue;
        std::string child = folder + "\\" + rec.Name;
        if (rec.Attr & faDirectory) RemoveTree(child);
        else DeleteFile(child);
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    RemoveDir(folder);
  }
  std::string FPath;
};
