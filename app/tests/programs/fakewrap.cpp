// A wrap utility that misbehaves as it was built to: exits with code 3,
// never ends, or ends well without writing its output.
#include <windows.h>

int main() {
#if defined(FAKEWRAP_MODE_exit3)
  return 3;
#elif defined(FAKEWRAP_MODE_hang)
  Sleep(INFINITE);
  return 0;
#else
  return 0;
#endif
}
