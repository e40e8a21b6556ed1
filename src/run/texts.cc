/*
 * Builds the French messages that the rest of the program prints; nothing is printed here. Fixed
 * texts come back as views of string literals, which stay valid for the whole run, while texts
 * that take a path, a number or an accented letter come back as strings the caller owns. The few
 * accented letters are stored as single bytes, and own_text turns them into UTF-8 when
 * own_letters_in_utf8 says so. File errors are composed by the caller: the two halves of a
 * FileErrorText around the name, then a cause wrapped by cause_line.
 */
#include "run/texts.h"

#include "platform/platform.h"
#include "run/console.h"

namespace cotconv {

#ifndef COTCONV_VERSION
#error "COTCONV_VERSION must name the project's version"
#endif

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

// The banner is the program's fixed text, its version line with the date of
// that version's release, and stays written out whole; the build stops when
// the project's version moves without it.
static_assert(kBanner.find(" Version " COTCONV_VERSION " - ") !=
                  std::string_view::npos,
              "the banner's version line must name the project's version");

// The escape \xE9 can be followed directly by the r of "riode", since r is not a hexadecimal
// digit; a letter from a to f there would be taken into the escape.
constexpr std::string_view kHelpUsage =
    "\n  Usage :"
    "\n    cotconv <Masque de fichiers a traiter> [-?] [-x] [-i] [-p]"
    "\n      avec :"
    "\n      -? affiche cette aide."
    "\n      -x insere un 'X' devant le code sicovam."
    "\n      -i traite les fichiers contenant des dates de cotation."
    "\n      -p supprime la p\xE9riode de cotation ('<PER>', toujours 'D' pour "
    "Daily)."
    "\n\n  Exemples :";

// A POSIX shell would expand an unquoted mask before the program sees it.
#ifdef _WIN32
constexpr std::string_view kHelpExamples =
    "\n    cotconv *.txt"
    "\n    cotconv c:\\cours\\*.txt";
#else
constexpr std::string_view kHelpExamples =
    "\n    cotconv '*.txt'"
    "\n    cotconv 'cours/*.txt'";
#endif

constexpr std::string_view kHelpLayouts =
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

std::string help_text() {
  // Only this part holds a byte above 0x7F, so only it goes through own_text. The two parts
  // appended below are plain ASCII; an accented letter added to them would reach the console
  // unconverted.
  std::string help = own_text(kHelpUsage, own_letters_in_utf8());
  help += kHelpExamples;
  help += kHelpLayouts;
  return help;
}

std::string creation_error_text() {
  // The literal is cut after \xE9 because the next letter, a, is a hexadecimal digit: written in
  // one piece, the escape would swallow it and no longer fit in a char.
  return own_text(
      "Erreur cr\xE9"
      "ation fichier '",
      own_letters_in_utf8());
}

// COTCONV_VERSION must be a string literal, as it is joined to its neighbours at compile time; the
// view therefore needs no storage of its own.
std::string_view version_text() { return "cotconv " COTCONV_VERSION "\n"; }

std::string own_text(std::string_view text, bool utf8) {
  if (!utf8) return std::string(text);
  std::string converted;
  // Each converted letter takes one byte more than before. Eight spare bytes avoid a reallocation
  // for texts with up to eight such letters; beyond that the string simply grows.
  converted.reserve(text.size() + 8);
  for (const char c : text) {
    // Where plain char is signed, 0xE9 is negative and would pass the test below as ASCII, so the
    // comparison is made on the unsigned value.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      converted += c;
    } else {
      // Two bytes are enough for any value from 0x80 to 0xFF: the top two bits go into the first,
      // the low six into the second. For 0xE9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is
      // 0x29, giving 0xA9.
      converted += static_cast<char>(0xC0 | byte >> 6);
      converted += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return converted;
}

// The name goes between the two halves, so the first ends with an opening apostrophe and the
// second starts with the closing one. The second half is a view and must keep pointing at a
// literal.
FileErrorText creation_error() { return {creation_error_text(), "'.\n"}; }

FileErrorText opening_error() { return {"Erreur ouverture fichier '", "'\n"}; }

FileErrorText read_error() { return {"Erreur lecture fichier '", "'.\n"}; }

FileErrorText write_error() { return {"Erreur ecriture fichier '", "'.\n"}; }

// Like the other causes, this has neither indent nor final full stop: cause_line adds both.
std::string_view directory_name_cause() {
  return "un dossier porte ce nom : renommez-le ou changez de dossier";
}

std::string_view device_name_cause() {
  return "nom reserve par Windows a un peripherique (NUL, CON, PRN, AUX, "
         "COM1, LPT1...) : renommez le fichier d'entree";
}

std::string system_error_cause(int error) {
  // The platform layer sorts the raw code into a kind, so errno and Windows values share these
  // texts.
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
    case SystemErrorKind::InputOutput:
      return "erreur d'entree-sortie : disque ou support defectueux ou "
             "retire";
    case SystemErrorKind::OtherDevice:
      return "fichier sur un autre disque que son dossier : changez de "
             "dossier";
    case SystemErrorKind::TooManyOpen:
      return "trop de fichiers ouverts : fermez des programmes, puis "
             "relancez";
    case SystemErrorKind::NameTooLong:
      return "nom ou chemin trop long : raccourcissez-le ou changez de "
             "dossier";
    case SystemErrorKind::LinkLoop:
      return "liens symboliques en boucle : verifiez le chemin";
    case SystemErrorKind::QuotaExceeded:
      return "quota de disque depasse : liberez de la place";
    case SystemErrorKind::Busy:
      return "fichier ou dossier occupe par le systeme : relancez plus tard";
    case SystemErrorKind::InvalidName:
      return "nom invalide (caractere interdit, ou fichier pris pour un "
             "dossier) : verifiez le chemin";
    // Listed instead of a default label, so that a compiler warning about unhandled enumerators
    // can point out a kind added later. It leaves the switch for the numbered text below, for
    // example "erreur systeme 1234" for code 1234.
    case SystemErrorKind::Other:
      break;
  }
  return "erreur systeme " + std::to_string(error);
}

std::string unknown_option_text(std::string_view option) {
  // Before C++26 a std::string cannot be joined to a string_view with +, hence the explicit copies
  // here and in the functions below.
  return "Option '" + std::string(option) + "' inconnue!\n";
}

std::string progress_text(std::string_view input_path) {
  return "Traitement fichier '" + std::string(input_path) + "' en cours\n";
}

std::string skip_text(std::string_view input_path, Skip why) {
  // In the order of Skip.
  constexpr std::string_view kReasons[] = {
      "' ignore : c'est un dossier.\n",
      "' ignore : son nom ne commence pas par une date AAAAMMJJ.\n",
      "' ignore : le fichier de sortie serait le fichier d'entree.\n",
      "' non converti : aucune ligne valide.\n",
      // The file this run's messages go to.
      "' ignore : c'est le journal de cette conversion.\n",
  };
  // The enumerator's value is the index: OwnLog is 4 and picks the fifth text. A new Skip value
  // needs its text at the same position, or this reads past the table. Each text begins with the
  // apostrophe that closes the path.
  return "Fichier '" + std::string(input_path) +
         std::string(kReasons[static_cast<std::size_t>(why)]);
}

std::string output_written_text(std::string_view input_path,
                                std::string_view output_name) {
  return "Fichier '" + std::string(input_path) +
         "' ignore : le fichier de sortie '" + std::string(output_name) +
         "' a deja ete ecrit pour un autre fichier.\n";
}

// Supplies the indent, the full stop and the line feed, so a cause passed in must carry none of
// them.
std::string cause_line(std::string_view cause) {
  return "  Cause : " + std::string(cause) + ".\n";
}

std::string leftover_text(std::string_view temporary) {
  return "  Le fichier incomplet '" + std::string(temporary) +
         "' n'a pas pu etre supprime : supprimez-le.\n";
}

// The leading line feed sets the count apart from the messages before it. The wording stays plural
// for every number: 1 gives "1 fichiers traites."
std::string count_text(std::int64_t converted) {
  return "\n" + std::to_string(converted) + " fichiers traites.";
}

std::string_view no_match_text() {
  return "Il n'y a aucun fichier a traiter!!!\n";
}

// The texts differ in their start too: the one about standard error goes to standard output, where
// it must first end the count's line.
std::string_view lost_messages_text(bool output_lost) {
  // Standard output's last line, the count, ends without a line feed.
  return output_lost
             ? "La sortie standard n'a pas pu etre ecrite (disque plein ou "
               "sortie fermee ?) : des messages manquent.\n"
             : "\nLa sortie d'erreur n'a pas pu etre ecrite (disque plein ou "
               "sortie fermee ?) : des messages manquent.\n";
}

std::string_view daily_hint() {
  return "  Ce fichier semble etre un fichier du jour : relancez sans l'option "
         "-i.\n";
}

std::string unreadable_folder_text(std::string_view folder) {
  return "  Le dossier '" + std::string(folder) +
         "' est introuvable ou illisible.\n";
}

std::string no_name_text(std::string_view pattern, std::string_view folder) {
  return "  Aucun nom ne correspond a '" + std::string(pattern) +
         "' dans le dossier '" + std::string(folder) + "'.\n";
}

std::string tilde_hint(std::string_view rest) {
  return "  Le ~ n'est pas developpe entre apostrophes : ecrivez ~/'" +
         std::string(rest) + "'.\n";
}

std::string case_hint(std::string_view pattern, std::string_view name) {
  return "  Les majuscules comptent : '" + std::string(pattern) +
         "' correspond a '" + std::string(name) + "'.\n";
}

// ---- The window that Windows opened ----------------------------------------

std::string_view drop_note_text() {
  return "\nChaque fichier .prn est a cote du fichier depose.\n";
}

std::string_view double_click_text() {
  return "\ncotconv s'utilise dans une invite de commandes (cmd), ou en "
         "deposant des fichiers sur cotconv.exe : voir LISEZMOI.txt.\n";
}

std::string outputs_folder_text(std::string_view folder) {
  return "\nLes fichiers .prn sont dans le dossier '" + std::string(folder) +
         "'.\n";
}

// The inputs named for what they are at their first bytes.
std::string not_quotes_text(std::string_view input_path, FileKind kind) {
  // In the order of FileKind, after QuoteText.
  constexpr std::string_view kReasons[] = {
      "' ignore : ce n'est pas un fichier texte (classeur ou document ?) : "
      "enregistrez-le au format CSV.\n",
      "' ignore : c'est une page web, pas le fichier de cours : telechargez "
      "le fichier texte.\n",
      "' ignore : sa premiere ligne porte 'RGA=', c'est un historique.\n",
  };
  // QuoteText has no text, so the table is shifted by one: kind 1 reads entry 0. A kind of 0 would
  // wrap to the largest size_t and index far outside the table, which is why callers must rule
  // QuoteText out first.
  return "Fichier '" + std::string(input_path) +
         std::string(kReasons[static_cast<std::size_t>(kind) - 1]);
}

// ---- A memory shortage -----------------------------------------------------

std::string_view memory_shortage_cause() { return "memoire insuffisante"; }

// A complete line with its own full stop and line feed, unlike memory_shortage_cause, which is
// worded to go through cause_line.
std::string_view memory_shortage_text() {
  return "Memoire insuffisante : le traitement s'arrete.\n";
}

}  // namespace cotconv
