/* oraclient9.dll holds no code of its own: its exports (generated from the
 * table of entry points callers bind) forward to oci.dll. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
