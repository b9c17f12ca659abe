#!/bin/sh
# Runs a window test on a virtual X server of its own, with openbox as the window manager.
#   unter_x.sh OPENBOX_CONFIG TEST [ARGUMENTS...]
# The test starts once the window manager holds the screen (see starte_x below).
set -u
for werkzeug in Xvfb openbox xprop xwininfo; do
  if ! command -v "$werkzeug" >/dev/null 2>&1; then
    echo "$werkzeug is missing; scripts/test installs it" >&2
    exit 1
  fi
done
config=$1
shift

ordner=$(mktemp -d)
xvfb=
wm=
aufraeumen() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait
  rm -rf "$ordner"
}
trap aufraeumen EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display itself and names it once it accepts connections. The window
# manager must hold the screen before a window maps, or the window may stay unmapped; should
# it not come up within 10 s (it once could not reach a server that had just named its
# display), the server and it are started anew, three times at most.
starte_x() {
  rm -f "$ordner/anzeige"
  mkfifo "$ordner/anzeige"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ordner/anzeige" 2>"$ordner/xvfb.log" &
  xvfb=$!
  read -r nummer <"$ordner/anzeige"
  if [ -z "${nummer:-}" ]; then
    echo "Xvfb did not start:" >&2
    cat "$ordner/xvfb.log" >&2
    return 1
  fi
  DISPLAY=:$nummer
  export DISPLAY
  openbox --sm-disable --config-file "$config" >"$ordner/openbox.log" 2>&1 &
  wm=$!
  i=0
  while [ "$i" -lt 100 ]; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
    i=$((i + 1))
  done
  echo "no window manager on display :$nummer within 10 s:" >&2
  cat "$ordner/openbox.log" >&2
  kill "$wm" "$xvfb" 2>/dev/null
  wait
  wm='' xvfb='' nummer=''
  return 1
}
versuch=1
until starte_x; do
  [ "$versuch" -lt 3 ] || exit 1
  versuch=$((versuch + 1))
done

"$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- openbox:" >&2
  cat "$ordner/openbox.log" >&2
fi
exit "$status"
