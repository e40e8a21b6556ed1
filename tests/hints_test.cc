#include "run/hints.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace cotconv;

namespace {

constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// The entries of a pretend disk, and its folders.
const std::set<std::string> kEntries = {
    "a.txt",           "b.txt",          "c.csv",
    "../cours/a.txt",  "../cours/b.txt", "../cours/c.txt",
    "cours",           "mes cours",      "-xp",
    "mes cours/a.txt", "l'an.txt",       "h/cac40.txt",
};
const std::set<std::string> kFolders = {"cours", "cours/", "mes cours",
                                        "c:\\cours", "c:\\cours\\"};

bool names_entry(const std::string& text) { return kEntries.contains(text); }
bool is_folder(const std::string& text) { return kFolders.contains(text); }
// What a mask would match, for the paths split at their space.
bool finds_entry(const std::string& text) {
  return names_entry(text) || text == "mes cours/*.txt" ||
         text == "c:\\mes cours\\*.txt" ||
         text == "/home/u/mes cours de bourse/*.txt";
}

// A row of arguments (after the program's name) and what a hint shows on
// each platform: the command after "cotconv ", or "" for no hint.
struct Row {
  std::vector<const char*> args;
  const char* posix;
  const char* windows;
};

TypedArguments typed(const Row& row) {
  return {static_cast<int>(row.args.size()), row.args.data()};
}

std::string expected(const Row& row, std::string_view lead) {
  const char* command = kWindows ? row.windows : row.posix;
  if (*command == '\0') return "";
  return std::string(lead) + "cotconv " + command + "\n";
}

TEST(TypedText, QuotedForThePlatformsShell) {
  struct Case {
    const char* text;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"*.txt", "'*.txt'", "*.txt"},
      {"c:\\cours\\*.txt", "'c:\\cours\\*.txt'", "c:\\cours\\*.txt"},
      {"mes cours/*.txt", "'mes cours/*.txt'", "\"mes cours/*.txt\""},
      // An apostrophe ends a POSIX quote: it is written outside it.
      {"l'an.txt", "'l'\\''an.txt'", "l'an.txt"},
      // The command prompt would act on these.
      {"a&b.txt", "'a&b.txt'", "\"a&b.txt\""},
      {"(1).txt", "'(1).txt'", "\"(1).txt\""},
      {"", "''", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(typed_text(c.text), kWindows ? c.windows : c.posix);
  }
}

TEST(ExpandedPattern, CommonFolderThenStarAndCommonExtension) {
  struct Case {
    std::vector<std::string_view> names;
    const char* pattern;
  };
  const Case cases[] = {
      {{"a.txt", "b.txt"}, "*.txt"},
      {{"../cours/a.txt", "../cours/b.txt"}, "../cours/*.txt"},
      // No common extension: the star alone.
      {{"a.txt", "c.csv"}, "*"},
      {{"a.txt", "LISEZMOI"}, "*"},
      // The last dot starts the extension; a leading one does not.
      {{"a.2010.txt", "b.txt"}, "*.txt"},
      {{".a", ".a"}, "*"},
      // Folders that differ keep what they share.
      {{"h/2010/a.txt", "h/2009/b.txt"}, "h/*.txt"},
      {{"x/a.txt", "y/b.txt"}, "*.txt"},
      {{"/a.txt", "/b.txt"}, "/*.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(expanded_pattern(c.names), c.pattern);
  }
}

// The options were typed first: the mask given (or the pattern of the
// names, or *.txt), then the known options, in their order.
TEST(MaskFirstHint, TheMaskThenTheKnownOptions) {
  const Row rows[] = {
      {{"-x", "*.txt"}, "'*.txt' -x", "*.txt -x"},
      {{"-i", "-X", "/p", "cours/2010*.txt"},
       "'cours/2010*.txt' -i -X /p",
       "cours/2010*.txt -i -X /p"},
      {{"-i", "h.txt", "-p"}, "'h.txt' -i -p", "h.txt -i -p"},
      {{"-i"}, "'*.txt' -i", "*.txt -i"},
      // Grouped options are options, never the mask.
      {{"-x", "-ix"}, "'*.txt' -x -ix", "*.txt -x -ix"},
      {{"-xi", "/PX"}, "'*.txt' -xi /PX", "*.txt -xi /PX"},
      // An entry named like a group is a name.
      {{"-p", "-xp"}, "'-xp' -p", "-xp -p"},
      // An unknown option is never repeated.
      {{"-v"}, "'*.txt'", "*.txt"},
      {{"-z", "a.txt", "-x"}, "'a.txt' -x", "a.txt -x"},
      // Names a shell expanded: their pattern.
      {{"-i", "a.txt", "b.txt"}, "'*.txt' -i", "*.txt -i"},
      {{"-i", "../cours/a.txt", "../cours/b.txt"},
       "'../cours/*.txt' -i",
       "../cours/*.txt -i"},
      {{"-i", "mes cours.txt"}, "'mes cours.txt' -i", "\"mes cours.txt\" -i"},
      {{"-i", "l'an.txt"}, "'l'\\''an.txt' -i", "l'an.txt -i"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    EXPECT_EQ(mask_first_hint(typed(row), names_entry),
              expected(row,
                       "  Le masque vient en premier, les options "
                       "ensuite : "));
  }
}

TEST(ShellHint, ThePatternOfTheNamesAndTheKnownOptions) {
  const Row rows[] = {
      {{"a.txt", "b.txt"}, "'*.txt'", "*.txt"},
      {{"a.txt", "b.txt", "-i"}, "'*.txt' -i", "*.txt -i"},
      {{"../cours/a.txt", "../cours/b.txt", "../cours/c.txt", "-x"},
       "'../cours/*.txt' -x",
       "../cours/*.txt -x"},
      {{"a.txt", "c.csv"}, "'*'", "*"},
      {{"a.txt", "b.txt", "-z", "-p"}, "'*.txt' -p", "*.txt -p"},
      // One name: the name itself is what the shell left.
      {{"-i", "h/cac40.txt"}, "'h/cac40.txt' -i", "h/cac40.txt -i"},
  };
  const std::string_view lead =
      kWindows ? "  Un seul masque, suivi des options : "
               : "  Le shell a developpe le masque ? Placez-le entre "
                 "apostrophes : ";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    EXPECT_EQ(shell_hint(typed(row), names_entry), expected(row, lead));
  }
}

TEST(SpaceHint, TheMaskJoinedToTheWordsAfterIt) {
  const Row rows[] = {
      {{"mes", "cours/*.txt"}, "'mes cours/*.txt'", "\"mes cours/*.txt\""},
      {{"c:\\mes", "cours\\*.txt", "-i", "-z"},
       "'c:\\mes cours\\*.txt' -i",
       "\"c:\\mes cours\\*.txt\" -i"},
      {{"/home/u/mes", "cours", "de", "bourse/*.txt", "-x"},
       "'/home/u/mes cours de bourse/*.txt' -x",
       "\"/home/u/mes cours de bourse/*.txt\" -x"},
      // A folder with a space.
      {{"mes", "cours", "-p"}, "'mes cours' -p", "\"mes cours\" -p"},
      // The command prompt keeps the apostrophes around a path.
      {{"'c:\\mes", "cours\\*.txt'"}, "", "\"c:\\mes cours\\*.txt\""},
      // Nothing of that name: no hint; nor across an option.
      {{"mes", "autres/*.txt"}, "", ""},
      {{"mes", "-i", "cours/*.txt"}, "", ""},
      {{"mes"}, "", ""},
  };
  const std::string_view lead =
      kWindows
          ? "  Un chemin qui contient une espace se met entre guillemets : "
          : "  Un chemin qui contient une espace se met entre apostrophes : ";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    EXPECT_EQ(space_hint(typed(row), names_entry, finds_entry),
              expected(row, lead));
  }
}

TEST(ApostropheHint, TheMaskWithoutItsApostrophesOnWindows) {
  const Row rows[] = {
      {{"'c:\\cours\\*.txt'"}, "", "c:\\cours\\*.txt"},
      {{"'*.txt'", "-i", "-v"}, "", "*.txt -i"},
      {{"'mes cours/*.txt'"}, "", "\"mes cours/*.txt\""},
      {{"*.txt"}, "", ""},
      {{"''"}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.windows);
    EXPECT_EQ(apostrophe_hint(typed(row), names_entry),
              expected(row,
                       "  Sous Windows, le masque s'ecrit sans "
                       "apostrophes : "));
  }
}

TEST(FolderHint, TheFolderASeparatorAndStarDotTxt) {
  const Row rows[] = {
      {{"cours"}, "'cours/*.txt'", "cours\\*.txt"},
      {{"cours/", "-x", "-z"}, "'cours/*.txt' -x", "cours/*.txt -x"},
      {{"mes cours", "-i"}, "'mes cours/*.txt' -i", "\"mes cours\\*.txt\" -i"},
      {{"c:\\cours"}, "'c:\\cours/*.txt'", "c:\\cours\\*.txt"},
      {{"c:\\cours\\"}, "'c:\\cours\\/*.txt'", "c:\\cours\\*.txt"},
      {{"a.txt"}, "", ""},
      {{"nowhere/"}, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    EXPECT_EQ(folder_hint(typed(row), names_entry, is_folder),
              expected(row,
                       "  Donnez un masque de fichiers, pas un "
                       "dossier : "));
  }
}

TEST(HistoryHint, TheFileAloneWithTheKnownOptionsAndI) {
  struct Case {
    const char* path;
    std::vector<const char*> args;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"indice.txt", {"*.txt"}, "'indice.txt' -i", "indice.txt -i"},
      {"h/cac 40.txt",
       {"h/*", "-x", "-z", "/p"},
       "'h/cac 40.txt' -x /p -i",
       "\"h/cac 40.txt\" -x /p -i"},
      // Dropped files: no command was typed.
      {"c:\\dl\\indice.txt",
       {},
       "'c:\\dl\\indice.txt' -i",
       "c:\\dl\\indice.txt -i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TypedArguments arguments = {static_cast<int>(c.args.size()),
                                      c.args.data()};
    EXPECT_EQ(history_hint(c.path, arguments, names_entry),
              std::string("  Ce fichier semble etre un historique : relancez "
                          "pour lui seul avec l'option -i : cotconv ") +
                  (kWindows ? c.windows : c.posix) + "\n");
  }
}

TEST(MixedFolderHint, OnlyForAMaskThatTakesSeveralFiles) {
  const std::string line =
      "  Un fichier du jour dans le dossier des historiques arrete la "
      "conversion : deplacez-le, ou donnez un masque qui ne le prend pas.\n";
  struct Case {
    std::vector<const char*> args;
    bool hint;
  };
  const Case cases[] = {
      {{"h/*.txt", "-i"}, true},
      {{"h/20100611.txt", "-i"}, false},
      {{"h/*.t?t", "-i"}, true},
      // The folder's name is no pattern.
      {{"h*/cac.txt", "-i"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(
        mixed_folder_hint({static_cast<int>(c.args.size()), c.args.data()}),
        c.hint ? line : "");
  }
}

}  // namespace
