#!/bin/sh
# What the screen reader says in the window: orca_pruefung.py drives the window by keyboard
# while Orca runs (tests/orca/orca_lauf.sh sets Orca up and runs it as the user zarnorca).
#   orca.sh ZARN
hier=$(cd "$(dirname "$0")" && pwd)
exec sh "$hier/../../orca/orca_lauf.sh" "$hier/orca_pruefung.py" "$(readlink -f "$1")"
