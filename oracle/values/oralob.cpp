// TOraLob and TOraFile: LOB values read and written through OCI locators.
#include "oracle/values/oralob.h"

#include <vector>

#include "oracle/client/oraerror.h"
#include "oracle/values/oravalues_internal.h"
#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/typinfo.h"
#include "oracle/namespace.h"

namespace tarnel::oracle {

IMPLEMENT_CLASS(TOraLob)
IMPLEMENT_CLASS(TOraFile)

using oravalues::Check;
using oravalues::Err;

namespace {

// The Oracle error of a directory alias or file that does not exist.
constexpr int32_t DirectoryOrFileMissing = 22285;

}  // namespace

// --- TOraLob ----------------------------------------------------------------------

TOraLob::TOraLob(OCISvcCtx* serviceContext) { SetSvcCtx(serviceContext); }

TOraLob::~TOraLob() {
  // A virtual call from a destructor stays in this class; TOraFile frees
  // its own file locator in its destructor first.
  TOraLob::FreeLob();
}

void TOraLob::RequireLocator() const {
  if (!FLocator) RaiseError("Lob is not allocated");
}

void TOraLob::RequireSvcCtx() const {
  if (!FSvcCtx) RaiseError("OCISvcCtx is not defined");
}

uint16_t TOraLob::CharsetId() const { return IsUnicode() ? OCI_UTF16ID : 0; }

void TOraLob::AllocLob() {
  if (FLocator) return;
  EnsureEnvironment();
  if (!FEnv) FEnv = OCIClient().SharedEnvironmentHandle;
  void* p = nullptr;
  Check(OCI.OCIDescriptorAlloc(FEnv, &p, OCI_DTYPE_LOB, 0, nullptr));
  FLocator = static_cast<OCILobLocator*>(p);
  FOwnLocator = true;
  ub4 empty = 0;
  Check(OCI.OCIAttrSet(FLocator, OCI_DTYPE_LOB, &empty, 0, OCI_ATTR_LOBEMPTY, Err()));
}

void TOraLob::FreeLob() {
  if (FLocator && FOwnLocator) OCI.OCIDescriptorFree(FLocator, OCI_DTYPE_LOB);
  FLocator = nullptr;
  FCharsetForm = 0;
  FOwnLocator = false;
}

void TOraLob::SetSvcCtx(OCISvcCtx* value) {
  FSvcCtx = value;
  if (!value) return;
  EnsureEnvironment();
  void* env = nullptr;
  Check(OCI.OCIAttrGet(value, OCI_HTYPE_SVCCTX, &env, nullptr, OCI_ATTR_ENV, Err()));
  FEnv = static_cast<OCIEnv*>(env);
}

OCILobLocator* TOraLob::GetLocator() {
  AllocLob();
  return FLocator;
}

OCILobLocator** TOraLob::GetLocatorAddress() {
  AllocLob();
  return &FLocator;
}

void TOraLob::SetLocator(OCILobLocator* value) {
  FreeLob();
  FLocator = value;
  FOwnLocator = false;
}

bool TOraLob::LocatorIsInit() {
  RequireLocator();
  if (!FEnv) {
    EnsureEnvironment();
    FEnv = OCIClient().SharedEnvironmentHandle;
  }
  boolean init = 0;
  Check(OCI.OCILobLocatorIsInit(FEnv, Err(), FLocator, &init));
  return init != 0;
}

uint32_t TOraLob::LengthLob() {
  RequireLocator();
  RequireSvcCtx();
  if (!LocatorIsInit()) {
    FNeedReadLob = false;  // a NULL value: nothing to read
    return 0;
  }
  ub4 length = 0;
  Check(OCI.OCILobGetLength(FSvcCtx, Err(), FLocator, &length));
  if (length == 0) FNeedReadLob = false;
  return length;
}

void TOraLob::LearnCharsetForm() {
  if (FCharsetForm != 0) return;
  ub1 form = 0;
  Check(OCI.OCILobCharSetForm(FEnv, Err(), FLocator, &form));
  FCharsetForm = form;
}

void TOraLob::ReadLob() {
  RequireLocator();
  RequireSvcCtx();
  Clear();
  try {
    if (LocatorIsInit() && LengthLob() > 0) {
      LearnCharsetForm();
      sword status;
      do {
        TPiece* piece = nullptr;
        AllocPiece(piece, PieceSize());
        ub4 amount = 0;
        status = OCI.OCILobRead(FSvcCtx, Err(), FLocator, &amount, 1, PieceData(piece), piece->Size, nullptr,
                                nullptr, CharsetId(), FCharsetForm);
        if (status != OCI_SUCCESS && status != OCI_NEED_DATA) {
          FreePiece(piece);
          RaiseStatusError(status, Err());
        }
        if (amount == 0) {
          FreePiece(piece);
          break;
        }
        piece->Used = IsUnicode() ? amount * 2 : amount;
        AppendPiece(piece);
      } while (status == OCI_NEED_DATA);
    }
  } catch (...) {
    FNeedReadLob = false;
    throw;
  }
  FNeedReadLob = false;
}

namespace {

// The length of the part of `data` that ends on a whole character: a UTF-8
// sequence or UTF-16 surrogate pair cut by the end of a piece waits for the
// next piece, as the server converts every write on its own.
size_t WholeCharacters(const std::string& data, bool wide) {
  size_t size = data.size();
  if (wide) {
    size &= ~size_t(1);
    if (size >= 2) {
      auto last = static_cast<uint16_t>(static_cast<uint8_t>(data[size - 2]) | static_cast<uint8_t>(data[size - 1]) << 8);
      if (last >= 0xD800 && last <= 0xDBFF) size -= 2;
    }
    return size;
  }
  for (size_t back = 1; back <= 4 && back <= size; ++back) {
    auto c = static_cast<uint8_t>(data[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

}  // namespace

void TOraLob::WriteLob() {
  RequireLocator();
  RequireSvcCtx();
  if (!LocatorIsInit()) RaiseError("Lob locator should be inited");
  LearnCharsetForm();
  Check(OCI.OCILobTrim(FSvcCtx, Err(), FLocator, 0));
  ub4 offset = 1;
  auto write = [&](const char* data, uint32_t bytes) {
    if (bytes == 0) return;
    ub4 amount = IsUnicode() ? bytes / 2 : bytes;
    Check(OCI.OCILobWrite(FSvcCtx, Err(), FLocator, &amount, offset, const_cast<char*>(data), bytes, OCI_ONE_PIECE,
                          nullptr, nullptr, CharsetId(), FCharsetForm));
    offset += amount;
  };
  // Bytes held back keep their order, so a binary value is written whole
  // as well, only in other cuts.
  std::string carry;
  for (TPiece* piece = GetFirstPiece(); piece; piece = piece->Next) {
    if (piece->Used == 0) continue;
    std::string chunk = carry;
    chunk.append(PieceData(piece), piece->Used);
    size_t whole = WholeCharacters(chunk, IsUnicode());
    carry = chunk.substr(whole);
    write(chunk.data(), static_cast<uint32_t>(whole));
  }
  // A cut character at the very end is malformed text: it goes as it is.
  write(carry.data(), static_cast<uint32_t>(carry.size()));
}

void TOraLob::CreateTemporary(TTemporaryKind kind) {
  RequireOCI8i();
  RequireSvcCtx();
  FreeLob();
  AllocLob();
  // An NCLOB is a character LOB of the national character set; OCI knows
  // no third LOB type.
  ub1 type = kind == ltBlob ? OCI_TEMP_BLOB : OCI_TEMP_CLOB;
  ub1 form = kind == ltNClob ? SQLCS_NCHAR : 0;
  Check(OCI.OCILobCreateTemporary(FSvcCtx, Err(), FLocator, 0, form, type, 0, OCI_DURATION_SESSION));
  FCharsetForm = kind == ltNClob ? SQLCS_NCHAR : SQLCS_IMPLICIT;
}

void TOraLob::SetCached(bool value) {
  if (!value && FCached && GetFirstPiece()) RaiseError("Cannot disable lob caching. Lob is not empty.");
  FCached = value;
}

void TOraLob::CheckValue() {
  if (FNeedReadLob) ReadLob();
}

uint32_t TOraLob::GetSize() {
  if (FNeedReadLob) return LengthLob();
  return TBlob::GetSize();
}

uint32_t TOraLob::Read(uint32_t position, uint32_t count, void* dest) {
  if (FCached) return TBlob::Read(position, count, dest);
  RequireLocator();
  RequireSvcCtx();
  if (!LocatorIsInit() || count == 0) return 0;
  LearnCharsetForm();
  // Positions and counts are bytes; a wide value counts two per character,
  // so the buffer always holds what the server hands out.
  ub4 amount = IsUnicode() ? count / 2 : count;
  ub4 offset = (IsUnicode() ? position / 2 : position) + 1;
  if (amount == 0) return 0;
  sword status = OCI.OCILobRead(FSvcCtx, Err(), FLocator, &amount, offset, dest, count, nullptr, nullptr, CharsetId(),
                                FCharsetForm);
  if (status != OCI_SUCCESS && status != OCI_NEED_DATA) RaiseStatusError(status, Err());
  return IsUnicode() ? amount * 2 : amount;
}

void TOraLob::Write(uint32_t position, uint32_t count, const void* source) {
  FCached = true;
  TBlob::Write(position, count, source);
}

void TOraLob::LoadFromStream(TStream& stream) {
  FCached = true;
  TBlob::LoadFromStream(stream);
}

void TOraLob::SaveToStream(TStream& stream) {
  if (FCached) {
    TBlob::SaveToStream(stream);
    return;
  }
  RequireLocator();
  RequireSvcCtx();
  stream.SetSize(0);
  stream.Seek(0, soBeginning);
  if (!LocatorIsInit() || LengthLob() == 0) return;
  LearnCharsetForm();
  // One read in pieces from the start to the end: a character LOB's length
  // counts characters, not the bytes it streams, so the end is where the
  // server says the value ends.
  std::vector<char> buffer(PieceSize());
  sword status;
  do {
    ub4 amount = 0;
    status = OCI.OCILobRead(FSvcCtx, Err(), FLocator, &amount, 1, buffer.data(), static_cast<ub4>(buffer.size()),
                            nullptr, nullptr, CharsetId(), FCharsetForm);
    if (status != OCI_SUCCESS && status != OCI_NEED_DATA) RaiseStatusError(status, Err());
    int64_t bytes = IsUnicode() ? int64_t(amount) * 2 : amount;
    if (bytes == 0) break;
    if (stream.Write(buffer.data(), bytes) != bytes) throw EWriteError("Stream write error");
  } while (status == OCI_NEED_DATA);
}

// --- TOraFile ---------------------------------------------------------------------

TOraFile::TOraFile(OCISvcCtx* serviceContext) : TOraLob(serviceContext) {}

TOraFile::~TOraFile() { TOraFile::FreeLob(); }

void TOraFile::AllocLob() {
  if (FLocator) return;
  EnsureEnvironment();
  if (!FEnv) FEnv = OCIClient().SharedEnvironmentHandle;
  void* p = nullptr;
  Check(OCI.OCIDescriptorAlloc(FEnv, &p, OCI_DTYPE_FILE, 0, nullptr));
  FLocator = static_cast<OCILobLocator*>(p);
  FOwnLocator = true;
}

void TOraFile::FreeLob() {
  // A file locator handed in is freed as well: the record set hands over
  // the locators it defined into a fetch.
  if (FLocator) OCI.OCIDescriptorFree(FLocator, OCI_DTYPE_FILE);
  FLocator = nullptr;
  FCharsetForm = 0;
  FOwnLocator = false;
}

void TOraFile::Open() {
  RequireLocator();
  RequireSvcCtx();
  if (LocatorIsInit()) Check(OCI.OCILobFileOpen(FSvcCtx, Err(), FLocator, OCI_FILE_READONLY));
}

void TOraFile::Close() {
  RequireLocator();
  RequireSvcCtx();
  if (LocatorIsInit()) Check(OCI.OCILobFileClose(FSvcCtx, Err(), FLocator));
}

bool TOraFile::Exists() {
  if (!FLocator || !LocatorIsInit() || GetFileName().empty()) return false;
  RequireSvcCtx();
  boolean exists = 0;
  sword status = OCI.OCILobFileExists(FSvcCtx, Err(), FLocator, &exists);
  if (status == OCI_SUCCESS) return exists != 0;
  std::string text;
  int32_t code = DescribeStatus(status, text, Err());
  if (code == DirectoryOrFileMissing) return false;
  if (status == OCI_SUCCESS_WITH_INFO) return exists != 0;
  throw EOraError(code, TrimRight(text));
}

void TOraFile::GetFileNames(std::string& directory, std::string& name) {
  directory.clear();
  name.clear();
  if (!FLocator || !LocatorIsInit()) return;
  OraText dir[50], file[50];
  ub2 dirLength = sizeof dir, fileLength = sizeof file;
  Check(OCI.OCILobFileGetName(FEnv, Err(), FLocator, dir, &dirLength, file, &fileLength));
  directory.assign(reinterpret_cast<const char*>(dir), dirLength);
  name.assign(reinterpret_cast<const char*>(file), fileLength);
}

std::string TOraFile::GetFileDir() {
  std::string directory, name;
  GetFileNames(directory, name);
  return directory;
}

std::string TOraFile::GetFileName() {
  std::string directory, name;
  GetFileNames(directory, name);
  return name;
}

void TOraFile::SetFileNames(const std::string& directory, const std::string& name) {
  RequireLocator();
  // OCI takes no empty text: an empty one goes as a single byte of length 1.
  auto text = [](const std::string& s) { return reinterpret_cast<const OraText*>(s.empty() ? "" : s.data()); };
  auto length = [](const std::string& s) { return static_cast<ub2>(s.empty() ? 1 : s.size()); };
  Check(OCI.OCILobFileSetName(FEnv, Err(), &FLocator, text(directory), length(directory), text(name), length(name)));
}

void TOraFile::SetFileDir(const std::string& value) { SetFileNames(UpperCase(value), GetFileName()); }

void TOraFile::SetFileName(const std::string& value) { SetFileNames(GetFileDir(), value); }

void TOraFile::ReadFile() {
  Open();
  try {
    ReadLob();
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

void TOraFile::Refresh() {
  Clear();
  if (Exists()) ReadFile();
}

void TOraFile::CheckValue() {
  if (!FNeedReadLob) return;
  // A missing file reads as empty; asking the server its length again
  // would only fail.
  if (Exists()) ReadFile();
  else FNeedReadLob = false;
}

}  // namespace tarnel::oracle
