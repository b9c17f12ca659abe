#!/bin/sh
# Runs a screen-reader test: Orca with speech-dispatcher and espeak-ng in a German session, on a
# virtual X server with openbox, in a D-Bus session of its own, while PRUEFUNG (a Python script
# that uses orca_sitzung.py) drives a window or a page by keyboard and compares what was spoken.
#   orca_lauf.sh PRUEFUNG [ARGUMENTS...]     (PRUEFUNG gets OUTDIR ARGUMENTS...)
# Orca ends every other Orca of its user, so it runs as a user of its own, zarnorca (created
# here on first use; that and switching to it need root, exit 77 without). Runs of screen-reader
# tests wait for each other. ZARN_ORCA_PAKETE names further commands the test needs, as
# command:package pairs. The checkout and the build may lie in a folder that zarnorca cannot
# read (mktemp -d makes it 0700): the scripts, and each argument that is a file or a folder,
# are copied into the run's own folder first.
set -u
hier=$(cd "$(dirname "$0")" && pwd)
pruefung=$(readlink -f "$1")
shift
fehlt=
for paket in orca:orca speech-dispatcher:speech-dispatcher espeak-ng:espeak-ng xdotool:xdotool localedef:locales \
  Xvfb:xvfb openbox:openbox xprop:x11-utils dbus-run-session:dbus ${ZARN_ORCA_PAKETE:-}; do
  command -v "${paket%%:*}" >/dev/null 2>&1 || fehlt="$fehlt ${paket#*:}"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || fehlt="$fehlt speech-dispatcher-espeak-ng"
if [ -n "$fehlt" ]; then
  echo "missing Debian packages:$fehlt (scripts/test installs them)" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "the screen-reader test runs Orca as the user zarnorca, which needs root to create and to switch to" >&2
  exit 77
fi
id zarnorca >/dev/null 2>&1 || useradd -r -M -d /nonexistent -s /usr/sbin/nologin zarnorca || exit 1

exec 9>/tmp/zarnorca.lock
flock -w 600 9 || { echo "another screen-reader test held the lock for 10 minutes" >&2; exit 1; }

ordner=$(mktemp -d /tmp/zarnorca.XXXXXX)
chmod 755 "$ordner"
aufraeumen() {
  for p in $(pgrep -u zarnorca); do kill "$p" 2>/dev/null; done
  [ -n "${ZARN_ORCA_BEHALTEN:-}" ] || rm -rf "$ordner"
}
trap aufraeumen EXIT
trap 'exit 1' INT TERM HUP
for p in $(pgrep -u zarnorca); do kill "$p" 2>/dev/null; done
mkdir -p "$ordner/home/.config" "$ordner/xdg" "$ordner/locale" "$ordner/aus"
cp -r /etc/speech-dispatcher "$ordner/home/.config/speech-dispatcher"
cp "$hier/speechd.conf" "$ordner/home/.config/speech-dispatcher/speechd.conf"
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "/dev/null"\n  format "raw"\n}\n' >"$ordner/home/.asoundrc"
localedef -i de_DE -f UTF-8 "$ordner/locale/de_DE.UTF-8" 2>/dev/null || [ -d "$ordner/locale/de_DE.UTF-8" ] || {
  echo "could not make a German locale with localedef" >&2
  exit 1
}
mkdir "$ordner/werk"
cp "$hier"/*.py "$hier/../app/unter_x.sh" "$hier/../../scripts/x_server.sh" "$hier/../app/openbox.xml" "$pruefung" "$ordner/werk/"
n=0
for argument in "$@"; do
  shift
  if [ -e "$argument" ]; then
    n=$((n + 1))
    mkdir "$ordner/werk/$n"
    cp -r "$argument" "$ordner/werk/$n/"
    argument="$ordner/werk/$n/$(basename "$argument")"
  fi
  set -- "$@" "$argument"
done
chmod -R a+rX "$ordner/werk"
chmod 700 "$ordner/xdg"
chown -R zarnorca "$ordner/home" "$ordner/xdg" "$ordner/aus"
status=0
timeout 240 runuser -u zarnorca -- env HOME="$ordner/home" XDG_RUNTIME_DIR="$ordner/xdg" \
  LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LOCPATH="$ordner/locale" PYTHONPATH="$ordner/werk" \
  sh "$ordner/werk/unter_x.sh" "$ordner/werk/openbox.xml" \
  dbus-run-session -- /usr/bin/python3 "$ordner/werk/$(basename "$pruefung")" "$ordner/aus" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- what Orca said:" >&2
  cat "$ordner/aus/gesagt.txt" >&2 2>/dev/null
  grep -m 8 -A1 "SPEECH OUTPUT" "$ordner/aus/orca-debug.txt" >&2 2>/dev/null || tail -n 20 "$ordner/aus/orca-ausgabe.txt" >&2
  [ "$status" -eq 124 ] && echo "the screen-reader test ran past 240 s" >&2
fi
exit "$status"
