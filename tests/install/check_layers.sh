#!/usr/bin/env bash
# scripts/check_layers on a small tree, one file at a time: an include against the layer order
# fails it, in src/, tests/, bench/ and fuzz/; an include the order allows passes.
#   check_layers.sh SOURCE_DIR
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/pieceful-layers-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# case FILE INCLUDE pass|fail
case_() {
  local file=$1 include=$2 want=$3 status=0
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/src" "$work/tree/tests" "$work/tree/bench" "$work/tree/fuzz"
  cp "$source/scripts/check_layers" "$work/tree/scripts/"
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '#include "%s"\n' "$include" >"$work/tree/$file"
  "$work/tree/scripts/check_layers" >"$work/out" 2>&1 || status=$?
  if { [ "$want" = pass ] && [ "$status" -ne 0 ]; } || { [ "$want" = fail ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL: $file including $include should $want (exit $status)" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  elif [ "$want" = fail ] && ! grep -q "$file" "$work/out"; then
    echo "FAIL: $file including $include failed without naming the file" >&2
    failures=$((failures + 1))
  fi
}

case_ src/board/tile.cpp play/main_controller.h fail
case_ src/board/tile.cpp state/prefs.h pass
case_ src/home/home_scene.cpp play/main_scene.h fail
case_ src/driver/script_driver.cpp home/home_scene.h pass
case_ src/app/game.cpp driver/script_driver.h pass
case_ src/home/home_scene.cpp driver/script_driver.h fail
case_ src/nowhere/thing.cpp platform/log.h fail
case_ tests/board/tile_test.cpp play/main_screen_fixture.h fail
case_ tests/board/tile_test.cpp ../play/main_screen_fixture.h fail
case_ tests/board/tile_test.cpp board/board_fixture.h pass
case_ tests/board/tile_test.cpp support/temp_folder.h pass
case_ tests/board/tile_test.cpp board_fixture.h pass
case_ tests/play/escape_test.cpp app/game_scenes.h fail
case_ tests/play/escape_test.cpp shell/game_master_support.h pass
case_ tests/support/temp_folder.cpp state/prefs.h fail
case_ tests/e2e/shot.cpp platform/picture_codec.h pass
case_ tests/e2e/shot.cpp board/board.h fail
case_ tests/elsewhere/x_test.cpp platform/log.h fail
case_ bench/board_bench.cpp app/game_scenes.h pass
case_ bench/board_bench.cpp ../tests/support/temp_folder.h pass
case_ fuzz/script_line.cpp driver/driver_line.h pass

[ "$failures" -eq 0 ] || exit 1
echo "ok: check_layers"
