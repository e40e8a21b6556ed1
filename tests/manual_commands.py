#!/usr/bin/env python3
"""Every command of the Windows manuals works as written in cmd, under Wine.

    tests/manual_commands.py WINE COTCONV_EXE SOURCE_DIR LISEZMOI HTML

Takes each command that LISEZMOI.txt (code page 1252, CR LF) and
cotconv.html show, in their order, and runs it through `wine cmd /c` as a
user who follows the manual from the top would have typed it: after the
`cd /d` and `set` commands that came before it in the same manual, in a
fresh command prompt whose current folder is the user's profile. Before
each manual, drive c: of the Wine prefix (WINEPREFIX) holds what the
manuals take for granted: the unzipped folder c:\\cotconv (cotconv.exe and
the examples), the daily files in c:\\cours and c:\\mes cours, the history
in c:\\historiques. Each command must end with status 0; a conversion must
say that it converted files, and leave as many fresh .prn files in its
current folder.

A command is a line of a <pre> block of the HTML, or a line of LISEZMOI
indented by four spaces or more, that begins with one of COMMANDS.
"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

COMMANDS = {"cotconv", r"c:\cotconv\cotconv.exe", "cd", "set", "md",
            "type", "dir", "del", "attrib"}
STATE = {"cd", "set"}  # what later commands of the same prompt inherit
FOLDERS = ["cotconv", "cours", "mes cours", "historiques"]


def fail(message):
    print(f"manual commands: {message}", file=sys.stderr)
    sys.exit(1)


def is_command(line):
    words = line.split()
    return bool(words) and words[0].lower() in COMMANDS


def lisezmoi_commands(path):
    data = path.read_bytes()
    lines = data.split(b"\r\n")
    if lines[-1] != b"" or any(b"\n" in line for line in lines):
        fail(f"{path}: not every line ends with CR LF")
    text = [line.decode("cp1252") for line in lines[:-1]]
    return [line.strip() for line in text
            if re.match(r" {4,}\S", line) and is_command(line)]


class PreBlocks(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.blocks = []

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.depth += 1
            self.blocks.append("")

    def handle_endtag(self, tag):
        if tag == "pre":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth:
            self.blocks[-1] += data


def html_commands(path):
    parser = PreBlocks()
    parser.feed(path.read_text(encoding="utf-8"))
    return [line.strip() for block in parser.blocks
            for line in block.splitlines() if is_command(line)]


class Prompt:
    def __init__(self, wine, drive_c, scratch):
        self.wine = wine
        self.drive_c = drive_c
        self.scratch = scratch
        self.state = [r"cd /d %USERPROFILE%"]

    def run(self, command):
        """Runs the command after the prompt's state; its status and what
        it printed, both streams in their order."""
        line = "&".join(self.state + [command])
        if '"' not in line and "  " not in line:
            # Wine joins the words with spaces: the line as it was typed.
            arguments = [self.wine, "cmd", "/c"] + line.split(" ")
        else:
            # Quotes would not survive Wine's quoting of the arguments: the
            # same lines, one a line, from a command file.
            script = self.scratch / "command.cmd"
            script.write_bytes(("@echo off\r\n" + "\r\n".join(
                self.state + [command, "exit /b %ERRORLEVEL%"]) +
                "\r\n").encode("cp1252"))
            arguments = [self.wine, "cmd", "/c",
                         "z:" + str(script).replace("/", "\\")]
        # Into a file, not a pipe: a wineserver started by the command would
        # hold a pipe open for seconds after the command has ended.
        with open(self.scratch / "output.txt", "w+b") as output:
            done = subprocess.run(arguments, stdin=subprocess.DEVNULL,
                                  stdout=output, stderr=subprocess.STDOUT,
                                  timeout=120)
            output.seek(0)
            return done.returncode, output.read().decode("cp1252", "replace")

    def folder(self):
        """The prompt's current folder, as a path of this machine."""
        status, output = self.run("cd")
        lines = [line for line in output.splitlines() if line.strip()]
        match = re.fullmatch(r"[cC]:\\(.*)", lines[-1].strip()) if lines \
            else None
        if status != 0 or not match:
            fail(f"the prompt's folder is not on c: ({output!r})")
        return self.drive_c.joinpath(*[p for p in match.group(1).split("\\")
                                       if p])


def lay_out(drive_c, exe, source_dir):
    clear(drive_c)
    examples = source_dir / "examples"
    (drive_c / "cotconv").mkdir()
    shutil.copy(exe, drive_c / "cotconv" / "cotconv.exe")
    shutil.copytree(examples, drive_c / "cotconv" / "examples")
    for folder in ["cours", "mes cours"]:
        (drive_c / folder).mkdir()
        for daily in examples.glob("*.txt"):
            shutil.copy(daily, drive_c / folder)
    shutil.copytree(examples / "historique", drive_c / "historiques")


def clear(drive_c):
    for folder in FOLDERS:
        shutil.rmtree(drive_c / folder, ignore_errors=True)


def outputs(folder):
    return {p.name: p.stat().st_mtime_ns for p in folder.glob("*.prn")}


def follow(name, commands, wine, drive_c, exe, source_dir, scratch):
    if len(commands) < 5:
        fail(f"{name}: only {len(commands)} commands found: {commands}")
    lay_out(drive_c, exe, source_dir)
    prompt = Prompt(wine, drive_c, scratch)
    for command in commands:
        words = command.split()
        program = words[0].lower()
        converts = program in ("cotconv", r"c:\cotconv\cotconv.exe") and \
            len(words) > 1 and not words[1].startswith(("-", "/"))
        if converts:
            folder = prompt.folder()
            before = outputs(folder)
        status, output = prompt.run(command)
        print(f"{name}: {command}  -> {status}")
        if status != 0:
            fail(f"{name}: '{command}' ended with status {status}:\n{output}\n(after: {' & '.join(prompt.state)})")
        if program in STATE:
            prompt.state.append(command)
        if converts:
            log = output
            redirected = re.search(r">\s*(\S+)", command)
            if redirected:
                log = (folder / redirected.group(1)).read_bytes().decode(
                    "cp1252")
            count = re.search(r"(\d+) fichiers traites\.", log)
            if not count or int(count.group(1)) == 0:
                fail(f"{name}: '{command}' converted nothing:\n{log}")
            made = [name for name, made_at in outputs(folder).items()
                    if before.get(name) != made_at]
            if len(made) < int(count.group(1)):
                fail(f"{name}: '{command}' counted {count.group(1)} files "
                     f"but left {made} in {folder}")
    return len(commands)


def main():
    if len(sys.argv) != 6:
        fail(__doc__)
    wine, exe, source_dir, lisezmoi, page = sys.argv[1:]
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        fail("WINEPREFIX must name the tests' Wine prefix")
    drive_c = Path(prefix) / "drive_c"
    source_dir = Path(source_dir)
    manuals = [("LISEZMOI.txt", lisezmoi_commands(Path(lisezmoi))),
               ("cotconv.html", html_commands(Path(page)))]
    ran = 0
    with tempfile.TemporaryDirectory() as scratch:
        try:
            for name, commands in manuals:
                ran += follow(name, commands, wine, drive_c, Path(exe),
                              source_dir, Path(scratch))
        finally:
            clear(drive_c)
    print(f"{ran} commands of the manuals ran as written")


if __name__ == "__main__":
    main()
