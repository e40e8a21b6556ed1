// The files of a case's directory: made from a fixture, and listed back.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "e2e/runner.h"

namespace e2e {

// Builds a directory tree from a map of names to contents and lists a tree back in the same
// notation, so the two can be compared. A few '@' contents stand for a directory, fifo, link or
// read-only file; others are copied byte for byte. A file that cannot be opened reads as empty
// text.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void make_files(const fs::path& root, const Files& files) {
  for (const auto& [name, content] : files) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    if (content == "@dir") {
      fs::create_directories(path);
    } else if (content == "@fifo") {
      mkfifo(path.c_str(), 0644);
    } else if (content.rfind("@link:", 0) == 0) {
      // The target need not exist: '@link:nowhere.txt' makes a dangling link to nowhere.txt.
      fs::create_symlink(content.substr(6), path);
    } else if (content.rfind("@readonly:", 0) == 0) {
      std::ofstream(path, std::ios::binary) << content.substr(10);
      // Write permission is removed only once the content is in, as opening a read-only file for
      // writing can fail.
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write |
                          fs::perms::others_write,
                      fs::perm_options::remove);
    } else {
      std::ofstream(path, std::ios::binary) << content;
    }
  }
}

Files list_files(const fs::path& root) {
  Files files;
  for (auto it = fs::recursive_directory_iterator(root);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string name =
        it->path().lexically_relative(root).generic_string();
    // Links are tested first because the fifo and directory tests follow them and would report the
    // target instead.
    if (it->is_symlink())
      files[name] = "@link:" + fs::read_symlink(it->path()).string();
    else if (it->is_fifo())
      files[name] = "@fifo";
    else if (it->is_directory() && fs::is_empty(it->path()))
      files[name] = "@dir";  // a directory with files shows through them
    else if (it->is_directory())
      continue;
    else
      files[name] = ((it->status().permissions() & fs::perms::owner_write) ==
                             fs::perms::none
                         ? "@readonly:"
                         : "") +
                    read_whole(it->path());
  }
  return files;
}

}  // namespace e2e
