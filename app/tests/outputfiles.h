// The small text files and folder listings the wizard's output tests read
// and make.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/rtl/files.h"

inline std::string ReadFileText(const std::string& path) {
  TStringList list;
  list.LoadFromFile(path);
  return list.Text();
}

// Writes `text` as lines ended by CR LF.
inline void WriteFileText(const std::string& path, const std::string& text) {
  TStringList list;
  list.SetText(text);
  list.SaveToFile(path);
}

// The names in `folder` that match `pattern`, without "." and "..".
inline std::vector<std::string> FolderNames(const std::string& folder, const std::string& pattern = "*") {
  std::vector<std::string> names;
  TSearchRec rec;
  if (FindFirst(folder + "\\" + pattern, faAnyFile, rec) == 0) {
    do
      if (rec.Name != "." && rec.Name != "..") names.push_back(rec.Name);
    while (FindNext(rec) == 0);
    FindClose(rec);
  }
  return names;
}
