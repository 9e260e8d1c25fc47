// TOraLob and TOraFile: BLOB, CLOB and NCLOB values and server files over
// OCI LOB locators.
#pragma once

#include <cstdint>
#include <string>

#include "dataaccess/store/blob.h"
#include "platform/oci/ociapi.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

// The value of a LOB column, parameter or object attribute. Cached (the
// default), the value lives in the blob's pieces: ReadLob fills them from
// the server and WriteLob writes them back whole. Uncached, reads go to the
// server piece by piece. A locator allocated here is freed here; one handed
// in with SetLocator stays with its owner.
class TOraLob : public TBlob {
  DECLARE_CLASS(TOraLob, TBlob)
public:
  enum TTemporaryKind : uint8_t { ltBlob = 0, ltClob = 1, ltNClob = 2 };

  explicit TOraLob(OCISvcCtx* serviceContext);
  ~TOraLob() override;

  void CheckValue() override;
  uint32_t GetSize() override;
  uint32_t Read(uint32_t position, uint32_t count, void* dest) override;
  void Write(uint32_t position, uint32_t count, const void* source) override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  virtual void AllocLob();
  virtual void FreeLob();

  OCISvcCtx* GetSvcCtx() const { return FSvcCtx; }
  void SetSvcCtx(OCISvcCtx* value);
  OCILobLocator* GetLocator();
  OCILobLocator** GetLocatorAddress();
  // Uses a locator owned elsewhere.
  void SetLocator(OCILobLocator* value);
  bool LocatorIsInit();
  // The locator names a value on the server (false without a locator).
  bool HasServerValue() { return FLocator && LocatorIsInit(); }
  // Characters for character LOBs, bytes for BLOBs; 0 for an uninitialised
  // locator.
  uint32_t LengthLob();
  void ReadLob();
  void WriteLob();
  // A fresh temporary LOB of the session; it lives until the session ends.
  void CreateTemporary(TTemporaryKind kind);

  bool GetCached() const { return FCached; }
  void SetCached(bool value);
  bool GetNeedReadLob() const { return FNeedReadLob; }
  void SetNeedReadLob(bool value) { FNeedReadLob = value; }
  uint8_t GetCharsetForm() const { return FCharsetForm; }
  bool OwnLocator() const { return FOwnLocator; }

protected:
  void RequireLocator() const;
  void RequireSvcCtx() const;
  void LearnCharsetForm();
  uint16_t CharsetId() const;

  OCILobLocator* FLocator = nullptr;
  OCISvcCtx* FSvcCtx = nullptr;
  OCIEnv* FEnv = nullptr;
  bool FOwnLocator = false;
  bool FCached = true;
  uint8_t FCharsetForm = 0;
  bool FNeedReadLob = false;
};

// A BFILE or CFILE value: a read-only server file named by a directory
// alias and a file name. Its locator is a file locator; the inherited reads
// work on it once the file is open.
class TOraFile : public TOraLob {
  DECLARE_CLASS(TOraFile, TOraLob)
public:
  explicit TOraFile(OCISvcCtx* serviceContext);
  ~TOraFile() override;

  void CheckValue() override;
  // A file has no cached changes to keep or drop.
  void Commit() override {}
  void Cancel() override {}
  void AllocLob() override;
  void FreeLob() override;

  void Open();
  void Close();
  // False for a missing directory alias or file.
  bool Exists();
  std::string GetFileDir();
  std::string GetFileName();
  // The alias is stored upper-cased.
  void SetFileDir(const std::string& value);
  void SetFileName(const std::string& value);
  // Reads the file again when it exists; empty otherwise.
  void Refresh();

private:
  void GetFileNames(std::string& directory, std::string& name);
  void SetFileNames(const std::string& directory, const std::string& name);
  // Opens, reads whole and closes, also on failure.
  void ReadFile();
};

}  // namespace tarnel::oracle
