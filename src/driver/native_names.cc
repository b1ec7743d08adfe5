#include "driver/native_names.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace zoocheck {

#ifdef _WIN32
namespace {

std::wstring widened(const std::string& name, UINT codePage, DWORD flags) {
  int size = MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return wide;
}

}  // namespace

std::filesystem::path nativePath(const std::string& name) {
  std::wstring wide = widened(name, CP_UTF8, MB_ERR_INVALID_CHARS);
  if (wide.empty()) wide = widened(name, CP_ACP, 0);
  // A full path of MAX_PATH characters or more opens only in its \\?\ form, which the system takes as
  // it is: so it must be the full path, with "." and ".." resolved and "\" alone as separator.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size <= MAX_PATH) return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\?\\") && !full.starts_with(L"\\\\.\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return wide;
}

std::string nameOf(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

std::string utf8FromWide(std::wstring_view text) {
  int length = static_cast<int>(text.size());
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string converted(size > 0 ? size : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, converted.data(), size, nullptr, nullptr);
  return converted;
}
#else
std::filesystem::path nativePath(const std::string& name) { return name; }

std::string nameOf(const std::filesystem::path& path) { return path.native(); }
#endif

}  // namespace zoocheck
