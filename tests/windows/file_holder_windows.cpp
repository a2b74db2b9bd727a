// file_holder.exe FILE [--deny-write]: holds FILE open as Excel holds a list:
// open for reading, sharing reading and writing but not deleting (a file
// that another program writes, which Excel shows read-only), or with
// --deny-write sharing reading alone (a file Excel opened itself). Either
// way the file can be neither replaced, renamed nor removed. Prints "held"
// once it holds the file and lets go once a file named FILE.release
// appears; exits 1 when the file cannot be opened. Built with mingw-w64 by
// scripts/test-windows-held-file.sh.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const bool denyWrite = argc == 3 && std::wstring(argv[2]) == L"--deny-write";
  if (argc != 2 && !denyWrite) {
    std::fputs("usage: file_holder FILE [--deny-write]\n", stderr);
    return 2;
  }
  const DWORD sharing = denyWrite ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
  const HANDLE file =
      CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open: error %lu\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  const std::wstring release = std::wstring(argv[1]) + L".release";
  while (GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  CloseHandle(file);
  return 0;
}
