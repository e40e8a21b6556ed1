// The texts the program is expected to print, and the inputs that several
// themes share.

#include <cstdlib>

#include "e2e/runner.h"

namespace e2e {

const std::string kBanner =
    "*********************************************************************\n"
    "* Utilitaire de conversion de fichiers de cours .txt au format .PRN *\n"
    "*            Traite les fichiers recuperes sur :                    *\n"
    "*                   http://cours.example.org/                       *\n"
    "*                  Version 1.7 - 11.06.2010                         *\n"
    "*********************************************************************\n";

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

const std::string kHelp = help_with("\xE9");

const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
// '?' is a wildcard to a POSIX shell.
const std::string kHint =
    testing_windows() ? "  lancez 'COTCONV ?' pour obtenir de l'aide.\n"
                      : "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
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

const std::string kMaskFirstHint = mask_first("*.txt", " -i");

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

// Two daily files, the first with an older output that a failure must leave
// as it was.
const Files kOlderOutput = {{"20100614.txt", kDay2},
                            {"20100614.prn", "older output"},
                            {"20100615.txt", kDay2}};

// The fault library makes the calls numbered `at` (from 1) among `calls`

const std::string kNoDate = "son nom ne commence pas par une date AAAAMMJJ.\n";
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
