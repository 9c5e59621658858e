#!/usr/bin/env bash
# The converter's library keeps no writable object of its own: a run owns
# its state. Lists the objects the library puts in .data or .bss, leaving
# out read-only tables and the compiler's own DW.ref entries.
#   tests/no_writable_globals.sh LIBRARY
set -euo pipefail
found=$(objdump -t "$1" | grep -E ' O \.(data|bss)' |
  grep -v -E '\.rel\.ro|DW\.ref\.' || true)
if [ -n "$found" ]; then
  echo "writable objects in $1:"
  printf '%s\n' "$found"
  exit 1
fi
echo "no writable objects in $1"
