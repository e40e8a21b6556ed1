// The texts the program is expected to print, and the inputs that several
// themes share.

#include <cstdlib>

#include "e2e/runner.h"

namespace e2e {

bool testing_windows() { return std::getenv("COTCONV_WINDOWS") != nullptr; }

std::string help_with(const std::string& e_acute) {
  return "\n  Usage :"
         "\n    cotconv <Masque de fichiers a traiter> [-?] [-x] [-i] [-p]"
         "\n      avec :"
         "\n      -? affiche cette aide."
         "\n      -x insere un 'X' devant le code sicovam."
         "\n      -i traite les fichiers contenant des dates de cotation."
         "\n      -p supprime la p" +
         e_acute +
         "riode de cotation ('<PER>', toujours 'D' pour Daily)."
         "\n\n  Exemples :" +
         // A POSIX shell would expand an unquoted mask.
         (testing_windows() ? "\n    cotconv *.txt"
                              "\n    cotconv c:\\cours\\*.txt"
                            : "\n    cotconv '*.txt'"
                              "\n    cotconv 'cours/*.txt'") +
         "\n\n  Les fichiers d'entree doivent etre formates de la maniere "
         "suivante :"
         "\n    code_sicovam ou ISIN   intitule   ouverture   +haut   +bas   "
         "cloture   volume"
         "\n    les informations etant separees par des tabulations ou des ';'"
         "\n\n  L'option '-i' permet de traiter les historiques d'indices, "
         "formates"
         "\n  comme suit :"
         "\n    date   ouverture   +haut   +bas   cloture   volume"
         "\n    Ces fichiers doivent contenir une premiere ligne 'RGA=[Code "
         "Sicovam "
         "ou ISIN]'"
         "\n\nToute ligne incoherente est ignoree."
         "\n";
}

// No shell expands a mask on Windows: several names are several masks.
std::string shell_hint(const std::string& command) {
  return (testing_windows() ? "  Un seul masque, suivi des options : cotconv "
                            : "  Le shell a developpe le masque ? Placez-le "
                              "entre apostrophes : cotconv ") +
         command + "\n";
}

// The command as it should have been typed; the command prompt would keep
// apostrophes as part of the mask.
std::string mask_first(const std::string& mask, const std::string& options) {
  return "  Le masque vient en premier, les options ensuite : cotconv " +
         (testing_windows() ? mask : "'" + mask + "'") + options + "\n";
}

std::string quoted(const std::string& text) {
  return testing_windows() ? text : "'" + text + "'";
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::string progress(const std::string& path) {
  return "Traitement fichier '" + path + "' en cours\n";
}

std::string count(int files) {
  return "\n" + std::to_string(files) + " fichiers traites.";
}

std::string creation_error(const std::string& cause) {
  return progress("20100614.txt") +
         "Erreur cr\xE9"
         "ation fichier '20100614.prn'.\n  Cause : " +
         cause + ".\n";
}

std::string written_before(const std::string& input,
                           const std::string& output) {
  return "Fichier '" + input + "' ignore : le fichier de sortie '" + output +
         "' a deja ete ecrit pour un autre fichier.\n";
}

// Two daily files, the first with an older output that a failure must leave
// as it was.

// The fault library makes the calls numbered `at` (from 1) among `calls`

std::string history_hint(const std::string& command) {
  return "  Ce fichier semble etre un historique : relancez pour lui seul avec "
         "l'option -i : cotconv " +
         command + "\n";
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

}  // namespace e2e
