// A DLL that someone left beside the program, under the name of one that the
// program or a system DLL loads. When it is loaded it leaves the file
// "<PLANTED_NAME>.dll-ran" in its folder, holding the path of the program
// that loaded it; a test finds out so whether it ran. It exports, as stubs,
// what the program takes from the real DLL of that name, so that loading it
// succeeds.
#include <windows.h>

namespace {

void leaveTrace(HINSTANCE self) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    path[length] = L'\0';
    constexpr wchar_t kTrace[] = PLANTED_NAME L".dll-ran";
    if (length + sizeof kTrace / sizeof kTrace[0] > MAX_PATH)
        return;
    lstrcatW(path, kTrace);
    HANDLE trace =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (trace == INVALID_HANDLE_VALUE)
        return;
    char program[MAX_PATH];
    const DWORD programLength = GetModuleFileNameA(nullptr, program, MAX_PATH);
    DWORD written = 0;
    WriteFile(trace, program, programLength, &written, nullptr);
    CloseHandle(trace);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        leaveTrace(self);
    return TRUE;
}

#ifdef PLANTED_WINMM
extern "C" __declspec(dllexport) UINT WINAPI timeBeginPeriod(UINT) {
    return 0;
}
extern "C" __declspec(dllexport) UINT WINAPI timeEndPeriod(UINT) {
    return 0;
}
#endif

#ifdef PLANTED_COMCTL32
extern "C" __declspec(dllexport) BOOL WINAPI InitCommonControlsEx(const void*) {
    return TRUE;
}
#endif
