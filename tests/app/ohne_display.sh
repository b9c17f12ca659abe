#!/bin/sh
# zarn without a display it can open: a plain message that names xvfb-run and the packages that
# bring it, and status 1, both when no display is set and when the one set cannot be reached.
zarn=$1
fehler=0
for display in "" ":4711"; do
    meldung=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$zarn" 2>&1 >/dev/null)
    status=$?
    echo "DISPLAY='$display': status $status"
    echo "$meldung"
    [ "$status" -eq 1 ] || { echo "expected status 1"; fehler=1; }
    case $meldung in
        *"so the window cannot open"*"xvfb-run -a zarn"*"apt install xvfb xauth"*) ;;
        *) echo "expected the plain message"; fehler=1 ;;
    esac
    case $meldung in
        *einstall*) echo "Qt's advice to reinstall is still there"; fehler=1 ;;
    esac
done
exit $fehler
