#!/bin/sh
# A machine without the build's Debian packages learns every one of them in one configure run:
# with all that is installed hidden from CMake's search (under / and /usr, and the programs on
# the path), the message names each package the default options need.
quelle=$1
ordner=$(mktemp -d) || exit 1
trap 'rm -rf "$ordner"' EXIT
ausgabe=$(cmake -S "$quelle" -B "$ordner" -G "Unix Makefiles" -DCMAKE_MAKE_PROGRAM="$(command -v make)" \
    -DCMAKE_CXX_COMPILER="$(command -v g++)" "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/" \
    "-DCMAKE_IGNORE_PATH=/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin" 2>&1)
status=$?
fehler=0
[ "$status" -ne 0 ] || { echo "configure succeeded with every package hidden"; fehler=1; }
for paket in libboost-dev libfast-float-dev gettext libgl-dev qt6-base-dev libgtest-dev libpng-dev; do
    case $ausgabe in
        *"$paket"*) ;;
        *) echo "not named: $paket"; fehler=1 ;;
    esac
done
echo "$ausgabe"
exit "$fehler"
