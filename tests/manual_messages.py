#!/usr/bin/env python3
"""Every message that cotconv prints is explained in each of its manuals.

    tests/manual_messages.py SOURCE_DIR [--page PAGE] [--html HTML]
                             [--lisezmoi LISEZMOI] [--lisezmoi-encoding ENC]

MESSAGES below lists the program's messages, "%s" and "%d" standing for
what changes from one run to the next, each with the platforms that print
it. Two checks tie the list to the program:
  - every text of the program's own that a message is made of (the string
    literals of the sources that print messages, banner and help aside)
    lies within a message of the list, so that a new message cannot be
    left out of the manuals;
  - every message of the list is made of those texts, so that the list
    holds no message the program no longer prints.
Then each manual given must hold each message of its platform: its texts
in their order, whatever stands for "%s" (the manuals write '...' or a
name), line breaks and spaces aside.

PAGE is the manual page for POSIX systems (roff, rendered with groff);
HTML is the Windows manual; LISEZMOI is the Windows text file (UTF-8 as in
the sources, or ENC, cp1252 for the one the zip holds).
"""

import argparse
import html
import html.parser
import re
import subprocess
import sys
from pathlib import Path

POSIX, WINDOWS = "posix", "windows"
BOTH = (POSIX, WINDOWS)

# The message, and where it is printed.
MESSAGES = [
    ("Traitement fichier '%s' en cours", BOTH),
    ("%d fichiers traites.", BOTH),
    ("Il n'y a aucun fichier a traiter!!!", BOTH),
    ("  Aucun nom ne correspond a '%s' dans le dossier '%s'.", BOTH),
    ("  Le dossier '%s' est introuvable ou illisible.", BOTH),
    ("  Le ~ n'est pas developpe entre apostrophes : ecrivez ~/'%s'.",
     (POSIX,)),
    ("  Les majuscules comptent : '%s' correspond a '%s'.", (POSIX,)),
    ("Option '%s' inconnue!", BOTH),
    ("  Le shell a developpe le masque ? Placez-le entre apostrophes : "
     "cotconv %s", (POSIX,)),
    ("  Un seul masque, suivi des options : cotconv %s", (WINDOWS,)),
    ("  Le masque vient en premier, les options ensuite : cotconv %s", BOTH),
    # The hints that give the command to type, built from what was typed.
    ("  Un chemin qui contient une espace se met entre apostrophes : "
     "cotconv %s", (POSIX,)),
    ("  Un chemin qui contient une espace se met entre guillemets : "
     "cotconv %s", (WINDOWS,)),
    ("  Sous Windows, le masque s'ecrit sans apostrophes : cotconv %s",
     (WINDOWS,)),
    ("  Donnez un masque de fichiers, pas un dossier : cotconv %s", BOTH),
    ("  Un fichier du jour dans le dossier des historiques arrete la "
     "conversion : deplacez-le, ou donnez un masque qui ne le prend pas.",
     BOTH),
    ("cotconv %s", BOTH),  # --version
    ("Erreur cr\u00e9ation fichier '%s'.", BOTH),
    ("Erreur ouverture fichier '%s'", BOTH),
    ("Erreur lecture fichier '%s'.", BOTH),
    ("Erreur ecriture fichier '%s'.", BOTH),
    ("  Cause : %s.", BOTH),
    ("acces refuse (droits insuffisants ou fichier en lecture seule)", BOTH),
    ("fichier ou dossier introuvable", BOTH),
    ("disque plein", BOTH),
    ("disque en lecture seule", BOTH),
    ("fichier ouvert dans un autre programme : fermez-le, puis relancez",
     BOTH),
    ("fichier trop grand", (POSIX,)),
    ("erreur d'entree-sortie : disque ou support defectueux ou retire", BOTH),
    ("fichier sur un autre disque que son dossier : changez de dossier",
     BOTH),
    ("trop de fichiers ouverts : fermez des programmes, puis relancez", BOTH),
    ("nom ou chemin trop long : raccourcissez-le ou changez de dossier",
     BOTH),
    ("liens symboliques en boucle : verifiez le chemin", BOTH),
    ("quota de disque depasse : liberez de la place", (POSIX,)),
    ("fichier ou dossier occupe par le systeme : relancez plus tard", BOTH),
    ("nom invalide (caractere interdit, ou fichier pris pour un dossier) : "
     "verifiez le chemin", (WINDOWS,)),
    ("erreur systeme %d", BOTH),
    ("un dossier porte ce nom : renommez-le ou changez de dossier", BOTH),
    ("nom reserve par Windows a un peripherique (NUL, CON, PRN, AUX, COM1, "
     "LPT1...) : renommez le fichier d'entree", (WINDOWS,)),
    ("  Le fichier incomplet '%s' n'a pas pu etre supprime : supprimez-le.",
     BOTH),
    ("Fichier '%s' ignore : c'est un dossier.", BOTH),
    ("Fichier '%s' ignore : son nom ne commence pas par une date AAAAMMJJ.",
     BOTH),
    ("  Ce fichier semble etre un historique : relancez pour lui seul avec "
     "l'option -i : cotconv %s -i", BOTH),
    ("Fichier '%s' non converti : aucune ligne valide.", BOTH),
    ("Fichier '%s' ignore : le fichier de sortie serait le fichier d'entree.",
     BOTH),
    ("Fichier '%s' ignore : le fichier de sortie '%s' a deja ete ecrit pour "
     "un autre fichier.", BOTH),
    ("->Ligne %d ignoree : la ligne n'est pas au bon format.", BOTH),
    ("->Ligne %d ignoree : la ligne est trop longue (498 caracteres au plus).",
     BOTH),
    ("->Ligne %d ignoree : la ligne contient un caractere nul.", BOTH),
    ("->Ligne 0 : le code qui suit 'RGA=' est coupe (ligne trop longue ou "
     "caractere nul).", BOTH),
    ("La sortie standard n'a pas pu etre ecrite (disque plein ou sortie "
     "fermee ?) : des messages manquent.", BOTH),
    ("La sortie d'erreur n'a pas pu etre ecrite (disque plein ou sortie "
     "fermee ?) : des messages manquent.", BOTH),
    ("  lancez 'cotconv -h' pour obtenir de l'aide.", (POSIX,)),
    ("  lancez 'COTCONV ?' pour obtenir de l'aide.", (WINDOWS,)),
    ("->Ligne %d ignoree : code sicovam ou ISIN invalide", BOTH),
    ("->Ligne %d ignoree : date invalide", BOTH),
    ("->Ligne %d ignoree : cours d'ouverture invalide", BOTH),
    ("->Ligne %d ignoree : 'plus haut' invalide", BOTH),
    ("->Ligne %d ignoree : 'plus bas' invalide", BOTH),
    ("->Ligne %d ignoree : cours de cloture invalide", BOTH),
    ("->Ligne %d ignoree : volume invalide", BOTH),
    ("->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').", BOTH),
    ("  Ce fichier semble etre un fichier du jour : relancez sans l'option "
     "-i.", BOTH),
    ("Appuyez sur Entree pour fermer cette fenetre.", (WINDOWS,)),
    # The last lines of a window that Windows opened.
    ("Chaque fichier .prn est a cote du fichier depose.", (WINDOWS,)),
    ("cotconv s'utilise dans une invite de commandes (cmd), ou en deposant "
     "des fichiers sur cotconv.exe : voir LISEZMOI.txt.", (WINDOWS,)),
    ("Les fichiers .prn sont dans le dossier '%s'.", (WINDOWS,)),
    # The inputs named for what they are at their first bytes.
    ("Fichier '%s' ignore : ce n'est pas un fichier texte (classeur ou "
     "document ?) : enregistrez-le au format CSV.", BOTH),
    ("Fichier '%s' ignore : c'est une page web, pas le fichier de cours : "
     "telechargez le fichier texte.", BOTH),
    ("Fichier '%s' ignore : sa premiere ligne porte 'RGA=', c'est un "
     "historique.", BOTH),
    # A run's own log, and a memory shortage.
    ("Fichier '%s' ignore : c'est le journal de cette conversion.", BOTH),
    ("memoire insuffisante", BOTH),
    ("Memoire insuffisante : le traitement s'arrete.", BOTH),
]

# The sources whose texts are messages; the constants that hold the banner
# and the help, which the manuals show as a whole, not message by message,
# and the build's own checks, which no user reads.
SOURCES = ["src/run/texts.cc", "src/run/hints.cc", "src/run/batch.cc",
           "src/run/cotconv.cc",
           "src/run/console.cc", "src/convert/quote_file.cc",
           "src/convert/line_messages.h"]
NOT_MESSAGES = re.compile(r"\bk(Banner|Help\w*)\s*=|\bstatic_assert\b")

PLACEHOLDER = re.compile(r"%[sd]")


def fail(problems):
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1)


def decode_literal(body):
    """The text of a C++ string literal's body, its bytes read as cp1252."""
    out = bytearray()
    i = 0
    escapes = {"n": 10, "t": 9, "r": 13, "\\": 92, "'": 39, '"': 34,
               "0": 0, "?": 63}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        nxt = body[i + 1]
        if nxt == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(int(digits, 16))
            i += 2 + len(digits)
        else:
            out.append(escapes[nxt])
            i += 2
    return out.decode("cp1252")


def statements(source):
    """The source cut into statements, each a list of its literals' texts,
    adjacent literals joined as the compiler joins them; comments, character
    literals and preprocessor lines are left out."""
    token = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'
                       r"'(?:\\.|[^'\\\n])+'|^[ \t]*#[^\n]*|;|[^\s\"';/#]+|\S",
                       re.S | re.M)
    found = []
    literals, text, previous_literal = [], [], False
    for match in token.finditer(source):
        piece = match.group(0)
        if piece.startswith(("//", "/*")) or piece.lstrip().startswith("#"):
            continue
        if piece.startswith('"'):
            value = decode_literal(piece[1:-1])
            if previous_literal:
                literals[-1] += value
            else:
                literals.append(value)
            previous_literal = True
            text.append('""')
            continue
        previous_literal = False
        text.append(piece)
        if piece == ";":
            found.append((" ".join(text), literals))
            literals, text = [], []
    found.append((" ".join(text), literals))
    return found


def program_texts(source_dir):
    """The literals of the program's messages, as written in the sources."""
    texts = []
    for name in SOURCES:
        source = (source_dir / name).read_text(encoding="utf-8")
        for statement, literals in statements(source):
            if NOT_MESSAGES.search(statement):
                continue
            texts += literals
    return texts


def is_message_text(text):
    """A literal that a user reads: words, not a separator or a name."""
    return re.search(r"[A-Za-z\u00e9]{2,}.*\s|\s.*[A-Za-z\u00e9]{2,}",
                     text.strip()) is not None


def check_against_program(source_dir):
    texts = program_texts(source_dir)
    problems = []
    for text in filter(is_message_text, texts):
        core = text.strip().strip("'").strip()
        if not any(core in message for message, _ in MESSAGES):
            problems.append(f"the program prints {text!r}, which no message "
                            "of tests/manual_messages.py holds: add it, and "
                            "explain it in the manuals")
    pieces = sorted({t.strip("\n") for t in texts if t.strip("\n")},
                    key=len, reverse=True)
    for message, _ in MESSAGES:
        for fragment in PLACEHOLDER.split(message):
            rest = fragment
            while rest:
                piece = next((p for p in pieces if rest.startswith(p)), None)
                if piece is None:
                    problems.append(f"{message!r}: the program prints no "
                                    f"{rest!r}")
                    break
                rest = rest[len(piece):]
    if problems:
        fail(problems)


def normalise(text):
    text = text.replace("\u00a0", " ").replace("\u2019", "'")
    text = text.replace("\u2010", "-").replace("\u2212", "-")
    return re.sub(r"\s+", " ", text)


def message_pattern(message):
    fragments = [normalise(f).strip() for f in PLACEHOLDER.split(message)]
    return re.compile(r".{1,200}?".join(re.escape(f) for f in fragments))


def check_manual(name, text, platform):
    text = normalise(text)
    missing = [message for message, platforms in MESSAGES
               if platform in platforms
               and not message_pattern(message).search(text)]
    for message in missing:
        print(f"{name}: no {message.strip()!r}", file=sys.stderr)
    return not missing


class PageText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def html_text(path):
    parser = PageText()
    parser.feed(path.read_text(encoding="utf-8"))
    return " ".join(parser.parts)


def page_text(path):
    rendered = subprocess.run(
        ["groff", "-man", "-T", "utf8", "-P", "-cbou", "-rLL=2000n",
         "-rHY=0", str(path)],
        check=True, capture_output=True, text=True, encoding="utf-8")
    return rendered.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source_dir", type=Path)
    parser.add_argument("--page", type=Path)
    parser.add_argument("--html", type=Path)
    parser.add_argument("--lisezmoi", type=Path)
    parser.add_argument("--lisezmoi-encoding", default="utf-8")
    args = parser.parse_args()
    check_against_program(args.source_dir)
    manuals = []
    if args.page:
        manuals.append((str(args.page), page_text(args.page), POSIX))
    if args.html:
        manuals.append((str(args.html), html_text(args.html), WINDOWS))
    if args.lisezmoi:
        manuals.append((str(args.lisezmoi),
                        args.lisezmoi.read_bytes().decode(
                            args.lisezmoi_encoding), WINDOWS))
    if not manuals:
        fail(["no manual to check"])
    results = [check_manual(*manual) for manual in manuals]
    if not all(results):
        sys.exit(1)
    count = sum(1 for _ in MESSAGES)
    print(f"{count} messages checked against the program and "
          f"{len(manuals)} manuals")


if __name__ == "__main__":
    main()
