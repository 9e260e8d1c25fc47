// Ini files: the common interface of section/ident/value stores, the file
// kept by the system's profile functions (TIniFile) and the file held in
// memory until UpdateFile (TMemIniFile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/object.h"

class TStrings;
using TDateTime = double;

// Values are text; the typed reads and writes convert with the current
// format settings. A value that does not convert reads as the default.
class TCustomIniFile : public TObject {
  DECLARE_CLASS(TCustomIniFile, TObject)
public:
  explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) = 0;
  virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
  // Decimal or hexadecimal ("0x1F", "$1F").
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  // A number (non-zero is true) or "true"/"false"; written as "1"/"0".
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue);
  void WriteFloat(const std::string& section, const std::string& ident, double value);
  TDateTime ReadDate(const std::string& section, const std::string& ident, TDateTime defaultValue);
  void WriteDate(const std::string& section, const std::string& ident, TDateTime value);
  TDateTime ReadDateTime(const std::string& section, const std::string& ident, TDateTime defaultValue);
  void WriteDateTime(const std::string& section, const std::string& ident, TDateTime value);
  TDateTime ReadTime(const std::string& section, const std::string& ident, TDateTime defaultValue);
  void WriteTime(const std::string& section, const std::string& ident, TDateTime value);

  // The idents of a section, the section names, and a section's
  // "ident=value" lines, each in file order, replacing the list's contents.
  virtual void ReadSection(const std::string& section, TStrings* strings) = 0;
  virtual void ReadSections(TStrings* strings) = 0;
  virtual void ReadSectionValues(const std::string& section, TStrings* strings) = 0;
  // A section exists when it holds at least one value.
  bool SectionExists(const std::string& section);
  virtual bool ValueExists(const std::string& section, const std::string& ident);
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  // Makes the file on disk hold what was written.
  virtual void UpdateFile() = 0;

private:
  std::string FFileName;
};

// An ini file read and written through the system's profile functions, so
// other programs see every write at once. A relative name is taken from the
// Windows folder, as those functions do. A file this class creates starts
// with a UTF-16 byte-order mark, which makes the system keep every
// character; in an existing file without one, text is in the ANSI code page.
// A value with blanks or control characters at either end or in quotes
// goes in quotes, which the system's reader takes off. Text that is not
// valid UTF-8 is refused with EIniFileException; failed writes, and writes
// into a read-only file, raise EIniFileException "Unable to write to <file>".
class TIniFile : public TCustomIniFile {
  DECLARE_CLASS(TIniFile, TCustomIniFile)
public:
  explicit TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}
  ~TIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override;

private:
  void CreateUnicodeFile();
  // Raises EIniFileException when the file exists and is marked read-only.
  void RefuseReadOnly();
};

// An ini file held in memory: loaded when created (when the file exists),
// written back by UpdateFile only. Sections and idents compare without
// regard to case (any alphabet) and keep their order. Comments (";" lines)
// and lines before the first section are kept and written back. A section
// that appears twice is merged into the first. The file is read as UTF-8,
// UTF-16 or UTF-32 of either byte order (with its byte-order mark) or, when
// it is not valid UTF-8, the ANSI code page, and written back in the
// encoding it was read in (a new file is UTF-8). UpdateFile writes back the
// lines before the first section, every section that did not change and
// every line of a changed section that the program did not write as the
// bytes they were read from; the lines it writes use the file's line break.
// A value with blanks or control characters at either end or enclosed in
// quotes is written in double quotes (as is one ending in "]" after an ident
// that opens with "["); one pair of enclosing quotes is taken off a value
// read, as the system's profile functions do.
//
// WriteString refuses, with EIniFileException naming the section, the ident
// and why, what the file could not give back as written: text that is not
// valid UTF-8, a line break anywhere, blanks or control characters at an end
// of a section name or an ident (the reader trims them), "=" in an ident or
// a ";" opening it, and in an ANSI file characters its code page lacks.
class TMemIniFile : public TCustomIniFile {
  DECLARE_CLASS(TMemIniFile, TCustomIniFile)
public:
  explicit TMemIniFile(std::string fileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const std::string& section, TStrings* strings) override;
  bool ValueExists(const std::string& section, const std::string& ident) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  // Writes the whole file; raises EFCreateError when it cannot be written.
  void UpdateFile() override;

private:
  struct TData;
  void LoadValues();
  std::unique_ptr<TData> FData;
};
