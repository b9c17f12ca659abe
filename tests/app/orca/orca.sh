#!/bin/sh
# What the screen reader says in the window: orca_pruefung.py drives the window by keyboard
# while Orca runs (tests/orca/orca_lauf.sh sets Orca up and runs it as the user zarnorca).
#   orca.sh ZARN
here=$(cd "$(dirname "$0")" && pwd)
exec sh "$here/../../orca/orca_lauf.sh" "$here/orca_pruefung.py" "$(readlink -f "$1")"
