// A throw-away server of the installed client: a temporary folder whose
// alias file maps one alias to "<alias>.db" in the same folder. The client
// reads the file named by TARNEL_OCI_CONFIG, which points at it while this
// lives.
#pragma once

#include <string>

#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/testing/tempfolder.h"
#include "platform/win32.h"

class TOciAliasFile {
public:
  explicit TOciAliasFile(const std::string& alias) {
    TStringList aliases;
    aliases.Add("; aliases of a test server");
    aliases.Add(alias + " = " + alias + ".db");
    std::string file = FFolder / "ocialias.ini";
    aliases.SaveToFile(file);
    SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", Utf8ToWide(file).c_str());
  }
  ~TOciAliasFile() { SetEnvironmentVariableW(L"TARNEL_OCI_CONFIG", nullptr); }
  TOciAliasFile(const TOciAliasFile&) = delete;
  TOciAliasFile& operator=(const TOciAliasFile&) = delete;

  // The folder of the alias file and the databases.
  const TTempFolder& Folder() const { return FFolder; }

private:
  TTempFolder FFolder;
};
