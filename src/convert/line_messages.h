#ifndef COTCONV_CONVERT_LINE_MESSAGES_H
#define COTCONV_CONVERT_LINE_MESSAGES_H

// The texts of the messages for rejected lines, on standard error: every
// one the conversion writes, in one place.

#include <array>
#include <string_view>

namespace cotconv {

// A POSIX shell takes '?' as a wildcard, and its command is in lower case.
#ifdef _WIN32
inline constexpr std::string_view kLineHint =
    "  lancez 'COTCONV ?' pour obtenir de l'aide.\n";
#else
inline constexpr std::string_view kLineHint =
    "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
#endif
inline constexpr std::string_view kMissingRga =
    "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n";
inline constexpr std::string_view kCutRga =
    "->Ligne 0 : le code qui suit 'RGA=' est coupe (ligne trop longue ou "
    "caractere nul).\n";
inline constexpr std::string_view kBadFormat =
    "la ligne n'est pas au bon format.\n";
inline constexpr std::string_view kLongLine =
    "la ligne est trop longue (498 caracteres au plus).\n";
inline constexpr std::string_view kNulByte =
    "la ligne contient un caractere nul.\n";
inline constexpr std::string_view kBadCode = "code sicovam ou ISIN invalide\n";
inline constexpr std::string_view kBadDate = "date invalide\n";
inline constexpr std::string_view kBadVolume = "volume invalide\n";
inline constexpr std::array<std::string_view, 4> kBadPrice = {
    "cours d'ouverture invalide\n",
    "'plus haut' invalide\n",
    "'plus bas' invalide\n",
    "cours de cloture invalide\n",
};

// A rejected line's message: the start, its index, the middle, the reason.
inline constexpr std::string_view kRejectedLineStart = "->Ligne ";
inline constexpr std::string_view kRejectedLineMiddle = " ignoree : ";

}  // namespace cotconv

#endif
