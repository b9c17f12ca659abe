#!/bin/sh
# Runs a window test on a virtual X server of its own, with openbox as the window manager.
#   unter_x.sh OPENBOX_CONFIG TEST [ARGUMENTS...]
# The test starts once the window manager holds the screen (scripts/x_server.sh, found beside
# this script where a test copied both, else in the tree).
set -u
for tool in Xvfb openbox xprop xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing; scripts/test installs it" >&2
    exit 1
  fi
done
config=$1
shift
here=$(dirname "$0")
if [ -f "$here/x_server.sh" ]; then
  . "$here/x_server.sh"
else
  . "$here/../../scripts/x_server.sh"
fi

work=$(mktemp -d)
clean_up() {
  stop_x
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP

start_x "$work" "$config" || exit 1

"$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- openbox:" >&2
  cat "$work/openbox.log" >&2
fi
exit "$status"
