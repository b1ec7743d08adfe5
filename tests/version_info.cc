// Test helper of the Windows build: prints the version resource of an executable the way Windows reads it
// for the Properties of a file in Explorer, one "NAME=VALUE" line per field.
//
//   version_info.exe FILE
//
// The fields: the fixed file and product versions ("1.0.0.0") and the strings FileVersion,
// ProductVersion, FileDescription, OriginalFilename and LegalCopyright of the US English, Unicode table.
// Exit status 1 when the file has no version resource.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string dotted(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
         std::to_string(LOWORD(low));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: version_info.exe FILE\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) {
    std::fputs("no version resource\n", stderr);
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(argv[1], 0, size, data.data())) {
    std::fputs("the version resource cannot be read\n", stderr);
    return 1;
  }
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("Fixed FileVersion=%s\n", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
    std::printf("Fixed ProductVersion=%s\n", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
  }
  for (const wchar_t* field :
       {L"FileVersion", L"ProductVersion", L"FileDescription", L"OriginalFilename", L"LegalCopyright"}) {
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
    if (VerQueryValueW(data.data(), path.c_str(), &value, &length) && length > 0) {
      std::printf("%s=%s\n", utf8(field).c_str(), utf8(static_cast<const wchar_t*>(value)).c_str());
    }
  }
  return 0;
}
