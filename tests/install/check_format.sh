#!/usr/bin/env bash
# scripts/format in a source archive (no git work tree): it still finds the files and reports the
# one that differs from .clang-format, and applies the format.
#   check_format.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/pieceful-format-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/scripts" "$work/src/board" "$work/build/src"
cp "$source/scripts/format" "$work/scripts/"
cp "$source/.clang-format" "$work/"
printf 'int Good() {\n    return 1;\n}\n' >"$work/src/board/good.cpp"
printf 'int   Bad( ) { return 2; }\n' >"$work/src/board/bad.h"
printf 'int   Generated( ) { return 3; }\n' >"$work/build/src/generated.cpp"  # a build tree is not ours
status=0
GIT_CEILING_DIRECTORIES=$work "$work/scripts/format" --check >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/out" >&2; fail "--check outside git exited $status"; }
grep -qx "  src/board/bad.h" "$work/out" || { cat "$work/out" >&2; fail "--check did not name src/board/bad.h"; }
if grep -q "good.cpp\|generated.cpp" "$work/out"; then cat "$work/out" >&2; fail "--check named a file it should not"; fi
GIT_CEILING_DIRECTORIES=$work "$work/scripts/format" || fail "format outside git failed"
GIT_CEILING_DIRECTORIES=$work "$work/scripts/format" --check || fail "--check still fails after formatting"
echo "ok: format outside git"
