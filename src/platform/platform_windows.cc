// The platform interface on Windows: names through the wide file functions, so that no character of a
// name is lost to the ANSI code page and a path may be longer than MAX_PATH.
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <ctime>
#include <fstream>

#include "platform/console_window.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace zoocheck {
namespace {

std::wstring widened(const std::string& name, UINT codePage, DWORD flags) {
  int size = MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return wide;
}

// A name in the \\?\ form of a long path, asked of the system: the C runtime's stat functions refuse any
// name that holds a "?".
NameStatus statusOfLongName(const std::wstring& name) {
  NameStatus status;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
    DWORD code = GetLastError();
    status.error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                       ? std::make_error_code(std::errc::no_such_file_or_directory)
                       : std::error_code(static_cast<int>(code), std::system_category());
    return status;
  }
  status.kind = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? NameStatus::Kind::kFolder : NameStatus::Kind::kFile;
  // FILETIME counts steps of 100 ns from 1601; the epoch comes 11,644,473,600 s later.
  long long ticks =
      static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime);
  status.modificationSeconds = ticks / 10'000'000 - 11'644'473'600LL;
  return status;
}

// The system's text for an error code, in the user's language, on one line and without its full stop.
std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.' || text.back() == L'\u3002')) text.pop_back();
  if (text.empty()) return "system error " + std::to_string(code);
  return utf8FromWide(text);
}

}  // namespace

const bool kWindowsNames = true;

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

NameStatus statusOfNative(const std::filesystem::path& native) {
  if (native.native().starts_with(L"\\\\?\\")) return statusOfLongName(native.native());
  // Nor does _wstat64 take a folder named with a separator at its end, as a user may well type it.
  std::filesystem::path name = native;
  if (name.has_relative_path() && !name.has_filename()) name = name.parent_path();
  NameStatus status;
  struct _stat64 info;
  if (_wstat64(name.c_str(), &info) != 0) {
    status.error = std::error_code(errno, std::generic_category());
    return status;
  }
  status.kind = S_ISDIR(info.st_mode)   ? NameStatus::Kind::kFolder
                : S_ISREG(info.st_mode) ? NameStatus::Kind::kFile
                                        : NameStatus::Kind::kOther;
  status.modificationSeconds = static_cast<long long>(info.st_mtime);
  return status;
}

bool openNative(const std::string& name, bool withoutBlocking, OpenedSource* opened, std::error_code* error) {
  error->clear();
  const std::filesystem::path native = nativePath(name);
  // The type is asked first: a file that is not regular and must not be waited on is never opened.
  const NameStatus status = statusOfNative(native);
  if (status.kind == NameStatus::Kind::kMissing) {
    *error = status.error;
    return false;
  }
  if (status.kind == NameStatus::Kind::kFolder) {
    *error = std::make_error_code(std::errc::is_a_directory);
    return false;
  }
  if (status.kind == NameStatus::Kind::kOther && withoutBlocking) {
    *error = makeFileError(FileError::kNotRegular);
    return false;
  }
  auto file = std::make_unique<std::filebuf>();
  errno = 0;
  if (file->open(native, std::ios::in | std::ios::binary) == nullptr) {
    *error = errno != 0 ? std::error_code(errno, std::generic_category())
                        : std::make_error_code(std::errc::permission_denied);
    return false;
  }
  opened->regular = status.kind == NameStatus::Kind::kFile;
  if (opened->regular) {
    std::error_code sizeError;
    opened->size = std::filesystem::file_size(native, sizeError);
  }
  opened->buffer = std::move(file);
  return true;
}

std::string systemOpenFailure(const std::filesystem::path& native) {
  HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
  CloseHandle(handle);
  return {};
}

void readTimeZone() { _tzset(); }

bool localTime(std::time_t when, std::tm* out) { return localtime_s(out, &when) == 0; }

bool ownsItsConsoleWindow() {
  // The count of the processes attached; 0 without a console. Two slots are enough to tell one from more.
  DWORD processes[2];
  DWORD attached = GetConsoleProcessList(processes, 2);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  bool outputIsConsole = output != nullptr && output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0;
  return keepsWindowOpen(attached, outputIsConsole);
}

}  // namespace zoocheck
