#!/usr/bin/env bash
# Runs scripts/setup against a stand-in apt-get, dpkg-query and id on a PATH that holds only the
# tools setup needs, so each machine setup meets (another apt holding the lock, no network, no
# root and no sudo) can be made here.
#   check_setup.sh SOURCE_DIR waits_for_the_lock|gives_up_on_the_lock|no_network|no_root_no_sudo|nothing_missing
set -euo pipefail
source=$(realpath "$1") case=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pieceful-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bin=$work/bin
mkdir "$bin"
for tool in bash env grep sed tail head mktemp rm sleep cat; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
# Two packages are missing; the rest are installed.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
case " $MISSING " in *" ${!#} "*) echo "unknown ok not-installed";; *) echo "install ok installed";; esac
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$UID_SEEN"
EOF
# apt-get writes each call to calls.log and plays the machine named by $MACHINE.
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "$*" >>"$WORK/calls.log"
calls=$(wc -l <"$WORK/calls.log")
case $MACHINE in
locked-twice)
  if [ "$calls" -le 2 ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)"
    echo "E: Unable to lock directory /var/lib/apt/lists/"
    exit 100
  fi ;;
locked)
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)"
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?"
  exit 100 ;;
offline)
  if [ "$1" = update ]; then
    echo "W: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease  Temporary failure resolving 'deb.debian.org'"
    echo "W: Some index files failed to download. They have been ignored, or old ones used instead."
    exit 0
  fi
  for p in cmake strace; do echo "E: Unable to locate package $p"; done
  exit 100 ;;
esac
exit 0
EOF
ln -s "$(command -v wc)" "$bin/wc"
chmod +x "$bin"/*

run_setup() {  # run_setup MACHINE UID [LOCK_WAIT]: status in $status, standard error in $work/err
  status=0
  env -i PATH="$bin" WORK="$work" MACHINE="$1" UID_SEEN="$2" MISSING="cmake strace" TMPDIR="$work" \
    PIECEFUL_APT_LOCK_WAIT="${3:-3}" "$bin/bash" "$source/scripts/setup" >"$work/out" 2>"$work/err" || status=$?
}
calls() { if [ -f "$work/calls.log" ]; then wc -l <"$work/calls.log"; else echo 0; fi; }
show() { echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; } >&2

case $case in
waits_for_the_lock)
  run_setup locked-twice 0 60
  [ "$status" -eq 0 ] || { show; fail "setup did not wait for the lock (exit $status)"; }
  grep -q "waiting up to 60 s" "$work/err" || { show; fail "setup did not say that it waits"; }
  grep -q "process 4242 (unattended-upgr)" "$work/err" || { show; fail "setup did not name the lock's holder"; }
  [ "$(grep -c waiting "$work/err")" -eq 1 ] || { show; fail "setup said more than once that it waits"; }
  [ "$(calls)" -eq 4 ] || fail "expected update twice locked, then update and install: $(cat "$work/calls.log")"
  tail -n 1 "$work/calls.log" | grep -q "^install .*cmake strace" || fail "the install did not follow the wait"
  ;;
gives_up_on_the_lock)
  run_setup locked 0
  [ "$status" -eq 1 ] || { show; fail "setup exited $status while the lock stayed held"; }
  grep -q "still holds its lock after 3 s" "$work/err" || { show; fail "setup did not say why it stopped"; }
  ;;
no_network)
  run_setup offline 0
  [ "$status" -eq 1 ] || { show; fail "setup exited $status without a network"; }
  [ "$(wc -l <"$work/err")" -eq 1 ] || { show; fail "without a network setup printed more than one line"; }
  grep -q "could not fetch the packages.*: cmake strace " "$work/err" || { show; fail "the line does not say which packages"; }
  ;;
no_root_no_sudo)
  run_setup installs 1000
  [ "$status" -eq 1 ] || { show; fail "setup exited $status without root or sudo"; }
  grep -q "as root or with sudo" "$work/err" || { show; fail "setup did not say it needs root or sudo"; }
  grep -qx "  apt-get install cmake strace" "$work/err" || { show; fail "setup did not list the packages"; }
  if grep -q "command not found" "$work/err"; then show; fail "setup tried a command that is not there"; fi
  [ "$(calls)" -eq 0 ] || fail "apt-get ran without root"
  ;;
nothing_missing)
  status=0
  env -i PATH="$bin" WORK="$work" MACHINE=locked UID_SEEN=1000 MISSING="" "$bin/bash" "$source/scripts/setup" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || { show; fail "setup exited $status with everything installed"; }
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || { show; fail "setup printed something with everything installed"; }
  [ "$(calls)" -eq 0 ] || fail "apt-get ran with everything installed"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "ok: setup $case"
