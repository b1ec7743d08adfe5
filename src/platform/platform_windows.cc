// The platform interface on Windows: names through the wide file functions, so that no character of a
// name is lost to the ANSI code page and a path may be longer than MAX_PATH.
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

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

namespace zoocheck {
namespace {

bool isConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The length of the UTF-8 sequence that begins at text[0], when text holds all of it and it is valid;
// 0 when it is not valid; -1 when text ends inside it.
int utf8SequenceLength(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length <= 1) return length;
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= text.size()) return -1;
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms and surrogates are not UTF-8.
  unsigned char second = static_cast<unsigned char>(text[1]);
  if (length == 2 && lead < 0xC2) return 0;
  if (length == 3 && ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))) return 0;
  if (length == 4 && ((lead == 0xF0 && second < 0x90) || lead > 0xF4 || (lead == 0xF4 && second >= 0x90))) return 0;
  return length;
}

// The length of the colour escape (ESC [ digits and semicolons m) that begins at text[0]; 0 when it is
// none; -1 when text ends inside what could still be one.
int colourEscapeLength(std::string_view text) {
  if (text.size() < 2) return -1;
  if (text[1] != '[') return 0;
  for (std::size_t i = 2; i < text.size() && i < 32; ++i) {
    if (text[i] == 'm') return static_cast<int>(i + 1);
    if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return 0;
  }
  return text.size() < 32 ? -1 : 0;
}

// Writes to a console through its wide-character interface. The bytes are the report's: an animal
// file's text, whose encoding is Windows-1252, and names, which are UTF-8. So a valid UTF-8 sequence
// of two to four bytes is shown as its character and every other byte as its Windows-1252 character.
// A control character other than tab, line feed and carriage return is shown as U+FFFD, so that bytes
// of a file never drive the console (its escapes move the cursor, clear the window, set its title);
// with colourEscapes, the program's own colour escapes pass.
class ConsoleWriter : public std::streambuf {
 public:
  ConsoleWriter(HANDLE console, bool colourEscapes) : console_(console), colourEscapes_(colourEscapes) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~ConsoleWriter() override { flushBytes(true); }

 protected:
  int_type overflow(int_type c) override {
    if (!flushBytes(false)) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return flushBytes(true) ? 0 : -1; }

 private:
  // Writes what the buffer holds; a UTF-8 sequence cut by its end stays for the next write, unless all.
  bool flushBytes(bool all) {
    std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    std::wstring wide;
    std::size_t done = 0;
    while (done < bytes.size()) {
      int length = utf8SequenceLength(bytes.substr(done));
      if (length < 0 && !all) break;
      if (length == 2 && static_cast<unsigned char>(bytes[done]) == 0xC2 &&
          static_cast<unsigned char>(bytes[done + 1]) < 0xA0) {
        wide.push_back(L'\uFFFD');  // a C1 control (U+0080-U+009F): U+009B starts a control sequence
        done += 2;
        continue;
      }
      if (length >= 2) {
        int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + done, length, nullptr, 0);
        std::size_t at = wide.size();
        wide.resize(at + static_cast<std::size_t>(size));
        MultiByteToWideChar(CP_UTF8, 0, bytes.data() + done, length, wide.data() + at, size);
        done += static_cast<std::size_t>(length);
        continue;
      }
      unsigned char byte = static_cast<unsigned char>(bytes[done]);
      if (byte == 0x1B && colourEscapes_) {
        int escape = colourEscapeLength(bytes.substr(done));
        if (escape < 0 && !all) break;
        if (escape > 0) {
          for (int i = 0; i < escape; ++i) wide.push_back(static_cast<wchar_t>(bytes[done + i]));
          done += static_cast<std::size_t>(escape);
          continue;
        }
      }
      wchar_t character = L'\uFFFD';
      if (byte >= 0x20 ? byte != 0x7F : byte == '\t' || byte == '\n' || byte == '\r') {
        MultiByteToWideChar(1252, 0, bytes.data() + done, 1, &character, 1);
      }
      wide.push_back(character);
      ++done;
    }
    std::size_t left = bytes.size() - done;
    std::memmove(buffer_, pbase() + done, left);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(left));
    for (std::size_t written = 0; written < wide.size();) {
      DWORD count = 0;
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - written, 8192));
      if (!WriteConsoleW(console_, wide.data() + written, chunk, &count, nullptr) || count == 0) return false;
      written += count;
    }
    return true;
  }

  HANDLE console_;
  bool colourEscapes_;
  char buffer_[4096];
};

// Reads a console through its wide-character interface and hands out the text in UTF-8, so that a name
// typed or dragged into the window keeps every character.
class ConsoleReader : public std::streambuf {
 public:
  explicit ConsoleReader(HANDLE console) : console_(console) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    wchar_t wide[1024];
    DWORD count = 0;
    std::wstring text = pending_;
    pending_.clear();
    while (text.empty() || (IS_HIGH_SURROGATE(text.back()) && text.size() < 2048)) {
      if (!ReadConsoleW(console_, wide, static_cast<DWORD>(std::size(wide)), &count, nullptr) || count == 0) break;
      text.append(wide, count);
    }
    if (text.empty()) return traits_type::eof();
    // Ctrl+Z at the start of a line ends the input, as it does for the console's narrow reads.
    if (text.front() == L'\x1a') return traits_type::eof();
    if (IS_HIGH_SURROGATE(text.back())) {
      pending_ = text.substr(text.size() - 1);
      text.pop_back();
    }
    std::string converted;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The console gives Enter as CR LF; the name ends at the LF, as with the narrow reads.
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
      std::wstring_view one(text.data() + i, IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() ? 2 : 1);
      converted += utf8FromWide(one);
      i += one.size() - 1;
    }
    bytes_ = converted;
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    return bytes_.empty() ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  HANDLE console_;
  std::wstring pending_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<std::streambuf> consoleWriter(bool errorStream, bool colourEscapes) {
  HANDLE handle = GetStdHandle(errorStream ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (!isConsole(handle)) return nullptr;
  return std::make_unique<ConsoleWriter>(handle, colourEscapes);
}

std::unique_ptr<std::streambuf> consoleReader() {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (!isConsole(handle)) return nullptr;
  return std::make_unique<ConsoleReader>(handle);
}

std::shared_ptr<void> turnOnConsoleColour() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  if (!isConsole(handle) || !GetConsoleMode(handle, &mode)) return nullptr;
  if (!(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      !SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return nullptr;
  }
  // The console keeps its mode after the program ends: the guard gives it back the one it had.
  return std::shared_ptr<void>(handle, [mode](void* console) { SetConsoleMode(static_cast<HANDLE>(console), mode); });
}

std::vector<std::string> expandedWildcards(const std::vector<std::string>& arguments) {
  std::vector<std::string> expanded;
  for (const std::string& argument : arguments) {
    std::size_t nameStart = argument.find_last_of("\\/:") + 1;  // npos + 1 is 0
    bool wildcard = !argument.starts_with("-") && argument.find_first_of("*?", nameStart) != std::string::npos &&
                    argument.find_first_of("*?") >= nameStart;
    if (!wildcard) {
      expanded.push_back(argument);
      continue;
    }
    // As the C runtime's own expansion does: the folder part as given, the matches sorted, "." and ".."
    // left out, and the argument itself kept when nothing matches.
    std::vector<std::string> matches;
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW(nativePath(argument).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring_view name(found.cFileName);
        if (name == L"." || name == L"..") continue;
        matches.push_back(argument.substr(0, nameStart) + utf8FromWide(name));
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    std::sort(matches.begin(), matches.end());
    if (matches.empty()) matches.push_back(argument);
    expanded.insert(expanded.end(), matches.begin(), matches.end());
  }
  return expanded;
}

std::string mendedTrailingQuote(const std::string& argument) {
  if (argument.size() < 2 || argument.back() != '"') return argument;
  if (statusOfNative(nativePath(argument)).kind != NameStatus::Kind::kMissing) return argument;
  std::string folder = argument.substr(0, argument.size() - 1) + "\\";
  return statusOfNative(nativePath(folder)).kind == NameStatus::Kind::kFolder ? folder : argument;
}

}  // namespace zoocheck
