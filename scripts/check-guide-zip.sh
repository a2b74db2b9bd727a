#!/usr/bin/env bash
# Holds the guide's program paths against the Windows ZIP as built:
#
#   scripts/check-guide-zip.sh dist/Kazerune-VERSION-windows-x64.zip
#   scripts/check-guide-zip.sh --without-window build-windows-program/Kazerune-VERSION-windows-x64
#
# The second form holds the guide against the folder the ZIP is made from,
# as package-windows.sh --cli-only leaves it: the window's files
# (kazerune.exe and Qt's platforms, styles and translations folders) are
# then not looked for.
#
# The ZIP holds one top folder; the guide names that folder and the ZIP by
# their names, lists the folder's contents (2.1), and writes every place of
# the program as C:\Kazerune\… (the folder renamed to Kazerune). Each file of
# the program that the guide shows there (.exe, .dll, .html, .db, and the
# folders the 2.1 list names) must be in the ZIP's top folder; the files the
# user makes (lists, batch files, logs, db\zrk.ini) are not checked.
# Prints each path that is missing and exits 1 when one is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
without_window=0
if [ "$1" = "--without-window" ]; then
  without_window=1
  shift
fi
python3 - "$root/docs/guide-ja.md" "$1" "$without_window" <<'PYTHON'
import os, re, sys, zipfile
guide = open(sys.argv[1], encoding="utf-8").read()
package = sys.argv[2].rstrip("/")
without_window = sys.argv[3] == "1"
if os.path.isdir(package):
    # The folder as the ZIP would hold it.
    zip_name = os.path.basename(package) + ".zip"
    base = os.path.dirname(package)
    names = [os.path.relpath(os.path.join(folder, file), base) for folder, _, files in os.walk(package) for file in files]
else:
    zip_name = os.path.basename(package)
    names = zipfile.ZipFile(package).namelist()
window_parts = ("kazerune.exe", "platforms", "styles", "translations")
tops = {name.split("/", 1)[0] for name in names}
problems = []
if len(tops) != 1:
    problems.append("the ZIP holds %d top entries, not one folder: %s" % (len(tops), ", ".join(sorted(tops))))
top = sorted(tops)[0]
inside = {name.split("/", 1)[1].rstrip("/").lower() for name in names if "/" in name}
# Folders are listed by their files in a ZIP: every parent folder counts too.
for name in list(inside):
    parts = name.split("/")
    for end in range(1, len(parts)):
        inside.add("/".join(parts[:end]))
if "`" + zip_name + "`" not in guide:
    problems.append("the guide never names the ZIP " + zip_name)
if "`" + top + "`" not in guide:
    problems.append("the guide never names the ZIP's folder " + top)

program_file = re.compile(r"\.(exe|dll|html|db)$", re.IGNORECASE)
shown = set()
# C:\Kazerune\… in the text and in the code blocks (a path ends at a space,
# a quote, a back quote or a bracket).
for path in re.findall(r"C:\\Kazerune\\([^\s`\"'）)（(]+)", guide):
    if program_file.search(path):
        shown.add(path)
# The contents list of 2.1: the first code block after its heading.
section = guide.split("### 2.1 ", 1)[1]
block = section.split("```", 2)[1]
for line in block.splitlines():
    entry = line.split("…", 1)[0].strip()
    if entry and not entry.startswith("（"):
        shown.add(entry)
for path in sorted(shown):
    if without_window and path.replace("\\", "/").split("/")[0].lower() in window_parts:
        continue
    if path.replace("\\", "/").rstrip("/").lower() not in inside:
        problems.append("the guide shows %s, which is not in the ZIP's folder %s" % (path, top))
for problem in problems:
    print("check-guide-zip: " + problem)
print("check-guide-zip: %d program paths of the guide held against %s" % (len(shown), zip_name))
sys.exit(1 if problems else 0)
PYTHON
