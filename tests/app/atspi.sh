#!/bin/sh
# Reads the window over the assistive-technology bus, as a screen reader does.
#   atspi.sh ZARN
# Runs inside unter_x.sh (an X server with a window manager); starts a D-Bus session of its
# own, in which the accessibility bus is started on demand. What is missing is named by its
# Debian package, and the test fails.
set -u
missing=
command -v dbus-run-session >/dev/null 2>&1 || missing="$missing dbus"
[ -x /usr/libexec/at-spi-bus-launcher ] && [ -x /usr/libexec/at-spi2-registryd ] || missing="$missing at-spi2-core"
# Debian's Python, where the bindings are, whatever python3 comes first on the path.
/usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1 || missing="$missing python3-pyatspi"
if [ -n "$missing" ]; then
  echo "missing Debian packages:$missing (scripts/test installs them)" >&2
  exit 1
fi
exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_pruefung.py" "$@"
