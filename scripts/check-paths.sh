#!/usr/bin/env bash
# Names every std::filesystem::path that the program makes straight from a
# std::string, a std::string_view or a char pointer or array, by constructor
# or by an implicit conversion (a function taking a path given a string),
# and every assignment or append of such text to a path. On Windows such a
# path reads the text in the ANSI code page, not as the UTF-8 the program
# holds, so a folder named in Japanese is missed: text becomes a path only
# through PathFromUtf8 (parse/file_path.h). String literals and constexpr
# names pass (the program's own names such as "db" are ASCII), and so do the *_posix.cpp
# files, which only POSIX systems build and whose text is the system's own.
#
# The other way, too: a path becomes text only through Utf8Path. A path's
# string() gives the ANSI code page on Windows (a Japanese name comes out
# garbled), and its u8string() is UTF-8 but of char8_t, which the one
# conversion turns into the program's text; so every call of string(),
# u8string() or their generic_ forms outside parse/file_path*.cpp is named.
#
# Checks the program's folders with clang-query, from the compile commands
# of the build (build/ or $KAZERUNE_BUILD_DIR; scripts/build.sh makes them).
# Prints file:line of each and exits 1 if any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-deps.sh" clang-tools
command -v clang-query >/dev/null || { echo "check-paths: clang-query is missing" >&2; exit 2; }
build="${KAZERUNE_BUILD_DIR:-$root/build}"
[ -f "$build/compile_commands.json" ] || { echo "check-paths: no $build/compile_commands.json; run scripts/build.sh" >&2; exit 2; }
cd "$root"

text='hasType(hasUnqualifiedDesugaredType(anyOf(
  recordType(hasDeclaration(classTemplateSpecializationDecl(matchesName("::std::(__cxx11::)?basic_string(_view)?$"),
                                                            hasTemplateArgument(0, refersToType(asString("char")))))),
  pointerType(pointee(anyOf(asString("char"), asString("const char")))),
  arrayType(hasElementType(anyOf(asString("char"), asString("const char")))))))'
path='hasType(hasUnqualifiedDesugaredType(recordType(hasDeclaration(namedDecl(matchesName("::std::filesystem::(__cxx11::)?path$"))))))'
# A string literal, or a constexpr name of one.
own='anyOf(stringLiteral(), declRefExpr(to(varDecl(isConstexpr()))))'
made="cxxConstructExpr(hasDeclaration(cxxConstructorDecl(ofClass(matchesName(\"::std::filesystem::(__cxx11::)?path$\")))),
  hasArgument(0, ignoringImplicit(expr(unless($own), $text))), unless(isExpansionInSystemHeader()))"
changed="cxxOperatorCallExpr(hasAnyOverloadedOperatorName(\"=\", \"+=\", \"/=\"), hasArgument(0, $path),
  hasArgument(1, ignoringImplicit(expr(unless($own), $text))), unless(isExpansionInSystemHeader()))"
called="cxxMemberCallExpr(on($path), callee(cxxMethodDecl(hasAnyName(\"assign\", \"append\", \"concat\"))),
  hasArgument(0, ignoringImplicit(expr(unless($own), $text))), unless(isExpansionInSystemHeader()))"
# A path turned into text (bound as "text" besides "root").
spelled="cxxMemberCallExpr(callee(cxxMethodDecl(ofClass(matchesName(\"::std::filesystem::(__cxx11::)?path$\")),
  hasAnyName(\"string\", \"u8string\", \"generic_string\", \"generic_u8string\"))),
  unless(isExpansionInSystemHeader())).bind(\"text\")"

mapfile -t files < <(find main crawl lists areas net parse -name '*.cpp' ! -name '*_posix.cpp' ! -name 'file_path*.cpp' | sort)
notes="$(clang-query -p "$build" -c 'set output diag' -c "match stmt(anyOf($made, $changed, $called, $spelled))" "${files[@]}" 2>/dev/null |
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: note: "(root|text)" binds here' | sed "s#^$root/##" || true)"
# Where each match binds, as file:line:column; a path turned into text binds
# "text" where it binds "root".
located() { grep -E "\"$1\" binds here" <<<"$notes" | cut -d: -f1,2,3 | sort -u || true; }
lines() { cut -d: -f1,2 | sed '/^$/d' | sort -u; }
spelledAt="$(located text)"
madeHits="$(comm -23 <(located root) <(printf '%s\n' "$spelledAt") | lines)"
spelledHits="$(lines <<<"$spelledAt")"
status=0
if [ -n "$madeHits" ]; then
  sed 's/$/: a path made straight from text; use PathFromUtf8 (parse\/file_path.h)/' <<<"$madeHits"
  echo "check-paths: $(wc -l <<<"$madeHits") paths made from text without PathFromUtf8" >&2
  status=1
fi
if [ -n "$spelledHits" ]; then
  sed 's/$/: a path turned into text by its own member; use Utf8Path (parse\/file_path.h)/' <<<"$spelledHits"
  echo "check-paths: $(wc -l <<<"$spelledHits") paths turned into text without Utf8Path" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-paths: every path from text goes through PathFromUtf8 and every path to text through Utf8Path (${#files[@]} files)"
exit "$status"
