#!/bin/sh
# Runs a screen-reader test: Orca with speech-dispatcher and espeak-ng in a German session, on a
# virtual X server with openbox, in a D-Bus session of its own, while CHECK (a Python script
# that uses orca_sitzung.py) drives a window or a page by keyboard and compares what was spoken.
#   orca_lauf.sh CHECK [ARGUMENTS...]     (CHECK gets OUTDIR ARGUMENTS...)
# Orca ends every other Orca of its user, so it runs as a user of its own, zarnorca (created
# here on first use; that and switching to it need root, exit 77 without). Runs of screen-reader
# tests wait for each other. ZARN_ORCA_PACKAGES names further commands the test needs, as
# command:package pairs. The checkout and the build may lie in a folder that zarnorca cannot
# read (mktemp -d makes it 0700): the scripts, and each argument that is a file or a folder,
# are copied into the run's own folder first.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check=$(readlink -f "$1")
shift
missing=
for package in orca:orca speech-dispatcher:speech-dispatcher espeak-ng:espeak-ng xdotool:xdotool localedef:locales \
  Xvfb:xvfb openbox:openbox xprop:x11-utils dbus-run-session:dbus ${ZARN_ORCA_PACKAGES:-}; do
  command -v "${package%%:*}" >/dev/null 2>&1 || missing="$missing ${package#*:}"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || missing="$missing speech-dispatcher-espeak-ng"
if [ -n "$missing" ]; then
  echo "missing Debian packages:$missing (scripts/test installs them)" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "the screen-reader test runs Orca as the user zarnorca, which needs root to create and to switch to" >&2
  exit 77
fi
id zarnorca >/dev/null 2>&1 || useradd -r -M -d /nonexistent -s /usr/sbin/nologin zarnorca || exit 1

exec 9>/tmp/zarnorca.lock
flock -w 600 9 || { echo "another screen-reader test held the lock for 10 minutes" >&2; exit 1; }

work=$(mktemp -d /tmp/zarnorca.XXXXXX)
chmod 755 "$work"
clean_up() {
  for p in $(pgrep -u zarnorca); do kill "$p" 2>/dev/null; done
  [ -n "${ZARN_ORCA_KEEP:-}" ] || rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP
for p in $(pgrep -u zarnorca); do kill "$p" 2>/dev/null; done
mkdir -p "$work/home/.config" "$work/xdg" "$work/locale" "$work/aus"
cp -r /etc/speech-dispatcher "$work/home/.config/speech-dispatcher"
cp "$here/speechd.conf" "$work/home/.config/speech-dispatcher/speechd.conf"
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "/dev/null"\n  format "raw"\n}\n' >"$work/home/.asoundrc"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>/dev/null || [ -d "$work/locale/de_DE.UTF-8" ] || {
  echo "could not make a German locale with localedef" >&2
  exit 1
}
mkdir "$work/werk"
cp "$here"/*.py "$here/../app/unter_x.sh" "$here/../../scripts/x_server.sh" "$here/../app/openbox.xml" "$check" "$work/werk/"
n=0
for argument in "$@"; do
  shift
  if [ -e "$argument" ]; then
    n=$((n + 1))
    mkdir "$work/werk/$n"
    cp -r "$argument" "$work/werk/$n/"
    argument="$work/werk/$n/$(basename "$argument")"
  fi
  set -- "$@" "$argument"
done
chmod -R a+rX "$work/werk"
chmod 700 "$work/xdg"
chown -R zarnorca "$work/home" "$work/xdg" "$work/aus"
status=0
timeout 240 runuser -u zarnorca -- env HOME="$work/home" XDG_RUNTIME_DIR="$work/xdg" \
  LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LOCPATH="$work/locale" PYTHONPATH="$work/werk" \
  sh "$work/werk/unter_x.sh" "$work/werk/openbox.xml" \
  dbus-run-session -- /usr/bin/python3 "$work/werk/$(basename "$check")" "$work/aus" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- what Orca said:" >&2
  cat "$work/aus/gesagt.txt" >&2 2>/dev/null
  grep -m 8 -A1 "SPEECH OUTPUT" "$work/aus/orca-debug.txt" >&2 2>/dev/null || tail -n 20 "$work/aus/orca-ausgabe.txt" >&2
  [ "$status" -eq 124 ] && echo "the screen-reader test ran past 240 s" >&2
fi
exit "$status"
