#!/usr/bin/env bash
# The man page generator reads both help layouts the game has had: our hand-written usage and
# CLI11's. A fake game prints the help; every option must come out as its own entry, with its
# argument, and continuation lines must stay with their option.
#   check_man_page.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/pieceful-man-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
printf '%s\n' 'Some prose before the options.' >"$work/description.roff"
# The page is read back as a person reads it: man (man-db) and col (bsdextrautils), both from setup.
for tool in man:man-db col:bsdextrautils; do
  command -v "${tool%%:*}" >/dev/null || fail "this test needs ${tool%%:*} (package ${tool#*:}; ./scripts/setup installs it)"
done

make_page() {  # make_page NAME HELP-TEXT
  printf '#!/bin/sh\ncat <<'"'"'HELP'"'"'\n%s\nHELP\n' "$2" >"$work/$1"
  chmod +x "$work/$1"
  cmake -DGAME="$work/$1" -DOUT="$work/$1.6" -DVERSION=9.9 -DDESCRIPTION="$work/description.roff" \
    -P "$source/tools/man/help_to_man.cmake" || fail "the generator failed on the $1 layout"
  man -l "$work/$1.6" 2>"$work/$1.err" | col -bx >"$work/$1.txt" || {
    cat "$work/$1.err" >&2; fail "man cannot read the $1 page"; }
}
entry() {  # entry NAME OPTION-LINE [TEXT]: OPTION-LINE is an entry, TEXT follows it
  grep -qxE " +$2" "$work/$1.txt" || { cat "$work/$1.txt" >&2; fail "$1: no entry '$2'"; }
  if [ -n "${3:-}" ]; then
    grep -A3 -xE " +$2" "$work/$1.txt" | tr -s ' \n' ' ' | grep -qF -- "$3" || {
      cat "$work/$1.txt" >&2; fail "$1: '$3' is not under '$2'"; }
  fi
}

make_page ours "usage: pieceful [--headless] [--data-dir DIR]
                [--image PATH [--difficulty N]]
  --headless         no window and no sound device
  --data-dir DIR     keep progress in DIR
  --image PATH       open PATH as a puzzle; --difficulty 0-4,
                     --rotation for rotation mode"
entry ours "--headless" "no window and no sound device"
entry ours "--data-dir DIR" "keep progress in DIR"
entry ours "--image PATH" "open PATH as a puzzle; --difficulty 0-4, --rotation for rotation mode"
grep -qF "[--image PATH [--difficulty N]]" "$work/ours.txt" || fail "ours: the synopsis lost its second line"
if grep -qxE " +--rotation.*" "$work/ours.txt"; then fail "ours: a continuation line became an option"; fi

make_page cli11 "Pieceful: a puzzle game for the tests
Usage: pieceful [OPTIONS]

Options:
  -h,--help                   Print this help message and exit
  --headless                  No window and no sound device
  --data-dir TEXT             Keep progress, settings and the log in this folder
  --a-very-long-option-name-here TEXT:FILE
                              Its text on the next line
  --difficulty INT:INT in [0 - 4]
                              0 = 12 tiles ... 4 = 280 tiles"
entry cli11 "-h, --help" "Print this help message and exit"
entry cli11 "--data-dir TEXT" "Keep progress, settings and the log in this folder"
entry cli11 "--a-very-long-option-name-here TEXT:FILE" "Its text on the next line"
entry cli11 "--difficulty INT:INT in \[0 - 4\]" "0 = 12 tiles ... 4 = 280 tiles"
# The title line before the usage names the page, and stands nowhere else.
grep -A1 -x "NAME" "$work/cli11.txt" | grep -qx " *pieceful - a puzzle game for the tests" || {
  cat "$work/cli11.txt" >&2; fail "cli11: the title before the usage is not the NAME line"; }
[ "$(grep -c "a puzzle game for the tests" "$work/cli11.txt")" -eq 1 ] || {
  cat "$work/cli11.txt" >&2; fail "cli11: the title also stands in the page's text"; }
if grep -qx " *Options:" "$work/cli11.txt"; then fail "cli11: the Options: heading was kept as text"; fi
echo "ok: man page"
