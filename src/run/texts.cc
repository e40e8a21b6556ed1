#include "run/texts.h"

#include "platform/platform.h"

namespace {

// The address line keeps the banner 69 characters wide; the address itself
// must stay within 48 characters.
constexpr std::string_view kBanner =
    "*********************************************************************\n"
    "* Utilitaire de conversion de fichiers de cours .txt au format .PRN *\n"
    "*            Traite les fichiers recuperes sur :                    *\n"
    "*                   http://cours.example.org/                       *\n"
    "*                  Version 1.7 - 11.06.2010                         *\n"
    "*********************************************************************\n";

constexpr std::string_view kHelp =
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

}  // namespace

std::string_view banner_text() { return kBanner; }

std::string_view help_text() { return kHelp; }

std::string_view shell_hint() {
  return "  Le shell a developpe le masque ? Placez-le entre apostrophes : "
         "cotconv '*.txt'\n";
}

std::string_view mask_first_hint() {
#ifdef _WIN32
  // The command prompt takes apostrophes as part of the mask.
  return "  Le masque vient en premier, les options ensuite : cotconv *.txt "
         "-i\n";
#else
  return "  Le masque vient en premier, les options ensuite : cotconv "
         "'*.txt' -i\n";
#endif
}

FileErrorText creation_error() {
  return {
      "Erreur cr\xE9"
      "ation fichier '",
      "'.\n"};
}

FileErrorText opening_error() { return {"Erreur ouverture fichier '", "'\n"}; }

FileErrorText read_error() { return {"Erreur lecture fichier '", "'.\n"}; }

FileErrorText write_error() { return {"Erreur ecriture fichier '", "'.\n"}; }

std::string_view directory_name_cause() {
  return "un dossier porte ce nom : renommez-le ou changez de dossier";
}

std::string_view device_name_cause() {
  return "nom reserve par Windows a un peripherique (NUL, CON, PRN, AUX, "
         "COM1, LPT1...) : renommez le fichier d'entree";
}

std::string system_error_cause(int error) {
  switch (classify_system_error(error)) {
    case SystemErrorKind::AccessDenied:
      return "acces refuse (droits insuffisants ou fichier en lecture seule)";
    case SystemErrorKind::NotFound:
      return "fichier ou dossier introuvable";
    case SystemErrorKind::DiskFull:
      return "disque plein";
    case SystemErrorKind::ReadOnlyMedium:
      return "disque en lecture seule";
    case SystemErrorKind::InUse:
      return "fichier ouvert dans un autre programme : fermez-le, puis "
             "relancez";
    case SystemErrorKind::TooLarge:
      return "fichier trop grand";
    case SystemErrorKind::Other:
      break;
  }
  return "erreur systeme " + std::to_string(error);
}
