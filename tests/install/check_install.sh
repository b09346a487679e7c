#!/usr/bin/env bash
# Checks an install of the build tree into a temporary prefix, as a desktop would see it.
#   check_install.sh BUILD_DIR SOURCE_DIR APP_ID desktop|metainfo|starts|no_build_path
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2") app_id=$3 check=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/pieceful-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" || {
  cat "$work/install.log" >&2; fail "cmake --install failed"; }
p=$work/prefix

case $check in
desktop)
  entry=$p/share/applications/$app_id.desktop
  [ -f "$entry" ] || fail "no desktop entry at $entry"
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  grep -qx "Icon=$app_id" "$entry" || fail "the entry's icon is not $app_id"
  grep -qx "Categories=Game;LogicGame;" "$entry" || fail "the entry's categories are not Game;LogicGame;"
  # The entry's Exec must name what was installed.
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$p/bin/$exec_name" ] || fail "Exec=$exec_name is not in $p/bin"
  svg=$p/share/icons/hicolor/scalable/apps/$app_id.svg
  [ -s "$svg" ] || fail "no scalable icon at $svg"
  for size in 48 128 256; do
    png=$p/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$png" ] || fail "no ${size} px icon at $png"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG: $(file "$png")"
  done
  page=$p/share/man/man6/pieceful.6
  [ -f "$page" ] || fail "no man page at $page"
  # Every option the binary offers is in the page.
  for option in $("$p/bin/pieceful" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "the man page lacks $option"
  done
  ;;
metainfo)
  info=$p/share/metainfo/$app_id.metainfo.xml
  [ -f "$info" ] || fail "no metainfo at $info"
  appstreamcli validate --no-net "$info" || fail "appstreamcli rejects $info"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$info" ||
    fail "the metainfo does not launch $app_id.desktop"
  ;;
no_build_path)
  # No installed file names the build tree or the sources: not the binary, not the man page (where
  # roff writes a minus as \-), nor anything compressed.
  patterns=(-e "$build" -e "$source" -e "${build//-/\\-}" -e "${source//-/\\-}")
  found=$(grep -rlF "${patterns[@]}" "$p" || true)
  while IFS= read -r -d '' gz; do
    if gzip -dc "$gz" | grep -qF "${patterns[@]}"; then found+=$'\n'"$gz"; fi
  done < <(find "$p" -name '*.gz' -print0)
  found=$(sed '/^$/d' <<<"$found")
  [ -z "$found" ] || fail "installed files name the build tree or the sources: $(tr '\n' ' ' <<<"$found")"
  ;;
starts)
  # Moved after installing: nothing may point back at the build tree or the first prefix.
  mv "$p" "$work/moved"
  p=$work/moved
  for path in "$build" "$source" "$work/prefix"; do
    if grep -qF "$path" "$p/bin/pieceful"; then fail "the binary names $path"; fi
  done
  mkdir "$work/data"
  status=0
  # Starts, then plays a photo of the installed catalogue to the end, so the tile shapes, masks and
  # art come from the install too.
  printf '%s\n' "open-image $p/share/pieceful/catalogue/Nature_50/aqua.jpg 0" 'click tutorial-close' solve \
    'dump status' quit | env -u PIECEFUL_RESOURCES strace -f -qq -e trace=%file -o "$work/files.log" \
    "$p/bin/pieceful" --headless --data-dir "$work/data" --script - >"$work/out.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out.log" >&2; fail "the moved install exited with $status"; }
  grep -qx "status completed" "$work/out.log" || { cat "$work/out.log" >&2; fail "the moved install did not finish the puzzle"; }
  # Paths the game touched, successful or not.
  opened=$(grep -o '"/[^"]*"' "$work/files.log" | tr -d '"' | sort -u)
  if bad=$(grep -F -e "$build" -e "$source" <<<"$opened"); then
    fail "the moved install looked into the build tree: $(head -5 <<<"$bad")"
  fi
  grep -q "^$p/share/pieceful/" <<<"$opened" || fail "the moved install read nothing from $p/share/pieceful"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "ok: $check"
