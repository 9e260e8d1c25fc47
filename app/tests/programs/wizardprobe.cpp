// Reads the wizard's window from outside, as a user sees it, for the test
// that drives the program: which buttons are enabled, whether the protocol
// list has painting left to do, its lines, and the width of its text column
// beside the width its longest line needs.
//
// Usage: wizardprobe.exe DESKTOP
// Prints, in UTF-8:
//   caption <text>                the wizard window's caption
//   focus <text>                  the text of the window with the keyboard
//                                 focus in the wizard's thread
//   window <text> <0|1>           one line per visible child window whose
//                                 text is one word (the buttons), enabled
//   tree <count>                  the visible unit tree's number of units
//   node <text>                   one line per unit of that tree, top first
//   pending <0|1>                 the list has an update region
//   column <width> <needed>       text column width, widest line's width
//   line <image> <text>           one line per protocol line
//   top <caption>                 one line per visible top-level window of
//                                 the wizard's process, in the window order
//                                 (the front one first): boxes, the viewer
//   box <owner> <front> <text>    one line per visible message box of the
//                                 process: owner is "wizard", "viewer" or
//                                 "none"; front is 1 when no other window of
//                                 the process lies in front of it; its text
//                                 with line breaks as blanks
// Exit code 0, or 2 when no wizard window is found on the desktop.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Text(HWND hwnd) {
  wchar_t buffer[512] = {};
  GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetClassNameW(hwnd, buffer, 256);
  return buffer;
}

BOOL CALLBACK FindWizard(HWND hwnd, LPARAM found) {
  // The wizard's caption names its step: "Крок No: ..."
  if (IsWindowVisible(hwnd) && Text(hwnd).rfind(L"\u041A\u0440\u043E\u043A No:", 0) == 0) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible top-level windows of one process, in the window order.
struct TTopWindows {
  DWORD Process = 0;
  std::vector<HWND> Windows;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM found) {
  auto* top = reinterpret_cast<TTopWindows*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == top->Process && IsWindowVisible(hwnd)) top->Windows.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

// Memory in the wizard's process for the list view's in and out data.
class TRemote {
public:
  TRemote(HWND hwnd, size_t size) : FSize(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    FProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (FProcess) FMemory = VirtualAllocEx(FProcess, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~TRemote() {
    if (FMemory) VirtualFreeEx(FProcess, FMemory, 0, MEM_RELEASE);
    if (FProcess) CloseHandle(FProcess);
  }
  bool Ok() const { return FMemory != nullptr; }
  char* At(size_t offset) const { return static_cast<char*>(FMemory) + offset; }
  void Write(size_t offset, const void* data, size_t size) {
    WriteProcessMemory(FProcess, At(offset), data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) { ReadProcessMemory(FProcess, At(offset), data, size, nullptr); }
  // A text of at most `room` characters that the window wrote at `offset`.
  std::wstring Text(size_t offset, size_t room) {
    std::vector<wchar_t> text(room);
    Read(offset, text.data(), room * sizeof(wchar_t));
    text.back() = L'\0';
    return text.data();
  }

private:
  HANDLE FProcess = nullptr;
  void* FMemory = nullptr;
  size_t FSize;
};

void PrintTree(HWND tree) {
  std::printf("tree %d\n", static_cast<int>(SendMessageW(tree, TVM_GETCOUNT, 0, 0)));
  const size_t textAt = sizeof(TVITEMW), room = 256;
  TRemote remote(tree, textAt + room * sizeof(wchar_t));
  if (!remote.Ok()) return;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = reinterpret_cast<wchar_t*>(remote.At(textAt));
    data.cchTextMax = static_cast<int>(room);
    remote.Write(0, &data, sizeof data);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0)));
    std::printf("node %s\n", Utf8(remote.Text(textAt, room)).c_str());
  }
}

void PrintList(HWND list) {
  std::printf("pending %d\n", GetUpdateRect(list, nullptr, FALSE) ? 1 : 0);
  const size_t textAt = sizeof(LVITEMW), room = 1024;
  TRemote remote(list, textAt + room * sizeof(wchar_t));
  if (!remote.Ok()) {
    std::printf("error no access to the list's process\n");
    return;
  }
  int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::vector<std::pair<int, std::wstring>> lines;
  int needed = 0;
  for (int i = 0; i < count; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.iSubItem = 1;
    item.pszText = reinterpret_cast<wchar_t*>(remote.At(textAt));
    item.cchTextMax = static_cast<int>(room);
    remote.Write(0, &item, sizeof item);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0)));
    const std::wstring text = remote.Text(textAt, room);
    // The image stands on the item, not on its sub-item.
    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    image.iItem = i;
    remote.Write(0, &image, sizeof image);
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.At(0)));
    remote.Read(0, &image, sizeof image);
    lines.emplace_back(image.iImage, text);
    remote.Write(textAt, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    int width = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(remote.At(textAt))));
    if (width > needed) needed = width;
  }
  std::printf("column %d %d\n", static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0)), needed);
  for (const auto& [image, text] : lines) std::printf("line %d %s\n", image, Utf8(text).c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: wizardprobe DESKTOP\n");
    return 1;
  }
  // The program runs in a desktop of its own; its windows are found there.
  HDESK desktop = OpenDesktopW(argv[1], 0, FALSE, GENERIC_ALL);
  if (!desktop || !SetThreadDesktop(desktop)) {
    std::fprintf(stderr, "wizardprobe: no desktop %ls (error %lu)\n", argv[1], GetLastError());
    return 2;
  }
  HWND wizard = nullptr;
  EnumWindows(FindWizard, reinterpret_cast<LPARAM>(&wizard));
  if (!wizard) {
    std::fprintf(stderr, "wizardprobe: no wizard window\n");
    return 2;
  }
  std::printf("caption %s\n", Utf8(Text(wizard)).c_str());
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(wizard, nullptr), &thread) && thread.hwndFocus)
    std::printf("focus %s\n", Utf8(Text(thread.hwndFocus)).c_str());
  std::vector<HWND> children;
  EnumChildWindows(wizard, Collect, reinterpret_cast<LPARAM>(&children));
  HWND list = nullptr;
  for (HWND child : children) {
    std::wstring text = Text(child);
    // The list view runs under a window class named after its control class.
    // It counts as shown when its page is: during a run, held in an update,
    // it is left without its own visible style (as WM_SETREDRAW leaves a
    // window) while it stays on screen.
    if (ClassOf(child).find(L"ListView") != std::wstring::npos && IsWindowVisible(GetParent(child))) list = child;
    else if (ClassOf(child).find(L"Tree") != std::wstring::npos && IsWindowVisible(child))
      PrintTree(child);
    else if (!text.empty() && text.find(L' ') == std::wstring::npos && IsWindowVisible(child))
      std::printf("window %s %d\n", Utf8(text).c_str(), IsWindowEnabled(child) ? 1 : 0);
  }
  if (list) PrintList(list);

  // Boxes and the viewer, and whether a box can be hidden behind another
  // window of the program: EnumWindows walks the window order front first.
  TTopWindows top;
  GetWindowThreadProcessId(wizard, &top.Process);
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&top));
  for (HWND window : top.Windows) std::printf("top %s\n", Utf8(Text(window)).c_str());
  for (size_t i = 0; i < top.Windows.size(); ++i) {
    HWND box = top.Windows[i];
    if (ClassOf(box) != L"#32770") continue;
    HWND ownerWindow = GetWindow(box, GW_OWNER);
    const char* owner = !ownerWindow ? "none" : ownerWindow == wizard ? "wizard" : "viewer";
    std::wstring text;
    std::vector<HWND> parts;
    EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&parts));
    for (HWND part : parts)
      if (ClassOf(part) == L"Static" && !Text(part).empty()) text += (text.empty() ? L"" : L" ") + Text(part);
    for (wchar_t& c : text)
      if (c == L'\r' || c == L'\n') c = L' ';
    std::printf("box %s %d %s\n", owner, i == 0 ? 1 : 0, Utf8(text).c_str());
  }
  return 0;
}
