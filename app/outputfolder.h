// The wizard's output folder: names that stand as one file or folder name,
// the run folder each connection makes for itself, and script files written
// only where they are meant to go.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "app/namespace.h"

namespace tarnel::app {

// A file or folder of the output that the wizard refuses to write.
DECLARE_EXCEPTION(EOutputFolderError, Exception)

// False for names that cannot stand as one file name inside the output
// folder: empty, "." or "..", names Windows opens as devices (see
// IsDeviceFileName), path separators, drive colons, wildcards, quotes,
// redirections and control characters.
bool IsSafeUnitName(const std::string& name);

// Whether Windows opens a file of this name as a device, in any folder and
// with any extension: the part before the first dot, trailing blanks
// removed, is CON, PRN, AUX, NUL, CONIN$, CONOUT$, or COM or LPT with one
// digit (0 to 9, or a superscript 1, 2 or 3), in any letter case.
bool IsDeviceFileName(const std::string& name);

// The server alias or the user name as one folder name: a safe name as it
// stands, else with each character a file name cannot hold turned into "_",
// and "_" added to a name Windows would change or open as a device (".",
// "..", trailing blanks and dots, device names).
std::string OutputFolderName(const std::string& text);

// The run folder of a connection: the program's folder, the connection time
// as "yyyy-mm-dd hh_nn_ss", the server alias and the user name, each one
// folder (OutputFolderName).
std::string RunFolderPath(const std::string& programFolder, TDateTime connectTime, const std::string& server,
                          const std::string& user);

// The output path template over a run folder: the folder and a "%s" left
// for the object type, "%" of the folder doubled.
std::string MakePathTemplate(const std::string& runFolder);

// Creates `folder`, a run folder below `root`, with the folders above it,
// and returns it. A folder of that name that exists already (another run's,
// or anything else) is never shared: the first free "<folder> (2)",
// "<folder> (3)", ... is created instead. Raises EOutputFolderError when a folder
// between `root` and the run folder leads elsewhere (LeadsElsewhere) or no
// free name is left, EOSError when the system refuses to make a folder.
std::string CreateRunFolder(const std::string& root, const std::string& folder);

// Whether two names of files are one name as the file system takes them:
// letter case ignored, character by character.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b);

// Whether the existing file or folder `path` takes whoever writes there to
// another place: a reparse point (symbolic link, junction, mount point), or,
// where the file system does not show a link as one (Wine shows a Unix link
// to a file as a plain file), an entry whose real path is not its folder's
// real path and its own name. False when nothing of that name exists.
bool LeadsElsewhere(const std::string& path);

// Raises EOutputFolderError when LeadsElsewhere(path).
void RefuseLink(const std::string& path);

// Raises EOutputFolderError when the file `path` may not be replaced: it
// leads elsewhere, is a folder, or is a read-only file (which Windows keeps;
// Wine run by root would replace it all the same).
void RefuseToReplace(const std::string& path);

// Writes `text` as the whole new content of the file `path`: to a new file
// beside it first, then renamed over it, so that a link or a second name of
// the old file is replaced, never written through, and a failure leaves the
// old file as it was. Refused as RefuseToReplace refuses, nothing written;
// EFCreateError when the system refuses the new file or the rename.
void WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace tarnel::app
