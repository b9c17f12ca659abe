# A virtual X server of its own with openbox as the window manager, for scripts/bilder and the
# window's tests (tests/app/unter_x.sh). Sourced, by bash and by sh alike:
#   start_x WORK_DIR OPENBOX_CONFIG   starts both and exports DISPLAY; the servers' logs go to
#                                     WORK_DIR (xvfb.log, openbox.log); fails with a message
#   stop_x                            ends both (for the caller's trap on EXIT)
# x_server and window_manager hold their process ids while they run.
# shellcheck shell=sh

x_server=''
window_manager=''

# Xvfb picks a free display itself and names it once it accepts connections. The window
# manager must hold the screen before a window maps, or the window may stay unmapped; should it
# not come up within 10 s (it once could not reach a server that had just named its display),
# the server and it are started anew, three times at most.
start_x() {
  x_attempt=1
  until start_x_once "$1" "$2"; do
    if [ "$x_attempt" -ge 3 ]; then
      echo "no X server with a window manager after 3 attempts" >&2
      return 1
    fi
    x_attempt=$((x_attempt + 1))
  done
}

start_x_once() {
  rm -f "$1/display"
  mkfifo "$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  x_server=$!
  x_display=''
  read -r x_display <"$1/display" || true
  if [ -z "$x_display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$1/xvfb.log" >&2
    stop_x
    return 1
  fi
  DISPLAY=:$x_display
  export DISPLAY
  openbox --sm-disable --config-file "$2" >"$1/openbox.log" 2>&1 &
  window_manager=$!
  x_waited=0
  while [ "$x_waited" -lt 100 ]; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
    x_waited=$((x_waited + 1))
  done
  echo "no window manager on display :$x_display within 10 s:" >&2
  cat "$1/openbox.log" >&2
  stop_x
  return 1
}

stop_x() {
  if [ -n "$window_manager" ]; then
    kill "$window_manager" 2>/dev/null || true
    wait "$window_manager" 2>/dev/null || true
  fi
  if [ -n "$x_server" ]; then
    kill "$x_server" 2>/dev/null || true
    wait "$x_server" 2>/dev/null || true
  fi
  window_manager=''
  x_server=''
  return 0
}
