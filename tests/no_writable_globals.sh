#!/usr/bin/env bash
# The converter's library keeps no writable object of its own: a run owns
# its state. Lists the objects the library puts in .data or .bss, leaving
# out read-only tables and the compiler's own DW.ref entries. The one
# exception is the member built from run/signals.cpp: a signal handler can
# reach no run, so the flag and the temporary file's name it needs live
# there. objdump names each member of the archive before its symbols.
#   tests/no_writable_globals.sh LIBRARY
set -euo pipefail
exempt_member="signals.cpp.o"
found=$(objdump -t "$1" |
  awk -v exempt="$exempt_member" '
    / file format / { member = $1; sub(/:$/, "", member); next }
    member != exempt' |
  grep -E ' O \.(data|bss)' | grep -v -E '\.rel\.ro|DW\.ref\.' || true)
if [ -n "$found" ]; then
  echo "writable objects in $1:"
  printf '%s\n' "$found"
  exit 1
fi
echo "no writable objects in $1 outside $exempt_member"
