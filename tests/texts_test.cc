/*
 * Checks the program's texts for the user by comparing whole strings: the conversion of its
 * messages to UTF-8, the French cause of a system error and the version line. The first two run
 * tables of cases, each traced by its input so that a failure shows which row broke. The error
 * table depends on the platform, as the codes do.
 */
#include "run/texts.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

using namespace cotconv;

namespace {

TEST(OwnText, AccentedLettersInUtf8OnlyWhenAsked) {
  struct Case {
    std::string text;
    bool utf8;
    std::string expected;
  };
  // The literals are split after \xE9 because a hex escape takes every hex digit that follows, and
  // the "a" of "ation" is one. In UTF-8 a byte from 0x80 up becomes two: 0xE9 gives 0xC3 0xA9, and
  // 0xA0 gives 0xC2 0xA0. ASCII and empty texts come back unchanged.
  const Case cases[] = {
      {"Erreur cr\xE9"
       "ation",
       false,
       "Erreur cr\xE9"
       "ation"},
      {"Erreur cr\xE9"
       "ation",
       true,
       "Erreur cr\xC3\xA9"
       "ation"},
      {"p\xE9riode \xE0 \xC9t\xE9", true,
       "p\xC3\xA9riode \xC3\xA0 \xC3\x89t\xC3\xA9"},
      {"\xFF\xA0", true, "\xC3\xBF\xC2\xA0"},
      {"plain ASCII\n", true, "plain ASCII\n"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(own_text(c.text, c.utf8), c.expected);
  }
}

// The codes users meet each have a cause in French; a number is the last
// resort.
TEST(SystemErrorCause, InFrenchForTheCodesUsersMeet) {
  struct Case {
    // A Windows error code or an errno value, by platform.
    int error;
    std::string cause;
  };
  // The last row of each branch has no cause of its own and expects the number:
  // ERROR_INVALID_FUNCTION is 1, while EDOM's value is taken from the platform.
  const Case cases[] = {
#ifdef _WIN32
      {ERROR_NOT_READY,
       "erreur d'entree-sortie : disque ou support defectueux ou retire"},
      {ERROR_WRITE_PROTECT, "disque en lecture seule"},
      {ERROR_PATH_NOT_FOUND, "fichier ou dossier introuvable"},
      {ERROR_FILENAME_EXCED_RANGE,
       "nom ou chemin trop long : raccourcissez-le ou changez de dossier"},
      {ERROR_SHARING_VIOLATION,
       "fichier ouvert dans un autre programme : fermez-le, puis relancez"},
      {ERROR_LOCK_VIOLATION,
       "fichier ouvert dans un autre programme : fermez-le, puis relancez"},
      {ERROR_INVALID_NAME,
       "nom invalide (caractere interdit, ou fichier pris pour un dossier) : "
       "verifiez le chemin"},
      {ERROR_INVALID_FUNCTION, "erreur systeme 1"},
#else
      {EIO, "erreur d'entree-sortie : disque ou support defectueux ou retire"},
      {EROFS, "disque en lecture seule"},
      {EXDEV,
       "fichier sur un autre disque que son dossier : changez de dossier"},
      {EMFILE,
       "trop de fichiers ouverts : fermez des programmes, puis relancez"},
      {ENFILE,
       "trop de fichiers ouverts : fermez des programmes, puis relancez"},
      {ENAMETOOLONG,
       "nom ou chemin trop long : raccourcissez-le ou changez de dossier"},
      {ELOOP, "liens symboliques en boucle : verifiez le chemin"},
      {EDQUOT, "quota de disque depasse : liberez de la place"},
      {EBUSY, "fichier ou dossier occupe par le systeme : relancez plus tard"},
      {ETXTBSY,
       "fichier ouvert dans un autre programme : fermez-le, puis relancez"},
      {EDOM, "erreur systeme " + std::to_string(EDOM)},
#endif
  };
  for (const Case& c : cases) {
    // Traced by code, since several codes share one cause.
    SCOPED_TRACE(c.error);
    EXPECT_EQ(system_error_cause(c.error), c.cause);
  }
}

TEST(VersionText, TheProjectsVersion) {
  // COTCONV_VERSION must be a string literal, as it is joined to its neighbours at compile time.
  EXPECT_EQ(version_text(), "cotconv " COTCONV_VERSION "\n");
}

}  // namespace
