#ifndef COTCONV_PLATFORM_PLATFORM_H
#define COTCONV_PLATFORM_PLATFORM_H

// The thin layer over the operating system. One implementation file per
// platform (platform-posix.cc, platform-win32.cc), with the temporary outputs
// and the interrupts apart (interrupts-posix.cc, interrupts-win32.cc); CMake
// picks them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cotconv {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
struct FileHandle {
  std::intptr_t value = -1;
};

// How opening an input ended.
enum class InputOpening {
  Opened,     // the file is open for reading
  Directory,  // the name is a directory, which is no input: nothing is open
  Failed,     // the file could not be opened; last_system_error() says why
};

// Which file a name leads to, whatever the name: device and inode, or
// volume serial number and file index.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the opening of an input tells of its file.
struct InputStatus {
  // The file's size when it is a regular file whose size came with the
  // opening and is not 0, otherwise -1.
  std::int64_t size = -1;
  // The opened file's identity, when `identity_known`: always on POSIX,
  // where the status that the opening asks holds it; on Windows only when
  // it was wanted, since it takes a call of its own there.
  FileIdentity identity;
  bool identity_known = false;
};

// Opens an existing file for reading, in binary: the reader does the text
// translation itself so that every platform reads alike.
InputOpening open_input_file(const std::string& path, FileHandle& file,
                             InputStatus& status, bool identity_wanted);

// Where the random part of a run's temporary names comes from: the system
// is asked once a run for a seed, then each name is drawn from a small
// generator (see temporary_name.h). Runs at once have seeds of their own;
// the exclusive creation passes over a name that is taken all the same.
struct TemporaryNames {
  std::uint64_t state = 0;
  bool seeded = false;
  // The name drawn last, without its directory, and whether the output
  // written under it has since been renamed away: the next output then
  // takes it first. An ext4 folder's index places each name by its hash,
  // so that one name used again and again stays in one place, where a new
  // name for every file made a batch of small files a tenth slower.
  std::string last;
  bool last_free = false;
  // What create_unnamed_output has found in this run: nothing yet; that
  // /proc names an unnamed output (asked at the run's first); or that the
  // file system or the system has no unnamed files, once refused, and the
  // run's later outputs are written under temporary names without asking
  // again.
  enum class Unnamed { Untried, Nameable, Refused };
  Unnamed unnamed = Unnamed::Untried;
};

// Creates a new, empty file for writing in `directory` (a directory part
// with its final separator, or empty for the current directory), under a
// name of the program's own that no other process uses (see
// is_temporary_name), taken from `names`, and stores its path in
// `temporary_name`. From then until keep_output_on_interrupt an interrupt
// removes it: the two happen as one step, so that no moment leaves it
// behind. `temporary_name` must stay unchanged until then. False on
// failure; last_system_error() says why.
bool create_temporary_output(std::string_view directory, TemporaryNames& names,
                             std::string& temporary_name, FileHandle& file);

// Creates a new, empty file for writing in `directory` (as for
// create_temporary_output) that has no name until name_unnamed_output gives
// it its own: no moment shows a part of the output under any name, and an
// interrupt or a crash leaves nothing behind, since the system frees the
// file at its close. On Linux, where the file system has such files and
// /proc can name them; elsewhere, and once refused in a run (see
// `names.unnamed`), it is not tried. False when no such file was
// made, whatever the cause: the caller then creates a temporary output,
// whose failure tells the cause.
bool create_unnamed_output(std::string_view directory, TemporaryNames& names,
                           FileHandle& file);

// Gives the open, complete output of create_unnamed_output the name
// `output_name`, which no file had when it was checked. When another file
// has taken it since (another run at once), the output replaces that file in
// one step as a renamed temporary output does: it is first given a temporary
// name of `names`, stored in `temporary_name` and removed by an interrupt
// until keep_output_on_interrupt. False when it cannot (last_system_error()
// says why): the output then has no name still, and no file was replaced.
bool name_unnamed_output(FileHandle file, const std::string& output_name,
                         TemporaryNames& names, std::string& temporary_name);

// True for the names create_temporary_output gives, which an enumeration
// may show while a run (this one or another) is writing.
bool is_temporary_name(std::string_view name);

// Gives the written and closed file `temporary_name` the name `output_name`,
// replacing a file of that name in one step: readers see the old file or the
// new one, never a mixture. False when it cannot (last_system_error() says
// why); both files are then as they were.
bool replace_output(const std::string& temporary_name,
                    const std::string& output_name);

// Reads up to `size` bytes. Returns the count read, 0 at the end of the file,
// -1 on a read error. An interrupted call is retried.
std::ptrdiff_t read_file(FileHandle file, char* buffer, std::size_t size);

// Writes all `size` bytes, retrying after partial writes and interrupted
// calls. False when any of them could not be written.
bool write_file(FileHandle file, const char* data, std::size_t size);

// Closes the file. False when the close reports an error (a late write
// failure, for an output).
bool close_file(FileHandle file);

// Removes a file. False when it could not be removed.
bool remove_file(const std::string& name);

// The error code of the last platform call that failed: errno on POSIX,
// GetLastError() on Windows.
int last_system_error();

// The common causes of a failed file operation, as a user can act on them.
enum class SystemErrorKind {
  AccessDenied,
  NotFound,
  DiskFull,
  ReadOnlyMedium,
  InUse,     // another program holds the file, or runs it
  TooLarge,  // past the size a file may have
  // The causes a user meets less often, each with its own remedy.
  InputOutput,    // the medium is faulty, removed, or not ready
  OtherDevice,    // a rename across two file systems
  TooManyOpen,    // the process or the system is out of open files
  NameTooLong,    // a name or a path past the system's limit
  LinkLoop,       // symbolic links that lead back to themselves
  QuotaExceeded,  // the user's share of the disk is used up
  Busy,           // the system itself holds the file or folder
  InvalidName,    // a name Windows refuses, or a file taken for a folder
  Other,
};

// Which common cause an error code of last_system_error() is.
SystemErrorKind classify_system_error(int error);

// What asking for an identity found.
enum class IdentityQuery {
  Known,      // the identity was stored
  NoFile,     // nothing of that name exists
  Directory,  // the name is a directory's
  Device,     // the name is a device's whatever its extension (nul.prn on
              // Windows), where the records would be lost
  Unknown,    // something may exist, but it could not be asked about
};

// Stores the identity of the file `path` names.
IdentityQuery existing_file_identity(const std::string& path,
                                     FileIdentity& identity);

// Stores the identity of an open file. False when it cannot be asked.
bool open_file_identity(FileHandle file, FileIdentity& identity);

// The characters that end the directory part of a file mask.
std::string_view directory_separators();

// True when `argument` names an existing directory entry (a file, a
// directory, anything), as a relative or an absolute path.
bool names_existing_entry(const std::string& argument);

// Gives each standard stream that was closed when the program started a
// read-only /dev/null on POSIX, so that no file the program opens takes its
// number: the messages would go into that file, an output among them.
// Writing to the stream still fails, and is reported, as it would have.
// Call first. Nothing to do on Windows, whose files never take a standard
// stream's place.
void reserve_standard_streams();

// Makes the process outlive a console that can no longer be written (a
// closed pipe reports a write error instead of ending the process) and a
// file-size limit (the write fails instead), and makes an interrupt (Ctrl-C,
// a termination request, the console going away) remove the temporary
// output being written before the process ends as the interrupt would have
// it. Call once, before any output is created.
void install_interrupt_handlers();

// The temporary output has been renamed into place, or removed: an
// interrupt leaves the files alone.
void keep_output_on_interrupt();

// ---- The files that outputs replace
// ------------------------------------------ Where the last close of a file
// that a rename replaced waits on the disk (ext4, which frees its blocks then),
// a run over the outputs of the run before would wait once for each. Such a
// file is held open across the rename and closed by helper threads, while the
// run goes on; the renames stay the run's own, in its order. Elsewhere nothing
// is held. Implemented apart (replaced-linux.cc, replaced-other.cc).

struct ReplacedFiles;

// Opens the existing file `name`, of identity `identity`, that an output is
// about to replace, when releasing it would wait; `files` is made when
// first needed. An invalid handle when nothing is to be held, or when it
// cannot be: the rename then releases the file, as it always may.
FileHandle hold_replaced_file(ReplacedFiles*& files, const std::string& name,
                              const FileIdentity& identity);

// Hands a file that hold_replaced_file opened to the helpers, once the
// rename has been made or refused; waits while the helpers have as many
// files as they hold at most. Nothing for an invalid handle.
void release_replaced_file(ReplacedFiles* files, FileHandle held);

// Waits until every file handed over is closed, then ends the helpers and
// releases `files` (which may be null).
void end_replaced_files(ReplacedFiles* files);

// ---- Writing a large output behind the conversion --------------------------
// Copying an output's blocks into the system's cache takes as long as
// converting them. On Linux and Windows a thread of its own writes each
// block while the run fills the next (write_behind-linux.cc, -win32.cc);
// elsewhere each block is written in place, by the caller
// (write_behind-other.cc).

struct WriteBehind;

// Waits until the block handed over before is written, then hands over the
// `size` bytes at `data`, to be written to `file`; they must stay as they
// are until the next call for `writer`, or until wait_written. `replaces`:
// the file is to be renamed over an existing one, which on some file
// systems writes its data out first. `writer` is made when first needed;
// where no thread can be had, the bytes are written in place. False, with
// nothing handed over, when the block before failed, or this one written in
// place: last_system_error() then says why.
bool write_behind(WriteBehind*& writer, FileHandle file, const char* data,
                  std::size_t size, bool replaces);

// Waits until the block handed over last is written: 0 when it was, or
// none is waiting; its write's error code when it failed, which
// last_system_error() is then left without.
int wait_written(WriteBehind* writer);

// Ends the writer, after wait_written; `writer` may be null.
void end_write_behind(WriteBehind* writer);

// ---- What a run must not read, and how an interrupt ends it ----------------

// The files that standard output and standard error lead to, when they are
// regular files: a mask may match a log that the run is writing.
struct StreamFiles {
  bool output_is_file = false;
  bool error_is_file = false;
  FileIdentity output;
  FileIdentity error;
};

// Asks once what the standard streams lead to. Never fails: a stream that
// cannot be asked about is taken for no file.
StreamFiles standard_stream_files();

// An interrupt ends the process from its handler, even where the signal's
// own action would not (the first process of a container ignores it): this
// is for a handler that could not. Ends the process with the interrupt's
// status when one has come; returns otherwise.
void end_if_interrupted();

// Standard output's buffered bytes, mirrored where an interrupt can reach
// them without a call more: the handler writes what the stream has not
// received yet, so that the log shows the file being converted. Each piece
// handed to the stream is added first; then all but the `unwritten` last
// bytes are dropped, those the stream has written meanwhile.
void add_unwritten_output(const char* data, std::size_t size);
void keep_unwritten_output(std::size_t unwritten);

// How many bytes standard output's buffer holds; the largest size_t when
// that cannot be known.
std::size_t output_bytes_buffered();

// A directory enumeration by wildcard mask, open from its first entry until
// close_enumeration.
struct Enumeration;

// How the start of an enumeration went.
enum class EnumerationStart {
  Found,       // the first entry's name is stored
  NoMatch,     // the directory was read, and no entry matches
  Unreadable,  // the directory does not exist or cannot be read
};

// Starts enumerating the entries that match `mask` and stores the first
// entry's bare name. Null unless it returns Found in `start`.
Enumeration* first_entry(const std::string& mask, std::string& name,
                         EnumerationStart& start);

// Stores in `name` the first entry of `directory` (empty for the current
// one) that `pattern` would match if case were ignored. False when none does,
// when the directory cannot be read, or where names match whatever their
// case anyway (Windows).
bool find_name_ignoring_case(const std::string& directory,
                             const std::string& pattern, std::string& name);

// Stores the next entry's bare name. False when none remains, or the query
// fails.
bool next_entry(Enumeration* enumeration, std::string& name);

// Ends the enumeration and releases it.
void close_enumeration(Enumeration* enumeration);

// ---- The console ------------------------------------------------------------
// What the standard streams lead to, and how text reaches a console window or
// a terminal. Implemented apart from the files (console-posix.cc,
// console-win32.cc).

enum class StandardStream { Output, Error };

// True when the locale's character set is UTF-8 (LC_CTYPE as the
// environment sets it), so that a terminal wants the program's own accented
// letters in UTF-8. The process's locale is left as it was. Always true on
// Windows, where the messages are held in UTF-8 as the names are, and
// written as characters to a console and in the ANSI code page to a file
// (redirected_text). Never fails: an unknown locale is not UTF-8.
bool locale_wants_utf8();

// True when `stream` is a console window that must be written with
// write_console_text: on Windows, when GetConsoleMode succeeds on its handle.
// Never on POSIX, where a terminal takes bytes.
bool takes_console_text(StandardStream stream);

// True when standard error leads where standard output does through one
// open file: the same terminal, pipe or device, or a file opened once for
// both ("2>&1"), so that bytes written to either land in one sequence. False
// when they differ or when that cannot be known; always false on Windows.
bool error_joins_output();

// Writes `text`, in UTF-8, as characters to the console window
// of `stream` (one for which takes_console_text is true), each line feed as
// CR LF. False when the console did not take all of it.
bool write_console_text(StandardStream stream, std::string_view text);

// True when standard output is a terminal whose shell prints its prompt right
// after the program's last byte: a POSIX terminal. False for a file, a pipe,
// and a Windows console, whose command prompt starts a line of its own.
bool prompt_follows_output();

// True when the process is the only one attached to its console and
// standard input is that console: a window that Windows opened for a
// double-click or a drop on the program, and closes when it ends. False
// otherwise, and always on POSIX.
bool alone_on_own_console();

// ---- Names, arguments and windows ------------------------------------------
// On Windows the names are UTF-16 for the system and UTF-8 in the program,
// converted in this layer alone; the program's own messages are UTF-8 there
// too (locale_wants_utf8).

// The program's arguments, its name first: on Windows from the wide command
// line, each in UTF-8, so that a name outside the ANSI code page reaches the
// program whole; `argv` elsewhere.
std::vector<std::string> program_arguments(int argc, const char* const* argv);

// The full path of the current directory, as names are held; empty when it
// cannot be known.
std::string current_directory();

// `text`, a message, as the bytes a redirected standard stream gets: on
// Windows, from UTF-8 to the ANSI code page (a letter it lacks becomes its
// default character), in `storage` when anything changes; `text` itself
// elsewhere.
std::string_view redirected_text(std::string_view text, std::string& storage);

// Empties the console's input of whatever was typed before: an Enter typed
// during a long run must not answer a later question. Nothing to do where
// standard input is no console window.
void discard_typed_input();

#ifdef _WIN32
// The characters a console shows for `text` read in `code_page`, each line
// feed preceded by a carriage return. A byte the code page lacks becomes its
// default character.
std::wstring console_characters(std::string_view text, unsigned code_page);
#endif

}  // namespace cotconv

#endif
