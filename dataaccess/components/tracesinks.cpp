// COM clients of the external SQL monitor and the trace viewer.
#include "dataaccess/components/tracesinks.h"

#include "platform/win32.h"

#include <objbase.h>

#include "dataaccess/components/damessages.h"
#include "dataaccess/components/sqlmonitor.h"
#include "platform/classes/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/files.h"
#include "platform/rtl/strings.h"

namespace tarnel::dataaccess {

namespace {

// The external SQL monitor: its class, and the client interface whose
// first two methods register a client and add a statement.
const CLSID kSQLMonitorClass = {0xCB9879E2, 0x4395, 0x11D0, {0x9F, 0xFC, 0x00, 0xA0, 0x24, 0x8E, 0x4B, 0x9A}};
const IID kSQLMonitorClientIID = {0xCB9879E1, 0x4395, 0x11D0, {0x9F, 0xFC, 0x00, 0xA0, 0x24, 0x8E, 0x4B, 0x9A}};

// COM calls go by position in the method table, so the order and signatures of these methods must
// stay as they are.
struct ISQLMonitorClient : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RegisterClient(INT_PTR clientId, const char* name, void* instance,
                                                   TSQLMonitorSignalProc signal) = 0;
  // The length counts bytes of the converted text, without the terminating zero.
  virtual HRESULT STDMETHODCALLTYPE AddStatement(const char* text, int length) = 0;
};

// The trace viewer: five methods after IUnknown, of which the second,
// fourth and fifth are used.
const CLSID kTraceViewerClass = {0x89F49E65, 0xF6E0, 0x11D6, {0x90, 0x38, 0x00, 0xC0, 0x26, 0x31, 0xBD, 0xC7}};
const IID kTraceViewerIID = {0x89F49E64, 0xF6E0, 0x11D6, {0x90, 0x38, 0x00, 0xC0, 0x26, 0x31, 0xBD, 0xC7}};

// One parameter as the viewer reads it: four zero-terminated texts.
struct TViewerParam {
  const char* Name;
  const char* DataType;
  const char* Direction;
  const char* Value;
};

// The reserved methods are not called here, but they hold their places in the method table:
// without them SetCaption, Event and Execute would land on the wrong entries.
struct IVesperlog : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCaption(const char* caption) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
  // The record is not const because the viewer may write its event number into it; TAnsiRecord
  // carries that number back to the caller.
  virtual HRESULT STDMETHODCALLTYPE Event(TTraceEventRecord* record, const char* extra) = 0;
  virtual HRESULT STDMETHODCALLTYPE Execute(TTraceEventRecord* record, const char* sql, const TViewerParam* params,
                                            int paramCount, int rowsAffected) = 0;
};

// The outside programs read 8-bit texts in the system code page.
std::string ToAnsi(const std::string& utf8) { return Utf8ToAnsi(utf8); }

std::string GuidText(const GUID& guid) {
  // A GUID in braces takes 38 characters, 39 with the terminating zero, so the buffer of 40 is
  // enough.
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return WideToUtf8(std::wstring(text));
}

} // namespace

// S_FALSE, returned when the thread already has COM initialised, counts as success and needs its
// own CoUninitialize too. A failure, such as a thread already set to another concurrency model,
// must not be balanced.
bool ComInitialize() { return SUCCEEDED(CoInitialize(nullptr)); }

void ComUninitialize() { CoUninitialize(); }

// --- TSQLMonitorClient ----------------------------------------------------------------

std::unique_ptr<TSQLMonitorClient> TSQLMonitorClient::Create() {
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(kSQLMonitorClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&object))))
    return nullptr;
  void* client = nullptr;
  HRESULT hr = object->QueryInterface(kSQLMonitorClientIID, &client);
  // QueryInterface took a reference of its own, so the first one is given up here whether or not
  // the interface was found.
  object->Release();
  if (FAILED(hr) || !client) return nullptr;
  // The wrapper takes over the reference held in client. Its constructor is private, which rules
  // out std::make_unique.
  return std::unique_ptr<TSQLMonitorClient>(new TSQLMonitorClient(client));
}

// Gives back the single reference that Create handed over; FClient is not null, since Create makes
// no wrapper without an interface.
TSQLMonitorClient::~TSQLMonitorClient() { static_cast<ISQLMonitorClient*>(FClient)->Release(); }

bool TSQLMonitorClient::RegisterClient(void* clientId, const std::string& name, void* instance,
                                       TSQLMonitorSignalProc signal) {
  // Kept in a local so that the pointer passed on stays valid for the whole call.
  std::string text = ToAnsi(name);
  return SUCCEEDED(static_cast<ISQLMonitorClient*>(FClient)->RegisterClient(reinterpret_cast<INT_PTR>(clientId),
                                                                            text.c_str(), instance, signal));
}

void TSQLMonitorClient::AddStatement(const std::string& text) {
  std::string ansi = ToAnsi(text);
  // The size is taken after conversion, because the UTF-8 text can be longer: a Cyrillic letter
  // has two bytes there and one in a Cyrillic code page. The result is ignored, so a failed trace
  // call does not disturb the caller.
  static_cast<ISQLMonitorClient*>(FClient)->AddStatement(ansi.c_str(), static_cast<int>(ansi.size()));
}

// --- TTraceViewerClient ---------------------------------------------------------------

std::string TraceViewerServerKey() { return "CLSID\\" + GuidText(kTraceViewerClass) + "\\InprocServer32"; }

bool TraceViewerInstalled() {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CURRENT_USER);
  // The value is looked up only once the key is open; a missing key or value counts as not
  // installed.
  if (!registry.OpenKeyReadOnly("Software\\Nimbrel\\Vesperlog") || !registry.ValueExists("Self")) return false;
  return FileExists(registry.ReadString("Self"));
}

std::unique_ptr<TTraceViewerClient> TTraceViewerClient::Create() {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  // The class registration decides the path: with it, the outcome is a client, nullptr or a COM
  // error; without it, the viewer's own key is consulted further down.
  if (registry.OpenKeyReadOnly(TraceViewerServerKey())) {
    std::string server = registry.ValueExists("") ? registry.ReadString("") : std::string();
    // A registration whose file is gone is treated as no viewer at all, not as an error.
    if (server.empty() || !FileExists(server)) return nullptr;
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(kTraceViewerClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                  IID_IUnknown, reinterpret_cast<void**>(&object));
    // The server's file exists at this point, so a failure is raised with its code rather than
    // passed off as a missing viewer.
    if (FAILED(hr))
      throw EOSError("CoCreateInstance " + GuidText(kTraceViewerClass) + ": " + SysErrorMessage(hr), hr);
    void* viewer = nullptr;
    hr = object->QueryInterface(kTraceViewerIID, &viewer);
    object->Release();
    if (FAILED(hr) || !viewer) return nullptr;
    return std::unique_ptr<TTraceViewerClient>(new TTraceViewerClient(viewer));
  }
  // Reached only when the class key could not be opened: a program found under the viewer's own
  // key then counts as an outdated installation.
  if (TraceViewerInstalled()) throw Exception(LoadResString(damsg::SViewerOutOfDate));
  return nullptr;
}

TTraceViewerClient::~TTraceViewerClient() { static_cast<IVesperlog*>(FViewer)->Release(); }

void TTraceViewerClient::SetCaption(const std::string& caption) {
  std::string text = ToAnsi(caption);
  static_cast<IVesperlog*>(FViewer)->SetCaption(text.c_str());
}

namespace {

// The record with its texts in the viewer's code page; the viewer's event
// number is copied back when the call returns.
class TAnsiRecord {
public:
  explicit TAnsiRecord(TTraceEventRecord& record)
      : FRecord(record), FObjectName(Text(record.ObjectName)), FParentName(Text(record.ParentName)),
        FDescription(Text(record.Description)) {
    // The whole record is copied first, then the three texts are redirected to the converted
    // strings, which live as long as this object. A null text stays null, so the viewer can tell
    // it from an empty one.
    FCopy = record;
    FCopy.ObjectName = record.ObjectName ? FObjectName.c_str() : nullptr;
    FCopy.ParentName = record.ParentName ? FParentName.c_str() : nullptr;
    FCopy.Description = record.Description ? FDescription.c_str() : nullptr;
  }
  // Runs when Event or Execute leaves its scope, after the viewer's call. If the viewer wrote no
  // number, the caller's own comes back unchanged.
  ~TAnsiRecord() { FRecord.EventNo = FCopy.EventNo; }
  TTraceEventRecord* Get() { return &FCopy; }

private:
  static std::string Text(const char* utf8) { return utf8 ? ToAnsi(utf8) : std::string(); }
  TTraceEventRecord& FRecord;
  TTraceEventRecord FCopy;
  std::string FObjectName, FParentName, FDescription;
};

} // namespace

void TTraceViewerClient::Event(TTraceEventRecord& record, const std::string& extra) {
  std::string text = ToAnsi(extra);
  TAnsiRecord ansi(record);
  // The viewer is told of no extra text by a null pointer, not by an empty string.
  static_cast<IVesperlog*>(FViewer)->Event(ansi.Get(), extra.empty() ? nullptr : text.c_str());
}

void TTraceViewerClient::Execute(TTraceEventRecord& record, const std::string& sql,
                                 const std::vector<TSQLParam>& params, int rowsAffected) {
  std::vector<std::string> texts;
  // Needed for correctness, not just speed: list keeps pointers into these strings, and a
  // reallocation would move them and leave the pointers of short strings dangling. Any text added
  // per parameter must raise the factor of 4.
  texts.reserve(params.size() * 4);
  std::vector<TViewerParam> list;
  list.reserve(params.size());
  for (const TSQLParam& p : params) {
    texts.push_back(ToAnsi(p.Name));
    texts.push_back(ToAnsi(p.DataType));
    texts.push_back(ToAnsi(p.Direction));
    texts.push_back(ToAnsi(p.Value));
    // Index of this parameter's first text: for the second parameter texts holds 8 entries, so i
    // is 4 and entries 4 to 7 are its name, type, direction and value.
    size_t i = texts.size() - 4;
    list.push_back({texts[i].c_str(), texts[i + 1].c_str(), texts[i + 2].c_str(), texts[i + 3].c_str()});
  }
  std::string text = ToAnsi(sql);
  TAnsiRecord ansi(record);
  // All the converted texts are locals, so the pointers are valid only until this call returns.
  static_cast<IVesperlog*>(FViewer)->Execute(ansi.Get(), text.c_str(), list.empty() ? nullptr : list.data(),
                                             static_cast<int>(list.size()), rowsAffected);
}

}  // namespace tarnel::dataaccess
