#include "run/hints.h"

#include "platform/platform.h"
#include "run/console.h"
#include "run/names.h"
#include "run/texts.h"

namespace cotconv {

namespace {

constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// How a hint reads an argument: a name (an existing entry, or a word that
// is no option), an option that sets something, or one that does not.
enum class ArgumentKind { Name, KnownOption, UnknownOption };

ArgumentKind argument_kind(std::string_view argument, EntryTest names_entry) {
  if (argument.empty()) return ArgumentKind::UnknownOption;
  if (is_option_shaped(argument))
    return is_known_option(argument) ? ArgumentKind::KnownOption
                                     : ArgumentKind::UnknownOption;
  if (names_entry(std::string(argument))) return ArgumentKind::Name;
  if (is_option_group(argument)) return ArgumentKind::KnownOption;
  // A longer word that begins with '/' is a path to a POSIX shell.
  if (argument[0] != '-' && (argument[0] != '/' || !kWindows))
    return ArgumentKind::Name;
  return is_known_option(argument) ? ArgumentKind::KnownOption
                                   : ArgumentKind::UnknownOption;
}

// True when the first argument, which is read as the mask, is an option:
// the options were typed first.
bool options_typed_first(TypedArguments typed, EntryTest names_entry) {
  if (typed.count < 1) return false;
  const std::string_view first = typed.values[0];
  return is_option_shaped(first) ||
         (is_option_group(first) && !names_entry(std::string(first)));
}

std::string_view argument(TypedArguments typed, int i) {
  return typed.values[i];
}

// The known options among the arguments from `first` on, each after a
// space, in their order.
std::string known_options(TypedArguments typed, EntryTest names_entry,
                          int first = 0) {
  std::string options;
  for (int i = first; i < typed.count; ++i) {
    if (argument_kind(argument(typed, i), names_entry) !=
        ArgumentKind::KnownOption)
      continue;
    options += ' ';
    options += argument(typed, i);
  }
  return options;
}

// The mask a hint offers: the pattern of the names when several of them
// name entries (a shell expanded them), else the first name, else *.txt.
std::string offered_mask(TypedArguments typed, EntryTest names_entry) {
  std::vector<std::string_view> names;
  std::vector<std::string_view> existing;
  for (int i = 0; i < typed.count; ++i) {
    const std::string_view name = argument(typed, i);
    if (argument_kind(name, names_entry) != ArgumentKind::Name) continue;
    names.push_back(name);
    if (names_entry(std::string(name))) existing.push_back(name);
  }
  if (existing.size() >= 2) return expanded_pattern(existing);
  return names.empty() ? std::string("*.txt") : std::string(names[0]);
}

// A command of the program: the mask typed for the shell, then `options`.
std::string command_text(std::string_view mask, std::string_view options) {
  return "cotconv " + typed_text(mask) + std::string(options) + "\n";
}

bool same_letters(std::string_view a, std::string_view b) {
  if (!kWindows) return a == b;  // case counts in POSIX names
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The extension of a bare name, from its last '.'; none for a name that
// only begins with one.
std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view()
                                                   : name.substr(dot);
}

// The mask without the apostrophes of a POSIX habit around it.
std::string_view without_apostrophes(std::string_view mask) {
  if (mask.starts_with('\'')) mask.remove_prefix(1);
  if (mask.ends_with('\'')) mask.remove_suffix(1);
  return mask;
}

bool has_wildcard(std::string_view mask) {
  const std::string_view pattern = mask.substr(directory_part(mask).size());
  return pattern.find_first_of(kWindows ? "*?" : "*?[") !=
         std::string_view::npos;
}

// The platform's answers for the hints.
bool finds_entry(const std::string& text) {
  if (names_existing_entry(text)) return true;
  std::string name;
  EnumerationStart start;
  Enumeration* enumeration = first_entry(text, name, start);
  if (enumeration == nullptr) return false;
  close_enumeration(enumeration);
  return true;
}

bool is_folder(const std::string& text) {
  FileIdentity identity;
  return existing_file_identity(text, identity) == IdentityQuery::Directory;
}

}  // namespace

std::string typed_text(std::string_view text) {
  if (kWindows) {
    // Where the prompt would split the text or act on a character.
    if (!text.empty() &&
        text.find_first_of(" \t&|<>^()") == std::string_view::npos)
      return std::string(text);
    return "\"" + std::string(text) + "\"";
  }
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? "'\\''" : std::string(1, c);
  return quoted + "'";
}

std::string expanded_pattern(const std::vector<std::string_view>& names) {
  if (names.empty()) return "*";
  // The longest directory part that every name begins with.
  std::string_view folder = directory_part(names[0]);
  for (const std::string_view name : names) {
    const std::string_view other = directory_part(name);
    std::size_t same = 0;
    while (same < folder.size() && same < other.size() &&
           folder[same] == other[same])
      ++same;
    folder = directory_part(folder.substr(0, same));
  }
  const std::string_view extension =
      extension_of(names[0].substr(directory_part(names[0]).size()));
  for (const std::string_view name : names) {
    const std::string_view own =
        extension_of(name.substr(directory_part(name).size()));
    if (own.empty() || !same_letters(own, extension))
      return std::string(folder) + "*";
  }
  return std::string(folder) + "*" + std::string(extension);
}

std::string mask_first_hint(TypedArguments typed, EntryTest names_entry) {
  return "  Le masque vient en premier, les options ensuite : " +
         command_text(offered_mask(typed, names_entry),
                      known_options(typed, names_entry));
}

std::string shell_hint(TypedArguments typed, EntryTest names_entry) {
  // No shell expands a mask on Windows: several names are several masks.
  const std::string_view lead =
      kWindows ? "  Un seul masque, suivi des options : "
               : "  Le shell a developpe le masque ? Placez-le entre "
                 "apostrophes : ";
  return std::string(lead) + command_text(offered_mask(typed, names_entry),
                                          known_options(typed, names_entry));
}

std::string space_hint(TypedArguments typed, EntryTest names_entry,
                       EntryTest finds_entry) {
  if (typed.count < 2) return "";
  std::string joined(argument(typed, 0));
  for (int i = 1; i < typed.count; ++i) {
    const std::string_view word = argument(typed, i);
    if (word.empty() || word[0] == '-' || word[0] == '/') break;
    joined += ' ';
    joined += word;
    // The command prompt keeps apostrophes typed around a path.
    const std::string path(kWindows ? without_apostrophes(joined) : joined);
    if (!finds_entry(path)) continue;
    const std::string_view lead =
        kWindows ? "  Un chemin qui contient une espace se met entre "
                   "guillemets : "
                 : "  Un chemin qui contient une espace se met entre "
                   "apostrophes : ";
    return std::string(lead) +
           command_text(path, known_options(typed, names_entry, i + 1));
  }
  return "";
}

std::string apostrophe_hint(TypedArguments typed, EntryTest names_entry) {
  if (!kWindows || typed.count < 1) return "";
  const std::string_view mask = argument(typed, 0);
  const std::string_view bare = without_apostrophes(mask);
  if (bare.size() == mask.size() || bare.empty()) return "";
  return "  Sous Windows, le masque s'ecrit sans apostrophes : " +
         command_text(bare, known_options(typed, names_entry, 1));
}

std::string folder_hint(TypedArguments typed, EntryTest names_entry,
                        EntryTest is_folder) {
  if (typed.count < 1) return "";
  const std::string folder(argument(typed, 0));
  if (folder.empty() || !is_folder(folder)) return "";
  std::string mask = folder;
  if (directory_part(mask).size() != mask.size()) mask += kWindows ? '\\' : '/';
  mask += "*.txt";
  return "  Donnez un masque de fichiers, pas un dossier : " +
         command_text(mask, known_options(typed, names_entry, 1));
}

std::string history_hint(std::string_view input_path, TypedArguments typed,
                         EntryTest names_entry) {
  return "  Ce fichier semble etre un historique : relancez pour lui seul "
         "avec l'option -i : cotconv " +
         typed_text(input_path) + known_options(typed, names_entry, 1) +
         " -i\n";
}

std::string mixed_folder_hint(TypedArguments typed) {
  if (typed.count < 1 || !has_wildcard(argument(typed, 0))) return "";
  return "  Un fichier du jour dans le dossier des historiques arrete la "
         "conversion : deplacez-le, ou donnez un masque qui ne le prend "
         "pas.\n";
}

void print_unknown_option_hints(const CommandLine& command) {
  const TypedArguments typed = command.options.typed;
  const std::string space =
      space_hint(typed, names_existing_entry, finds_entry);
  if (!space.empty()) {
    print_err({space});
  } else if (names_existing_entry(std::string(command.bad_option))) {
    print_err({shell_hint(typed, names_existing_entry)});
  }
  if (options_typed_first(typed, names_existing_entry))
    print_err({mask_first_hint(typed, names_existing_entry)});
}

void print_no_match_hints(TypedArguments typed) {
  if (options_typed_first(typed, names_existing_entry))
    print_err({mask_first_hint(typed, names_existing_entry)});
  print_err({apostrophe_hint(typed, names_existing_entry),
             space_hint(typed, names_existing_entry, finds_entry),
             folder_hint(typed, names_existing_entry, is_folder)});
}

void print_folder_hint(TypedArguments typed) {
  print_err({folder_hint(typed, names_existing_entry, is_folder)});
}

void print_history_hint(std::string_view input_path, TypedArguments typed) {
  print_out({history_hint(input_path, typed, names_existing_entry)});
}

void print_daily_hint(TypedArguments typed) {
  print_err({daily_hint(), mixed_folder_hint(typed)});
}

}  // namespace cotconv
