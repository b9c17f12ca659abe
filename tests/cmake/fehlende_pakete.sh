#!/bin/sh
# A machine without the build's Debian packages learns every one of them in one configure run:
# with all that is installed hidden from CMake's search (under / and /usr, and the programs on
# the path), the message names each package the default options need.
source_dir=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
output=$(cmake -S "$source_dir" -B "$work" -G "Unix Makefiles" -DCMAKE_MAKE_PROGRAM="$(command -v make)" \
    -DCMAKE_CXX_COMPILER="$(command -v g++)" "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/" \
    "-DCMAKE_IGNORE_PATH=/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin" 2>&1)
status=$?
failed=0
[ "$status" -ne 0 ] || { echo "configure succeeded with every package hidden"; failed=1; }
for package in libboost-dev libfast-float-dev gettext libgl-dev qt6-base-dev libgtest-dev libpng-dev; do
    case $output in
        *"$package"*) ;;
        *) echo "not named: $package"; failed=1 ;;
    esac
done
echo "$output"
exit "$failed"
