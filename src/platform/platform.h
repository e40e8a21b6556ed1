#ifndef COTCONV_PLATFORM_PLATFORM_H
#define COTCONV_PLATFORM_PLATFORM_H

// The thin layer over the operating system. One implementation file per
// platform (platform-posix.cc, platform-win32.cc); CMake picks one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An open file: a descriptor on POSIX, a HANDLE on Windows.
struct FileHandle {
  std::intptr_t value = -1;
};

// Opens an existing file for reading, in binary: the reader does the text
// translation itself so that every platform reads alike. Fails (false) when
// the file cannot be opened or is a directory.
bool open_input_file(const std::string& path, FileHandle& file);

// Creates `name` for writing, emptying it if it exists. False on failure.
bool create_output_file(const std::string& name, FileHandle& file);

// Reads up to `size` bytes. Returns the count read, 0 at the end of the file,
// -1 on a read error.
std::ptrdiff_t read_file(FileHandle file, char* buffer, std::size_t size);

// Writes all `size` bytes. False when any of them could not be written.
bool write_file(FileHandle file, const char* data, std::size_t size);

// Closes the file. False when the close reports an error (a late write
// failure, for an output).
bool close_file(FileHandle file);

// Removes a file. False when it could not be removed.
bool remove_file(const std::string& name);

// True when `output_name` names an existing regular file that is the same
// file as `input_path` (same device and inode, or volume and index).
bool is_same_existing_file(const std::string& output_name,
                           const std::string& input_path);

// The characters that end the directory part of a file mask.
std::string_view directory_separators();

// True when an argument that was read as an option names an existing file or
// directory, which shows that a shell expanded the mask before the program
// ran. Always false where the shell leaves wildcards alone.
bool looks_expanded_by_shell(const std::string& argument);

// A directory enumeration by wildcard mask, open from its first entry until
// close_enumeration.
struct Enumeration;

// Starts enumerating the entries that match `mask` and stores the first
// entry's bare name. Null when nothing matches or the directory cannot be
// read.
Enumeration* first_entry(const std::string& mask, std::string& name);

// Stores the next entry's bare name. False when none remains, or the query
// fails.
bool next_entry(Enumeration* enumeration, std::string& name);

// Ends the enumeration and releases it.
void close_enumeration(Enumeration* enumeration);

// Letters, and letters or digits, of the system's ANSI code page.
bool is_ansi_letter(unsigned char c);
bool is_ansi_letter_or_digit(unsigned char c);

// The same classification for Windows-1252 from a fixed table, so that
// platforms without the Windows calls classify bytes as Windows does.
bool is_cp1252_letter(unsigned char c);
bool is_cp1252_letter_or_digit(unsigned char c);

#endif
