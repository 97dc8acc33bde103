// The module's entry point. There is no C runtime start-up around it: the
// records are complete at load, so there is nothing to prepare and nothing to
// refuse.

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
