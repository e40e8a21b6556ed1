// Runs the real program in a fresh temporary directory per case and compares
// the exact bytes of its standard output and error, the files it leaves and
// its exit status. COTCONV_BINARY names the program; COTCONV_PREFIX, when
// set, a command (split on spaces) to run it through.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// File contents in a fixture: "@dir" makes an empty directory, "@fifo" a
// named pipe, "@link:T" a symbolic link to T; in the expected files, "@gone"
// says the file must not remain.
using Files = std::map<std::string, std::string>;

enum class Only { Any, Posix, Windows };

// How the program's surroundings differ from a plain run.
struct Setting {
  rlim_t file_size_limit = RLIM_INFINITY;
  // Standard output is a pipe whose reader has gone: its bytes are not
  // compared.
  bool stdout_pipe_closed = false;
  // Both streams go to one file: `out` holds what reaches it after the
  // banner, and `err` is empty.
  bool streams_merged = false;
  // Files the streams go to instead, such as /dev/full; their bytes are not
  // compared.
  const char* stdout_to = nullptr;
  const char* stderr_to = nullptr;
  // close() of an output reports an error (COTCONV_FAIL_CLOSE is preloaded).
  bool output_close_fails = false;
};

struct Case {
  const char* name;
  std::vector<std::string> args;
  Files files;      // the fixture
  Files changed;    // files created, changed or gone after the run
  std::string out;  // standard output after the banner
  std::string err;
  int status;             // 128 + the signal's number for a signal
  Only only = Only::Any;  // the platforms whose behaviour the case shows
  Setting setting = {};
};

const std::string kBanner =
    "*********************************************************************\n"
    "* Utilitaire de conversion de fichiers de cours .txt au format .PRN *\n"
    "*            Traite les fichiers recuperes sur :                    *\n"
    "*                   http://cours.example.org/                       *\n"
    "*                  Version 1.7 - 11.06.2010                         *\n"
    "*********************************************************************\n";

const std::string kHelp =
    "\n  Usage :"
    "\n    cotconv <Masque de fichiers a traiter> [-?] [-x] [-i] [-p]"
    "\n      avec :"
    "\n      -? affiche cette aide."
    "\n      -x insere un 'X' devant le code sicovam."
    "\n      -i traite les fichiers contenant des dates de cotation."
    "\n      -p supprime la p\xE9riode de cotation ('<PER>', toujours 'D' pour "
    "Daily)."
    "\n\n  Exemples :"
    "\n    cotconv *.txt"
    "\n    cotconv c:\\cours\\*.txt"
    "\n\n  Les fichiers d'entree doivent etre formates de la maniere suivante :"
    "\n    code_sicovam ou ISIN   intitule   ouverture   +haut   +bas   "
    "cloture   volume"
    "\n    les informations etant separees par des tabulations ou des ';'"
    "\n\n  L'option '-i' permet de traiter les historiques d'indices, formates"
    "\n  comme suit :"
    "\n    date   ouverture   +haut   +bas   cloture   volume"
    "\n    Ces fichiers doivent contenir une premiere ligne 'RGA=[Code Sicovam "
    "ou ISIN]'"
    "\n\nToute ligne incoherente est ignoree."
    "\n";

const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
const std::string kHint = "  lancez 'COTCONV ?' pour obtenir de l'aide.\n";
const std::string kShellHint =
    "  Le shell a developpe le masque ? Placez-le entre apostrophes : cotconv "
    "'*.txt'\n";

bool testing_windows() { return std::getenv("COTCONV_WINDOWS") != nullptr; }

// The command prompt would keep the apostrophes as part of the mask.
const std::string kMaskFirstHint =
    testing_windows()
        ? "  Le masque vient en premier, les options ensuite : cotconv *.txt "
          "-i\n"
        : "  Le masque vient en premier, les options ensuite : cotconv "
          "'*.txt' -i\n";

std::string progress(const std::string& path) {
  return "Traitement fichier '" + path + "' en cours\n";
}

std::string count(int files) {
  return "\n" + std::to_string(files) + " fichiers traites.";
}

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
      fs::create_symlink(content.substr(6), path);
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
    if (it->is_symlink())
      files[name] = "@link:" + fs::read_symlink(it->path()).string();
    else if (it->is_fifo())
      files[name] = "@fifo";
    else if (it->is_directory() && fs::is_empty(it->path()))
      files[name] = "@dir";  // a directory with files shows through them
    else if (it->is_directory())
      continue;
    else
      files[name] = read_whole(it->path());
  }
  return files;
}

std::vector<std::string> command_for(const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (const char* prefix = std::getenv("COTCONV_PREFIX")) {
    std::istringstream words(prefix);
    for (std::string word; words >> word;) command.push_back(word);
  }
  const char* binary = std::getenv("COTCONV_BINARY");
  command.push_back(binary ? binary : "cotconv");
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The status as a shell shows it: the exit code, or 128 and the signal's
// number; -1 when the program could not be waited for.
int shell_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Starts the program in `dir`/work with its streams sent to `dir`/stdout and
// `dir`/stderr, or as `setting` says; returns its process id.
pid_t start_program(const fs::path& dir, const std::vector<std::string>& args,
                    const Setting& setting) {
  const std::string work = (dir / "work").string();
  const std::vector<std::string> command = command_for(args);
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const std::string out =
      setting.stdout_to ? setting.stdout_to : (dir / "stdout").string();
  const std::string err =
      setting.stderr_to ? setting.stderr_to : (dir / "stderr").string();
  int closed_pipe[2] = {-1, -1};
  if (setting.stdout_pipe_closed && pipe(closed_pipe) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(126);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd =
        setting.streams_merged
            ? out_fd
            : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in_fd = open("/dev/null", O_RDONLY);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0) _exit(126);
    if (setting.stdout_pipe_closed) {
      close(closed_pipe[0]);  // no reader is left
      out_fd = closed_pipe[1];
    }
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // The runner's own dispositions must not leak into the program's.
    signal(SIGPIPE, SIG_DFL);
    if (setting.output_close_fails) {
      const char* library = std::getenv("COTCONV_FAIL_CLOSE");
      if (library == nullptr) _exit(125);
      if (std::getenv("COTCONV_PRELOAD_THROUGH_QEMU") != nullptr)
        setenv("QEMU_SET_ENV", ("LD_PRELOAD="s + library).c_str(), 1);
      else
        setenv("LD_PRELOAD", library, 1);
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    }
    if (setting.file_size_limit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{setting.file_size_limit, setting.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (setting.stdout_pipe_closed) {
    close(closed_pipe[0]);
    close(closed_pipe[1]);
  }
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return shell_status(status);
}

// What a text-mode console stream makes of `text` on the platform under test.
std::string console_bytes(const std::string& text) {
  if (!testing_windows()) return text;
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// The case's directory as the program sees it: {work} in the arguments and
// the expected texts stands for it.
std::string program_path(const fs::path& path) {
  if (!testing_windows()) return path.string();
  std::string windows = "z:" + path.string();  // Wine's view of the root
  for (char& ch : windows)
    if (ch == '/') ch = '\\';
  return windows;
}

std::string with_work(std::string text, const std::string& work) {
  for (std::size_t at; (at = text.find("{work}")) != std::string::npos;)
    text.replace(at, 6, work);
  return text;
}

void run_case(const Case& c) {
  if (c.only == (testing_windows() ? Only::Posix : Only::Windows)) return;
  SCOPED_TRACE(c.name);
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  make_files(dir / "work", c.files);
  Files expected = c.files;
  for (const auto& [name, content] : c.changed) {
    if (content == "@gone")
      expected.erase(name);
    else
      expected[name] = content;
  }
  const std::string work = program_path(dir / "work");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(with_work(arg, work));
  const int status = wait_for(start_program(dir, args, c.setting));
  if (!c.setting.stdout_pipe_closed && c.setting.stdout_to == nullptr) {
    EXPECT_EQ(read_whole(dir / "stdout"),
              console_bytes(kBanner + with_work(c.out, work)));
  }
  if (c.setting.stderr_to == nullptr) {
    EXPECT_EQ(read_whole(dir / "stderr"),
              console_bytes(with_work(c.err, work)));
  }
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(list_files(dir / "work"), expected);
  fs::remove_all(dir);
}

const std::string kDay1 =
    "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
    "FR0000000001;SOCIETE A;40.10;40.55;39.80;40.20;1234567\r\n"
    "012005\tSOCIETE B\t12,5\t12,9\t12,1\t12,45\t5000\r\n"
    "FR0000000002;SOCIETE C;N.C.;1;1;1;0\r\n";
const std::string kDay1Prn =
    kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
    "12005,D,100611,0,12.5,12.9,12.1,12.45,5000,0\r\n";
const std::string kDay1Err =
    "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
    "->Ligne 3 ignoree : cours d'ouverture invalide\n";
const std::string kDay2 = "1;A;1;2;3;4;5\n";
const std::string kDay2Prn = kHeader + "1,D,100614,0,1,2,3,4,5,0\r\n";
const std::string kHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n1;2\r\n";
const std::string kCleanHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n";
const std::string kHistoryPrn =
    kHeader + "FR0000000009,D,100611,0,1,2,3,4,5,0\r\n";
const std::string kOtherHistory = "RGA=FR0000000009\n14/06/2010;6;7;8;9;10\n";

TEST(EndToEnd, CommandLineEnds) {
  const Files one_file = {{"20100611.txt", kDay2}};
  const Case cases[] = {
      // Guards against a missing help text or a zero status for a usage error.
      {"no argument", {}, {}, {}, kHelp, "", 2},
      {"help request", {"-?"}, {}, {}, kHelp, "", 0},
      {"lone ? is a help request", {"?"}, {}, {}, kHelp, "", 0},
      // The first argument is checked for help before any option.
      {"help before a bad option", {"-?", "-z"}, {}, {}, kHelp, "", 0},
      {"option ? ends the run, no file touched",
       {"*.txt", "-x", "/?"},
       one_file,
       {},
       kHelp,
       "",
       0},
      // A bad option must stop the run before any file is touched.
      {"unknown option",
       {"*.txt", "-z"},
       one_file,
       {},
       "Option '-z' inconnue!\n" + kHelp,
       "",
       2},
      {"one-character option",
       {"*.txt", "i"},
       one_file,
       {},
       "Option 'i' inconnue!\n" + kHelp,
       "",
       2},
      // A shell-expanded mask: the second file name is read as an option.
      {"expanded mask gets the quoting hint",
       {"20100611.txt", "20100614.txt"},
       {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       {},
       "Option '20100614.txt' inconnue!\n" + kHelp,
       kShellHint,
       2},
      // The usual ways of asking for help.
      {"--help", {"--help"}, {}, {}, kHelp, "", 0},
      {"-h", {"-h"}, one_file, {}, kHelp, "", 0},
      // Options typed before the mask: the mask is read as an option.
      {"options before the mask",
       {"-i", "*.txt"},
       one_file,
       {},
       "Option '*.txt' inconnue!\n" + kHelp,
       kMaskFirstHint,
       2},
      {"an option alone is a mask that matches nothing",
       {"-i"},
       one_file,
       {},
       "Il n'y a aucun fichier a traiter!!!\n",
       kMaskFirstHint,
       1},
      // An unquoted *.txt -i: the names read as options would turn on x and
      // p, and only the first file would be converted.
      {"expanded names are never options",
       {"cac40.txt", "ix35.txt", "sp500.txt", "-i"},
       {{"cac40.txt", kHistory},
        {"ix35.txt", kHistory},
        {"sp500.txt", kHistory}},
       {},
       "Option 'ix35.txt' inconnue!\n" + kHelp,
       kShellHint,
       2},
      {"an expanded name given as a path",
       {"{work}/cac40.txt", "{work}/ix35.txt", "-i"},
       {{"cac40.txt", kHistory}, {"ix35.txt", kHistory}},
       {},
       "Option '{work}/ix35.txt' inconnue!\n" + kHelp,
       kShellHint,
       2,
       Only::Posix},
      // -x or /p may name an entry by chance: two characters stay an option.
      {"a two-character option that is also a file name",
       {"*.txt", "-x"},
       {{"20100614.txt", kDay2}, {"-x", "not a mask"}},
       {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       progress("20100614.txt") + count(1),
       "",
       0},
      {"both hints",
       {"-i", "cac40.txt"},
       {{"cac40.txt", kHistory}},
       {},
       "Option 'cac40.txt' inconnue!\n" + kHelp,
       kShellHint + kMaskFirstHint,
       2},
      {"no entry",
       {"*.txt"},
       {},
       {},
       "Il n'y a aucun fichier a traiter!!!\n",
       "",
       1},
      {"missing directory",
       {"nowhere/*.txt"},
       {},
       {},
       "Il n'y a aucun fichier a traiter!!!\n",
       "",
       1},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EndToEnd, Batches) {
  const Case cases[] = {
      // Inputs read from the mask's directory, outputs in the current one,
      // in name order, each with its own date and diagnostics.
      {"daily batch from a directory",
       {"cours/*.txt"},
       {{"cours/20100611.txt", kDay1},
        {"cours/20100614.txt", kDay2},
        {"cours/notes.doc", "x"}},
       {{"20100611.prn", kDay1Prn}, {"20100614.prn", kDay2Prn}},
       progress("cours/20100611.txt") + progress("cours/20100614.txt") +
           count(2),
       kDay1Err,
       0},
      {"history with x and without the period",
       {"hist/*.txt", "-i", "-X", "-p"},
       {{"hist/cac.txt", kHistory}},
       {{"cac.prn",
         "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
         "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       progress("hist/cac.txt") + count(1),
       "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       0},
      // The missing RGA= line ends the whole run: no later file, no count.
      {"history without RGA= stops the run",
       {"*.txt", "-i"},
       {{"a.txt", "11/06/2010;1;2;3;4;5\n"}, {"b.txt", kHistory}},
       {{"a.prn", kHeader}},
       progress("a.txt"),
       "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n" +
           kHint,
       1},
      {"an existing output is replaced",
       {"20100614.txt"},
       {{"20100614.txt", kDay2}, {"20100614.prn", "old and longer contents"}},
       {{"20100614.prn", kDay2Prn}},
       progress("20100614.txt") + count(1),
       "",
       0},
      // A directory entry gets its progress line and ends the run when it
      // cannot be opened; its empty output stays.
      {"directory entry",
       {"in/*.txt"},
       {{"in/20100611.txt", kDay2}, {"in/zz.txt", "@dir"}},
       {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"},
        {"zz.prn", ""}},
       progress("in/20100611.txt") + progress("in/zz.txt") +
           "Erreur ouverture fichier 'in/zz.txt'\n",
       "",
       1},
      {"dot entries",
       {"in/.*"},
       {{"in/.hidden", kDay2}},
       {{".prn", ""}},
       progress("in/.") + "Erreur ouverture fichier 'in/.'\n",
       "",
       1},
      {"output cannot be created",
       {"*.txt"},
       {{"20100611.txt", kDay2}, {"20100611.prn", "@dir"}},
       {},
       progress("20100611.txt") + "Erreur cr\xE9"
                                  "ation fichier '20100611.prn'.\n",
       "",
       1},
      {"output name is the directory entry itself",
       {"s*"},
       {{"sub", "@dir"}},
       {},
       progress("sub") + "Erreur cr\xE9"
                         "ation fichier 'sub'.\n",
       "",
       1},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EndToEnd, FilesAreNeverLostOrPassedOffAsConverted) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += kDay2;
  Files many_files;
  Files many_outputs;
  for (int i = 0; i < 300; ++i) {
    const std::string month_day = std::to_string(1000 + i);  // 1000 to 1299
    many_files["2010" + month_day + ".txt"] = kDay2;
    many_outputs["2010" + month_day + ".prn"] =
        kHeader + "1,D,10" + month_day + ",0,1,2,3,4,5,0\r\n";
  }
  const Case cases[] = {
      // The output would overwrite its own input: skipped, not counted, and
      // the status says that not every file was converted.
      {"input without a dot in the current directory",
       {"DATA"},
       {{"DATA", kDay2}},
       {},
       progress("DATA") +
           "Fichier 'DATA' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0),
       "",
       1},
      {"a mask that matches earlier outputs",
       {"2010*"},
       {{"20100614.prn", "keep me"}, {"20100614.txt", kDay2}},
       {{"20100614.prn", kDay2Prn}},
       progress("20100614.prn") +
           "Fichier '20100614.prn' ignore : le fichier de sortie serait le "
           "fichier d'entree.\n" +
           progress("20100614.txt") + count(1),
       "",
       1},
      // Names differ, the file is the same: identity, not names, decides.
      {"an output name that links to the input",
       {"d/x"},
       {{"d/x", kDay2}, {"x", "@link:d/x"}},
       {},
       progress("d/x") +
           "Fichier 'd/x' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0),
       "",
       1},
      // Everything from the first '.' goes: both years give CAC40.prn, and
      // the second must not replace the first.
      {"two inputs that share an output name",
       {"*.txt", "-i"},
       {{"CAC40.2009.txt", kCleanHistory}, {"CAC40.2010.txt", kOtherHistory}},
       {{"CAC40.prn", kHistoryPrn}},
       progress("CAC40.2009.txt") + progress("CAC40.2010.txt") +
           "Fichier 'CAC40.2010.txt' ignore : le fichier de sortie "
           "'CAC40.prn' a deja ete ecrit pour un autre fichier.\n" +
           count(1),
       "",
       1},
      {"an output of an earlier run is still replaced",
       {"*.txt", "-i"},
       {{"CAC40.2009.txt", kCleanHistory}, {"CAC40.prn", "from yesterday"}},
       {{"CAC40.prn", kHistoryPrn}},
       progress("CAC40.2009.txt") + count(1),
       "",
       0},
      // The same on Windows whatever the names' case.
      {"shared output name in another case",
       {"*.txt", "-i"},
       {{"cac40.2009.txt", kCleanHistory}, {"CAC40.2010.TXT", kOtherHistory}},
       {{"cac40.prn", kHistoryPrn}},
       progress("cac40.2009.txt") + progress("CAC40.2010.TXT") +
           "Fichier 'CAC40.2010.TXT' ignore : le fichier de sortie "
           "'CAC40.prn' a deja ete ecrit pour un autre fichier.\n" +
           count(1),
       "",
       1,
       Only::Windows},
      // A console that went away (| head) must not stop the batch: the
      // files are the product, the status tells of the lost messages.
      {"standard output a closed pipe",
       {"*.txt"},
       many_files,
       many_outputs,
       "",
       "",
       1,
       Only::Any,
       {.stdout_pipe_closed = true}},
      // A write that fails must be reported, and the partial output removed.
      {"output on a full device",
       {"*.txt"},
       {{"20100614.txt", kDay2}, {"20100614.prn", "@link:/dev/full"}},
       {{"20100614.prn", "@gone"}},
       progress("20100614.txt") + "Erreur ecriture fichier '20100614.prn'.\n",
       "",
       1,
       Only::Posix},
      {"file size limit reached in the middle",
       {"*.txt"},
       {{"20100614.txt", big}, {"20100615.txt", kDay2}},
       {{"20100614.prn", "@gone"}},
       progress("20100614.txt") + "Erreur ecriture fichier '20100614.prn'.\n",
       "",
       1,
       Only::Any,
       {.file_size_limit = 10000}},
      {"a close that reports a late write error",
       {"*.txt"},
       {{"20100614.txt", kDay2}, {"20100615.txt", kDay2}},
       {},
       progress("20100614.txt") + "Erreur ecriture fichier '20100614.prn'.\n",
       "",
       1,
       Only::Posix,
       {.output_close_fails = true}},
      // Messages that cannot be written are a failure too.
      {"standard error on a full device, lines rejected",
       {"*.txt"},
       {{"20100611.txt", kDay1}},
       {{"20100611.prn", kDay1Prn}},
       progress("20100611.txt") + count(1),
       "",
       1,
       Only::Any,
       {.stderr_to = "/dev/full"}},
      {"standard output on a full device for the help",
       {"-?"},
       {},
       {},
       "",
       "",
       1,
       Only::Any,
       {.stdout_to = "/dev/full"}},
      // A read error must not pass for the end of the file.
      {"input that cannot be read",
       {"*.txt"},
       {{"mem.txt", "@link:/proc/self/mem"}},
       {},
       progress("mem.txt") + "Erreur lecture fichier 'mem.txt'.\n",
       "",
       1},
  };
  for (const Case& c : cases) run_case(c);
}

// Whatever arrives must neither crash the program nor change an input.
TEST(EndToEnd, HostileInputs) {
  // Hundreds of megabytes without a line feed: 499 characters a line.
  const std::size_t huge_size = 300u << 20;
  std::string huge_messages;
  for (std::size_t line = 0; line * 499 < huge_size; ++line)
    huge_messages += "->Ligne " + std::to_string(line) +
                     " ignoree : la ligne n'est pas au bon format.\n" + kHint;
  std::string nul_messages;
  for (int line = 0; line < 5; ++line)
    nul_messages += "->Ligne " + std::to_string(line) +
                    " ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // Listed, then gone when it is opened.
      {"an entry that vanished",
       {"*.txt"},
       {{"gone.txt", "@link:nowhere.txt"}},
       {{"gone.prn", ""}},
       progress("gone.txt") + "Erreur ouverture fichier 'gone.txt'\n",
       "",
       1,
       Only::Posix},
      {"a mask whose directory is a file",
       {"20100614.txt/*.txt"},
       {{"20100614.txt", kDay2}},
       {},
       "Il n'y a aucun fichier a traiter!!!\n",
       "",
       1},
      {"one line of 300 MB",
       {"huge.txt"},
       {{"huge.txt", std::string(huge_size, 'A')}},
       {{"huge.prn", kHeader}},
       progress("huge.txt") + count(1),
       huge_messages,
       0,
       Only::Posix},
      // Not nul.txt: that name is a device on Windows.
      {"only NUL bytes",
       {"zeros.txt"},
       {{"zeros.txt", std::string(2000, '\0')}},
       {{"zeros.prn", kHeader}},
       progress("zeros.txt") + count(1),
       nul_messages,
       0},
      {"only Ctrl-Z bytes",
       {"ctrlz.txt"},
       {{"ctrlz.txt", std::string(100, '\x1A')}},
       {{"ctrlz.prn", kHeader}},
       progress("ctrlz.txt") + count(1),
       "",
       0},
      // A spreadsheet's UTF-8 file keeps its first ISIN.
      {"a byte-order mark",
       {"20100611.txt"},
       {{"20100611.txt",
         "\xEF\xBB\xBF"
         "FR0000000001;A;1;2;3;4;5\r\n"}},
       {{"20100611.prn", kHeader + "FR0000000001,D,100611,0,1,2,3,4,5,0\r\n"}},
       progress("20100611.txt") + count(1),
       "",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

// Waits up to ten seconds for `ready`; false if it never was.
template <typename Ready>
bool wait_until(Ready ready) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ready()) return true;
    usleep(10000);
  }
  return false;
}

// Starts a run of `*.txt` over a finished entry and one that is still being
// read when the interrupt comes: a named pipe whose writer sent more than
// the output buffer holds and waits; under Wine, which reads a named pipe as
// an empty file, a file large enough to take seconds. Returns the process
// id, and the pipe's writer in `writer`.
pid_t start_interruptible_run(const fs::path& dir, Files& files, int& writer) {
  std::string lines;
  while (lines.size() < (testing_windows() ? 200u << 20 : 1u << 20))
    lines += kDay2;
  files = {{"20100611.txt", kDay2},
           {"20100614.txt", testing_windows() ? lines : "@fifo"}};
  make_files(dir / "work", files);
  const pid_t pid = start_program(dir, {"*.txt"}, {});
  if (testing_windows()) return pid;
  const fs::path fifo = dir / "work" / "20100614.txt";
  EXPECT_TRUE(wait_until([&] {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    return writer >= 0;
  }));
  fcntl(writer, F_SETFL, 0);
  EXPECT_EQ(write(writer, lines.data(), lines.size()),
            static_cast<ssize_t>(lines.size()));
  return pid;
}

// An interrupt in the middle of a file: the partial output must not pass
// for a converted one, and the earlier entry's output stays.
TEST(EndToEnd, InterruptRemovesThePartialOutput) {
  // Wine turns SIGINT into the console's Ctrl-C event.
  const std::vector<int> signals =
      testing_windows() ? std::vector<int>{SIGINT}
                        : std::vector<int>{SIGINT, SIGTERM, SIGHUP};
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path dir =
        fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Files files;
    int writer = -1;
    const pid_t pid = start_interruptible_run(dir, files, writer);
    const fs::path partial = dir / "work" / "20100614.prn";
    EXPECT_TRUE(wait_until([&] {
      std::error_code error;
      return fs::file_size(partial, error) > 0 && !error;
    }));
    kill(pid, signal_number);
    const int status = wait_for(pid);
    if (writer >= 0) close(writer);
    // Windows ends the process with STATUS_CONTROL_C_EXIT, of which the
    // exit code keeps the low byte.
    EXPECT_EQ(status, testing_windows() ? 0x3A : 128 + signal_number);
    Files expected = files;
    expected["20100611.prn"] = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
    EXPECT_EQ(list_files(dir / "work"), expected);
    fs::remove_all(dir);
  }
}

// What the README and the manual page warn users of.
TEST(EndToEnd, DocumentedPitfalls) {
  const std::string history_index =
      "Indice exemple;RGA=FR0000000009;\n11/06/2010;1;2;3;4;5\n";
  const Case cases[] = {
      {"history dates must have a four-digit year",
       {"h.txt", "-i"},
       {{"h.txt", "RGA=X\n1/6/2010;1;2;3;4;5\n11/06/10;1;2;3;4;5\n"}},
       {{"h.prn", kHeader + "X,D,100601,0,1,2,3,4,5,0\r\n"}},
       progress("h.txt") + count(1),
       "->Ligne 2 ignoree : date invalide\n",
       0},
      {"daily names must begin with AAAAMMJJ",
       {"cours_20100614.txt"},
       {{"cours_20100614.txt", kDay2}},
       {{"cours_20100614.prn", kHeader + "1,D,-19000020,0,1,2,3,4,5,0\r\n"}},
       progress("cours_20100614.txt") + count(1),
       "",
       0},
      {"a history file without -i",
       {"indice.txt"},
       {{"indice.txt", history_index}},
       {{"indice.prn", kHeader}},
       progress("indice.txt") + count(1),
       "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint +
           "->Ligne 1 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       0},
      {"a daily file with -i",
       {"20100614.txt", "-i"},
       {{"20100614.txt", kDay2}},
       {{"20100614.prn", kHeader}},
       progress("20100614.txt"),
       "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n" +
           kHint,
       1},
      // The folder itself comes first, and ends the run.
      {"*.* matches . and .. on Windows",
       {"*.*"},
       {{"20100614.txt", kDay2}},
       {{".prn", ""}},
       progress(".") + "Erreur ouverture fichier '.'\n",
       "",
       1,
       Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

// Files that a spreadsheet saved again, and the other inputs that gave
// records whose columns, ticker or date were not the line's.
TEST(EndToEnd, SpreadsheetResaves) {
  const std::string download =
      "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
      "FR0000000001;ALPHA INDUSTRIES;40.10;40.55;39.80;40.20;1234567\r\n"
      "012005;BETA SERVICES;12.50;12.90;12.10;12.45;5000\r\n"
      "FR0000000003;DELTA ENERGIE;3571.20;3590.10;3550.00;3585.35;98000\r\n";
  // Quotes, decimal commas, thousands spaces and no-break spaces, a space
  // after a code, as a French spreadsheet saves them.
  const std::string resaved =
      "\"Code\";\"Nom\";\"Ouverture\";\"Haut\";\"Bas\";\"Cloture\";"
      "\"Volume\"\r\n"
      "\"FR0000000001\";\"ALPHA INDUSTRIES\";\"40,10\";\"40,55\";\"39,80\";"
      "\"40,20\";\"1 234 567\"\r\n"
      "\"012005\";\"BETA SERVICES\";\"12,50\";\"12,90\";\"12,10\";\"12,45\";"
      "\"5\xA0"
      "000\"\r\n"
      "\"FR0000000003 \";\"DELTA ENERGIE\";\"3\xA0"
      "571,20\";\"3 590,10\";3550,00;\"3 585,35\";98 000\r\n";
  const std::string prn =
      kHeader +
      "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
      "12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0\r\n" +
      "FR0000000003,D,100611,0,3571.20,3590.10,3550.00,3585.35,98000,0\r\n";
  const std::string title =
      "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n";
  const std::string history_prn =
      kHeader +
      "FR0003500008,D,100611,0,3571.20,3590.10,3550.00,3585.35,0,0\r\n";
  const std::string stopped =
      "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n" +
      kHint;
  const Case cases[] = {
      {"a daily file saved again gives the download's records",
       {"*.txt"},
       {{"20100611.txt", download}, {"20100611_tableur.txt", resaved}},
       {{"20100611.prn", prn}, {"20100611_tableur.prn", prn}},
       progress("20100611.txt") + progress("20100611_tableur.txt") + count(2),
       title + title,
       0},
      {"codes that named another security",
       {"20100614.txt"},
       {{"20100614.txt",
         "FR0000120271 ;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
         "FR 0000120271;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
         "\"FR0000120271\";TOTAL;40.10;40.55;39.80;40.20;1234567\n"}},
       {{"20100614.prn",
         kHeader +
             "FR0000120271,D,100614,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
             "FR0000120271,D,100614,0,40.10,40.55,39.80,40.20,1234567,0\r\n"}},
       progress("20100614.txt") + count(1),
       "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n",
       0},
      {"prices without a digit and volumes with a comma",
       {"20100614.txt"},
       {{"20100614.txt",
         "1;A;n/a;2;3;4;5\n1;A;1;-;3;4;5\n1;A;1;2;.;4;5\n1;A;1;2;3;4;1,5\n"
         "1;A;1;2;3;4;1 234 567\n"}},
       {{"20100614.prn", kHeader + "1,D,100614,0,1,2,3,4,1234567,0\r\n"}},
       progress("20100614.txt") + count(1),
       "->Ligne 0 ignoree : cours d'ouverture invalide\n"
       "->Ligne 1 ignoree : 'plus haut' invalide\n"
       "->Ligne 2 ignoree : 'plus bas' invalide\n"
       "->Ligne 3 ignoree : volume invalide\n",
       0},
      {"a quoted history file",
       {"cac.txt", "-i"},
       {{"cac.txt",
         "\"CAC 40\";\"RGA=FR0003500008\";\r\n"
         "\"11/06/2010\";\"3 571,20\";\"3 590,10\";\"3 550,00\";\"3 585,35\";"
         "\"0\"\r\n"}},
       {{"cac.prn", history_prn}},
       progress("cac.txt") + count(1),
       "",
       0},
      {"history dates as spreadsheets write them",
       {"cac.txt", "-i"},
       {{"cac.txt",
         "RGA=FR0003500008\n11/06/2010;1;2;3;4;5\n1/6/2010;1;2;3;4;5\n"
         "11.06.2010;1;2;3;4;5\n11-06-2010;1;2;3;4;5\n2010-06-11;1;2;3;4;5\n"
         "29/02/2008;1;2;3;4;5\n"}},
       {{"cac.prn", kHeader + "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                        "FR0003500008,D,100601,0,1,2,3,4,5,0\r\n" +
                        "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                        "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                        "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                        "FR0003500008,D,080229,0,1,2,3,4,5,0\r\n"}},
       progress("cac.txt") + count(1),
       "",
       0},
      {"history dates that are no dates",
       {"cac.txt", "-i"},
       {{"cac.txt",
         "RGA=FR0003500008\n11/06/10;1;2;3;4;5\n31/06/2010;1;2;3;4;5\n"
         "29/02/2010;1;2;3;4;5\n11/13/2010;1;2;3;4;5\n11/06/2100;1;2;3;4;5\n"
         "Date;1;2;3;4;5\n11/06/2010;1;2;3;4;5\n"}},
       {{"cac.prn", kHeader + "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n"}},
       progress("cac.txt") + count(1),
       "->Ligne 1 ignoree : date invalide\n->Ligne 2 ignoree : date invalide\n"
       "->Ligne 3 ignoree : date invalide\n->Ligne 4 ignoree : date invalide\n"
       "->Ligne 5 ignoree : date invalide\n->Ligne 6 ignoree : date invalide\n",
       0},
      // As a missing RGA= line: the run ends there.
      {"an empty ticker after RGA= stops the run",
       {"*.txt", "-i"},
       {{"a.txt", "\"Indice\";\"RGA=\";\n11/06/2010;1;2;3;4;5\n"},
        {"b.txt", kHistory}},
       {{"a.prn", kHeader}},
       progress("a.txt"),
       stopped,
       1},
      {"grouped options -xi",
       {"cac.txt", "-xi"},
       {{"cac.txt", kCleanHistory}},
       {{"cac.prn", kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       progress("cac.txt") + count(1),
       "",
       0},
      {"grouped options -ix",
       {"cac.txt", "-ix"},
       {{"cac.txt", kCleanHistory}},
       {{"cac.prn", kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       progress("cac.txt") + count(1),
       "",
       0},
      {"grouped options /IPX",
       {"cac.txt", "/IPX"},
       {{"cac.txt", kCleanHistory}},
       {{"cac.prn",
         "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
         "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       progress("cac.txt") + count(1),
       "",
       0},
      {"a group with another letter is read by its second character",
       {"20100614.txt", "-xz"},
       {{"20100614.txt", kDay2}},
       {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       progress("20100614.txt") + count(1),
       "",
       0},
  };
  for (const Case& c : cases) run_case(c);
}

// Little-endian UTF-16 bytes, with the FF FE mark a spreadsheet puts first.
std::string unicode_text(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(EndToEnd, LogsAndEncodingsUsersHave) {
  const std::string day_prn =
      kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n";
  const std::string history_prn =
      kHeader + "CAC\x80?,D,100611,0,1,2,3,4,5,0\r\n";
  const std::string history_err =
      "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // A C runtime that buffers a redirected standard error would put every
      // diagnostic after the count.
      {"one log for both streams keeps the program's order",
       {"*.txt"},
       {{"20100611.txt", kDay1}, {"20100614.txt", "x\n"}},
       {{"20100611.prn", kDay1Prn}, {"20100614.prn", kHeader}},
       progress("20100611.txt") + kDay1Err + progress("20100614.txt") +
           "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint +
           count(2),
       "",
       0,
       Only::Any,
       {.streams_merged = true}},
      // A spreadsheet's "Unicode text": the same records and messages as its
      // code page 1252 twin.
      {"daily Unicode text and its twin",
       {"*.txt"},
       {{"20100611a.txt",
         "Code\tNom\r\nFR0000000001\tSOCI\xC9T\xC9 \x80\t40.10\t40.55\t39.80"
         "\t40.20\t1234567\r\n"},
        {"20100611u.txt",
         unicode_text(u"Code\tNom\r\nFR0000000001\tSOCI\u00C9T\u00C9 "
                      u"\u20AC\t40.10\t40.55\t39.80\t40.20\t1234567\r\n")}},
       {{"20100611a.prn", day_prn}, {"20100611u.prn", day_prn}},
       progress("20100611a.txt") + progress("20100611u.txt") + count(2),
       "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint +
           "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       0},
      // Characters outside the code page, a lone surrogate and a pair, become
      // '?'; an odd final byte ends the input.
      {"history Unicode text",
       {"*.txt", "-i"},
       {{"cac.txt", unicode_text(u"Indice;RGA=CAC\u20AC\u4E2D\r\n"
                                 u"11/06/2010;1;2;3;4;5\r\n"
                                 u"\xD800;\U0001F600\r\n") +
                        "\x31"},
        {"cac_twin.txt",
         "Indice;RGA=CAC\x80?\r\n11/06/2010;1;2;3;4;5\r\n?;?\r\n"}},
       {{"cac.prn", history_prn}, {"cac_twin.prn", history_prn}},
       progress("cac.txt") + progress("cac_twin.txt") + count(2),
       history_err + history_err,
       0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EndToEnd, WindowsMasksAndNames) {
  const Files one_file = {{"in/20100611.txt", kDay2}};
  const std::string converted = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
  const Case cases[] = {
      // The mask must reach the program unexpanded by its runtime.
      {"a bare *.txt converts every match",
       {"*.txt"},
       {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       {{"20100611.prn", converted}, {"20100614.prn", kDay2Prn}},
       progress("20100611.txt") + progress("20100614.txt") + count(2),
       "",
       0},
      {"backslashes end the directory part",
       {"in\\*.txt"},
       one_file,
       {{"20100611.prn", converted}},
       progress("in\\20100611.txt") + count(1),
       "",
       0,
       Only::Windows},
      {"a drive and an absolute path",
       {"{work}\\in\\*.txt"},
       one_file,
       {{"20100611.prn", converted}},
       progress("{work}\\in\\20100611.txt") + count(1),
       "",
       0,
       Only::Windows},
      // Without the drive's ':' as a separator the input path would lose
      // its drive.
      {"a drive-relative mask",
       {"z:*.txt"},
       {{"20100611.txt", kDay2}},
       {{"20100611.prn", converted}},
       progress("z:20100611.txt") + count(1),
       "",
       0,
       Only::Windows},
      // The enumeration yields . first: an empty .prn, then the opening
      // error for the directory.
      {"dot entries under dir\\*",
       {"in\\*"},
       one_file,
       {{".prn", ""}},
       progress("in\\.") + "Erreur ouverture fichier 'in\\.'\n",
       "",
       1,
       Only::Windows},
      {"names match whatever their case",
       {"*.TXT"},
       {{"20100611.txt", kDay2}},
       {{"20100611.prn", converted}},
       progress("20100611.txt") + count(1),
       "",
       0,
       Only::Windows},
      // NUL, CON, PRN... are devices whatever the extension: the records
      // would vanish into one.
      {"an output name that is a device",
       {"in\\*.txt"},
       {{"in/nul.txt", kDay2}},
       {},
       progress("in\\nul.txt") + "Erreur cr\xE9"
                                 "ation fichier 'nul.prn'.\n",
       "",
       1,
       Only::Windows},
      // OLD.prn is OLD.PRN on Windows: converting would destroy the input.
      {"the output is the input under another case",
       {"*.PRN"},
       {{"OLD.PRN", kDay2}},
       {},
       progress("OLD.PRN") +
           "Fichier 'OLD.PRN' ignore : le fichier de sortie serait le "
           "fichier d'entree.\n" +
           count(0),
       "",
       1,
       Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
