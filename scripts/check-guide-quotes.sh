#!/usr/bin/env bash
# Checks that the messages docs/guide-ja.md quotes, its menu paths and its
# options are the program's own, so that the guide says what the user sees. Prints every quote it cannot find
# as guide-ja.md:LINE: 「…」 and exits 1 if any.
#
# What is checked, outside fenced code blocks (those show the program's
# output, where 「」 hold values): every 「…」 on one line, and every code span
# (`…`) in Japanese that reads as a message: a sentence ending in 「。」, or a
# message with its subject after ": ". Placeholders stand for what varies and
# split a quote into pieces: text in full-width parentheses (（ファイルの場所）),
# "…", a lone N, runs of digits and file names (一覧.csv.resume). A menu's
# access key, " (R)" or "(F)", is left out here as "(&R)" is in the sources.
# A quote counts as a message, and is checked, when its pieces hold at least
# 4 characters together; shorter ones are labels and words (「はい」,
# 「住所」). Every piece of 2 characters or more must then stand in one string
# literal of the program's sources (main/ crawl/ net/ parse/ areas/ lists/,
# adjacent literals joined as the compiler joins them), or each of its parts
# around ": " must: the program joins a message and its subject that way.
#
# A quote that is not the program's text (Windows', Excel's, Qt's or
# SQLite's, or an example with its values) is listed, one a line as it
# stands, in docs/guide-quotes-allowed.txt; lines starting with # are
# comments there.
#
# The menus and the options are held against the program as well: every
# menu path 「メニュー(K)」→「項目(K)...」 and every row of the menu table
# (| メニュー(K) | 項目(K)... |) must name a menu of the window and an item of
# that menu, with their access keys, as main/window/main_window_menu.cpp makes
# them; every option --name the guide shows, in the text or in its examples,
# must be one that kazerune-cli takes (main/cli/cli_options.cpp), or another
# program's, listed in docs/guide-quotes-allowed.txt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
exec python3 - docs/guide-ja.md docs/guide-quotes-allowed.txt <<'PY'
import os, re, sys

guide, allowed_file = sys.argv[1], sys.argv[2]
folders = [f for f in ("main", "crawl", "net", "parse", "areas", "lists") if os.path.isdir(f)]

def literals(code):
    """The string literals of C++ code, adjacent ones joined, escapes read."""
    out, i, n = [], 0, len(code)
    joined, last_end = None, -1
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            i = code.find("\n", i)
            i = n if i < 0 else i
        elif code.startswith("/*", i):
            i = code.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'" and (i == 0 or not code[i - 1].isalnum()):
            j = i + 1
            while j < n and code[j] != "'":
                j += 2 if code[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j, text = i + 1, []
            while j < n and code[j] != '"':
                if code[j] == "\\" and j + 1 < n:
                    e = code[j + 1]
                    text.append({"n": "\n", "r": "", "t": "\t"}.get(e, e))
                    j += 2
                else:
                    text.append(code[j])
                    j += 1
            value = "".join(text)
            if joined is not None and code[last_end:i].strip() == "":
                joined += value
            else:
                if joined is not None:
                    out.append(joined)
                joined = value
            last_end = i = j + 1
        else:
            i += 1
    if joined is not None:
        out.append(joined)
    return out

def without_access_keys(text, marker):
    return re.sub(r" ?\(" + marker + r"[A-Z]\)", "", text)

texts = []
for folder in folders:
    for dirpath, _, files in os.walk(folder):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    texts.extend(without_access_keys(t, "&") for t in literals(f.read()))
program = "\x00".join(texts)

allowed = set()
with open(allowed_file, encoding="utf-8") as f:
    for line in f:
        line = line.rstrip("\n")
        if line and not line.startswith("#"):
            allowed.add(line)

def found(piece):
    """In one literal, or each part of it is: the program joins a message and
    its subject with ": " ("エラー: " + message, message + ": " + file)."""
    return piece in program or all(part.strip() in program for part in piece.split(": "))

placeholder = re.compile(r"（[^）]*）|…|(?<![A-Za-z])N(?![A-Za-z])|[0-9]+|[^\s:()]*\.(?:csv|resume|xlsx)\b")
japanese = re.compile(r"[\u3040-\u30ff\u4e00-\u9fff]")


def quotes(line):
    """The texts of a line that are quoted as the program's: every 「…」, and
    code spans in Japanese that read as a message (a sentence ending in 。,
    or a message with its subject after ": ")."""
    found = re.findall(r"「([^「」]*)」", line)
    for span in re.findall(r"`([^`]*)`", line):
        if japanese.search(span) and (span.endswith("。") or re.search(r"[^\x00-\x7f]: ", span)):
            found.append(span)
    return found

def menus_of_the_window():
    """{menu: {item, ...}} as the window's menu bar makes them, "(&F)" read as "(F)"."""
    with open("main/window/main_window_menu.cpp", encoding="utf-8") as f:
        code = f.read()
    names, menus = {}, {}
    for variable, title in re.findall(r'QMenu\* (\w+) = menuBar->addMenu\(QStringLiteral\("([^"]*)"\)\)', code):
        names[variable] = title.replace("&", "")
        menus[names[variable]] = set()
    for variable, text in re.findall(r'item\((\w+), "([^"]*)"', code) + re.findall(
            r'(\w+)->addAction\(QStringLiteral\("([^"]*)"\)\)', code):
        if variable in names:
            menus[names[variable]].add(text.replace("&", ""))
    return menus

def options_of_the_program():
    with open("main/cli/cli_options.cpp", encoding="utf-8") as f:
        code = f.read()
    return set(re.findall(r'(?<![\w-])(--[a-z][a-z-]*)', " ".join(literals(code))))

menus = menus_of_the_window()
options = options_of_the_program()
menu_path = re.compile(r"「([^「」]*)」→「([^「」]*)」")
menu_row = re.compile(r"^\| ([^|]*\([A-Z]\)) \| ([^|]*\([A-Z]\)(?:\.\.\.)?) \|")
option_name = re.compile(r"(?<![\w-])(--[a-z][a-z-]*)")

unmatched = 0
with open(guide, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        for menu, item in menu_path.findall(line) + menu_row.findall(line):
            if menu in menus and item not in menus[menu]:
                print(f"{guide}:{number}: 「{menu}」→「{item}」 is no item of that menu", flush=True)
                unmatched += 1
            elif menu not in menus and re.search(r"\([A-Z]\)$", menu):
                print(f"{guide}:{number}: 「{menu}」 is no menu of the window", flush=True)
                unmatched += 1
        for option in option_name.findall(line):
            if option not in options and option not in allowed:
                print(f"{guide}:{number}: {option} is no option of kazerune-cli", flush=True)
                unmatched += 1

fenced = False
with open(guide, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
        if fenced:
            continue
        for quote in quotes(line):
            pieces = [p.strip(" :") for p in placeholder.split(without_access_keys(quote, ""))]
            if sum(len(p) for p in pieces) < 4 or quote in allowed:
                continue
            if all(found(p) for p in pieces if len(p) >= 2):
                continue
            print(f"{guide}:{number}: 「{quote}」", flush=True)
            unmatched += 1
if unmatched:
    print(f"check-guide-quotes: {unmatched} quotes, menu paths or options of the guide are not the program's; "
          f"mend the guide, or list a text of Windows, Excel, Qt or SQLite, or an example with its values, in {allowed_file}", file=sys.stderr)
    sys.exit(1)
print("check-guide-quotes: every message the guide quotes is the program's own")
PY
