// Reads the windows of a running program from outside, as the system keeps
// them, for the drivers that check the bars' windows after real input:
// where each top-level window is, whether it shows and where it lies in
// the z-order against its owner; and the child windows of one of them with
// their texts and, for combo boxes, their entries.
//
// Usage: barwindowprobe.exe DESKTOP [TITLE]
// Prints, in UTF-8, rectangles in desktop coordinates:
//   window <z> <left> <top> <width> <height> <visible> <owner z> <title>
//       every top-level window with a title, z counted from the top (0);
//       the owner's z is -1 for a window without an owner
//   child <left> <top> <width> <height> <visible> <class> <text>
//       with TITLE: every child window, at any depth, of the first visible
//       top-level window so titled
//   entry <combo left> <combo top> <text>
//       the entries of each of those children that is a visible combo box
// Exit code 0, or 2 when the desktop is missing or TITLE is given and no
// such window shows.
#include <windows.h>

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
  // WM_GETTEXT through the system, which carries it across processes.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetClassNameW(hwnd, buffer, 256);
  return buffer;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

void PrintRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  std::printf("%ld %ld %ld %ld %d", r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowVisible(hwnd) ? 1 : 0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: barwindowprobe DESKTOP [TITLE]\n");
    return 1;
  }
  // The program runs in a desktop of its own; its windows are found there.
  HDESK desktop = OpenDesktopW(argv[1], 0, FALSE, GENERIC_ALL);
  if (!desktop || !SetThreadDesktop(desktop)) {
    std::fprintf(stderr, "barwindowprobe: no desktop %ls (error %lu)\n", argv[1], GetLastError());
    return 2;
  }
  // Top-level windows come in z-order, the topmost first.
  std::vector<HWND> windows;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  auto zOf = [&](HWND hwnd) {
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i] == hwnd) return static_cast<int>(i);
    return -1;
  };
  HWND wanted = nullptr;
  for (size_t i = 0; i < windows.size(); ++i) {
    std::wstring title = Text(windows[i]);
    if (title.empty()) continue;
    std::printf("window %d ", static_cast<int>(i));
    PrintRect(windows[i]);
    std::printf(" %d %s\n", zOf(GetWindow(windows[i], GW_OWNER)), Utf8(title).c_str());
    if (argc > 2 && !wanted && IsWindowVisible(windows[i]) && title == argv[2]) wanted = windows[i];
  }
  if (argc < 3) return 0;
  if (!wanted) return 2;
  std::vector<HWND> children;
  EnumChildWindows(wanted, Collect, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    std::printf("child ");
    PrintRect(child);
    std::wstring cls = ClassOf(child);
    std::printf(" %s %s\n", Utf8(cls).c_str(), Utf8(Text(child)).c_str());
  }
  for (HWND child : children) {
    // The system's combo box, or a class made over it ("TComboBox").
    std::wstring cls = ClassOf(child);
    bool combo = cls.size() >= 8 && _wcsicmp(cls.c_str() + cls.size() - 8, L"ComboBox") == 0;
    if (!combo || !IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    LRESULT count = SendMessageW(child, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && i < 100; ++i) {
      wchar_t buffer[256] = {};
      // The system carries the entry's text back from the other process.
      if (SendMessageW(child, CB_GETLBTEXTLEN, i, 0) >= 255) continue;
      SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
      std::printf("entry %ld %ld %s\n", r.left, r.top, Utf8(buffer).c_str());
    }
  }
  return 0;
}
