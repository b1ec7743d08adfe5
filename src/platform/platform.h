// What differs between the platforms, as one interface: names of files, what a name is, opening a file,
// the local time and the console. platform_posix.cc and platform_windows.cc each implement all of it;
// the build compiles the one of its platform, and nothing else asks which platform it is on.
//
// Inside zoocheck a file name is a string of bytes: on Windows its UTF-8 form (the command line is read in
// UTF-16 and converted), elsewhere the bytes the system uses.
#ifndef ZOOCHECK_PLATFORM_PLATFORM_H_
#define ZOOCHECK_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zoocheck {

// True where file names are Windows names, which can never hold a double quote.
extern const bool kWindowsNames;

// The path that the file functions are given for name. On Windows name is widened from UTF-8 (a name
// that is not UTF-8 is taken in the ANSI code page, as the narrow functions would take it) and, when its
// full path is MAX_PATH characters or more, given in its \\?\ form, so that it still opens; elsewhere
// it is the name's bytes.
std::filesystem::path nativePath(const std::string& name);

// The name of a path that the file functions gave, in the form above: UTF-8 on Windows, the bytes
// elsewhere.
std::string nameOf(const std::filesystem::path& path);

// UTF-16 text, such as the command line, in UTF-8; an unpaired surrogate becomes U+FFFD. Windows only:
// only the Windows build defines it.
std::string utf8FromWide(std::wstring_view text);

// What a name is, as the file functions see it (see nativePath for the form of names).
struct NameStatus {
  enum class Kind { kMissing, kFolder, kFile, kOther };  // kOther: a pipe, a device...
  Kind kind = Kind::kMissing;
  long long modificationSeconds = 0;  // since the epoch; 0 when missing
  std::error_code error;              // why it is missing
};
NameStatus statusOfNative(const std::filesystem::path& native);

// A file opened for reading: its raw bytes through buffer, which owns the open file.
struct OpenedSource {
  std::unique_ptr<std::streambuf> buffer;
  bool regular = false;
  std::uint64_t size = 0;  // of a regular file
};

// Opens name and tells what it is; a folder is refused (std::errc::is_a_directory). withoutBlocking is
// for a file that must not be waited on: a FIFO then opens at once (on Windows, what is not regular is
// refused unopened, with FileError::kNotRegular). False with *error set when it is not opened.
bool openNative(const std::string& name, bool withoutBlocking, OpenedSource* opened, std::error_code* error);

// The system's own reason why native cannot be opened for reading, in a few words without a final full
// stop, asked again of the system (on Windows, in the user's language: the C runtime keeps only a coarse
// errno); empty where the system has no more to say than the error already gave.
std::string systemOpenFailure(const std::filesystem::path& native);

// Reads the time zone again, so that a TZ set after start-up counts, as it does for ctime().
void readTimeZone();

// The moment when in the process's local time zone, into *out; false when it cannot be shown. Thread-safe.
bool localTime(std::time_t when, std::tm* out);

// Whether this process should wait for Enter before exiting: see keepsWindowOpen (console_window.h),
// asked of the console; always false outside Windows.
bool ownsItsConsoleWindow();

// A stream buffer that writes standard output (or standard error) through a Windows console's
// wide-character interface, so that names (UTF-8) and an animal file's text (Windows-1252) both show
// right whatever the console's code page: a valid UTF-8 sequence is shown as its character, any other
// byte as its Windows-1252 one. Control characters but tab, line feed and carriage return are shown as
// U+FFFD, so that a file's bytes never drive the console; with colourEscapes the colour escapes
// (ESC [ ... m) pass. nullptr when the stream is not a console (redirected output keeps its bytes) and
// outside Windows.
std::unique_ptr<std::streambuf> consoleWriter(bool errorStream, bool colourEscapes);

// A stream buffer that reads standard input from a Windows console through its wide-character
// interface and hands out UTF-8 (Enter gives one "\n"). nullptr when standard input is not a console
// and outside Windows.
std::unique_ptr<std::streambuf> consoleReader();

// Turns on the processing of colour escapes where standard output is a Windows console, and returns a
// guard that gives the console its former mode back (a console keeps its mode after the program ends);
// nullptr when colour cannot be shown there. Outside Windows a guard that does nothing (a terminal
// takes the escapes).
std::shared_ptr<void> turnOnConsoleColour();

// The arguments with each wildcard ("*", "?" in the last part of a name that is no option) replaced by
// the names it matches, sorted, as Windows console programs expand them; one that matches nothing is
// kept. Outside Windows, where the shell expands them, the arguments as they are.
std::vector<std::string> expandedWildcards(const std::vector<std::string>& arguments);

// An argument that ends in '"' and names nothing, while the same with a backslash for the quote names a
// folder, is that folder: cmd's "C:\My mod\" arrives as `C:\My mod"`. Outside Windows the argument.
std::string mendedTrailingQuote(const std::string& argument);

}  // namespace zoocheck

#endif  // ZOOCHECK_PLATFORM_PLATFORM_H_
