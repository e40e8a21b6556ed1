#!/usr/bin/python3
"""Loads cotconv's outputs with a real client, Debian's pandas.

    tests/pandas_check.py COTCONV SOURCE_DIR

Converts the examples, daily and history, and the same files as a French
spreadsheet saves them again (fields in quotes, decimal commas, spaces and
no-break spaces in the numbers, a one-digit day and month in the dates), and
checks that pandas reads every .prn: the header's columns on every row, the
dates in the %y%m%d form, the prices and the volume as numbers. Each re-saved
file must give the records of its original. So must the files that
LibreOffice and gnumeric wrote in tests/fixtures/resaves (see its
make_fixtures.sh), and the workbook there must give no .prn.
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import pandas

# The files the real programs wrote: the layout, the fixture, the name it is
# converted under, and the example whose records it must give (None: no
# output at all, as for a workbook).
FIXTURES = [
    (False, "20100611_utf8.txt", "20100611_utf8.txt", "20100611"),
    (False, "20100611_utf16.txt", "20100611_utf16.txt", "20100611"),
    (False, "20100611.xlsx", "20100611_classeur.txt", None),
    (True, "indice_jjmmaa.txt", "indice_jjmmaa.txt", "indice"),
]

NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
DATE = re.compile(r"^(\d\d)/(\d\d)/(\d{4})$")


def resave_field(field, index, history):
    """A field as the spreadsheet writes it back."""
    if history and index == 0 and DATE.match(field):
        day, month, year = DATE.match(field).groups()
        field = f"{int(day)}/{int(month)}/{year}"
    elif index > 0 and NUMBER.match(field):
        whole, _, fraction = field.partition(".")
        # Thousands apart, by a no-break space for the volume.
        space = "\xa0" if index == (5 if history else 6) else " "
        groups = []
        while len(whole) > 3:
            groups.insert(0, whole[-3:])
            whole = whole[:-3]
        field = space.join([whole] + groups) + ("," + fraction if fraction else "")
    return '"' + field + '"'


def resave(text, history):
    lines = []
    for number, line in enumerate(text.splitlines()):
        if history and number == 0:
            lines.append(";".join('"' + f + '"' for f in line.rstrip(";").split(";")))
            continue
        fields = re.split(r"[\t;]+", line)
        lines.append(";".join(resave_field(f, i, history) for i, f in enumerate(fields)))
    return "\r\n".join(lines) + "\r\n"


def convert(cotconv, inputs, work, history):
    out = work / ("history" if history else "daily")
    out.mkdir()
    args = [cotconv, str(inputs / "*.txt")] + (["-i"] if history else [])
    subprocess.run(args, cwd=out, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return out


def load(prn):
    header = prn.read_text(encoding="cp1252").splitlines()[0].split(",")
    frame = pandas.read_csv(prn, dtype=str, encoding="cp1252")
    if list(frame.columns) != header or frame.empty:
        raise SystemExit(f"{prn.name}: columns {list(frame.columns)}, {len(frame)} rows")
    if frame.isna().any().any():
        raise SystemExit(f"{prn.name}: rows shorter than the header")
    pandas.to_datetime(frame["<DTYYMMDD>"], format="%y%m%d")
    for column in ["<OPEN>", "<HIGH>", "<LOW>", "<CLOSE>", "<VOLUME>"]:
        pandas.to_numeric(frame[column])
    return len(frame)


def main():
    cotconv, source = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as name:
        work = pathlib.Path(name)
        checked = 0
        for history, folder in [(False, source / "examples"),
                                (True, source / "examples" / "historique")]:
            inputs = work / ("history-in" if history else "daily-in")
            inputs.mkdir()
            for original in sorted(folder.glob("*.txt")):
                shutil.copy(original, inputs / original.name)
                resaved = inputs / (original.stem + "_tableur.txt")
                resaved.write_bytes(resave(original.read_text(encoding="cp1252"),
                                           history).encode("cp1252"))
            fixtures = [f for f in FIXTURES if f[0] == history]
            for _, fixture, name, _ in fixtures:
                shutil.copy(source / "tests" / "fixtures" / "resaves" / fixture,
                            inputs / name)
            out = convert(cotconv, inputs, work, history)
            for original in sorted(folder.glob("*.txt")):
                prn = out / (original.stem + ".prn")
                twin = out / (original.stem + "_tableur.prn")
                if prn.read_bytes() != twin.read_bytes():
                    raise SystemExit(f"{twin.name} differs from {prn.name}")
            for _, fixture, name, original in fixtures:
                prn = out / (pathlib.Path(name).stem + ".prn")
                if original is None:
                    if prn.exists():
                        raise SystemExit(f"{fixture} gave {prn.name}")
                elif prn.read_bytes() != (out / (original + ".prn")).read_bytes():
                    raise SystemExit(f"{fixture} differs from {original}.txt")
            for prn in sorted(out.glob("*.prn")):
                rows = load(prn)
                print(f"{prn.parent.name}/{prn.name}: {rows} rows")
                checked += 1
        if checked == 0:
            raise SystemExit("no .prn was loaded")
    print(f"pandas {pandas.__version__} loaded {checked} files")


if __name__ == "__main__":
    main()
