#!/bin/sh
# zarn without a display it can open: a plain message that names xvfb-run and the packages that
# bring it, and status 1, both when no display is set and when the one set cannot be reached.
program=$1
failed=0
for display in "" ":4711"; do
    message=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1 >/dev/null)
    status=$?
    echo "DISPLAY='$display': status $status"
    echo "$message"
    [ "$status" -eq 1 ] || { echo "expected status 1"; failed=1; }
    case $message in
        *"so the window cannot open"*"xvfb-run -a zarn"*"apt install xvfb xauth"*) ;;
        *) echo "expected the plain message"; failed=1 ;;
    esac
    case $message in
        *einstall*) echo "Qt's advice to reinstall is still there"; failed=1 ;;
    esac
done
exit $failed
