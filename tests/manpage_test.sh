#!/bin/sh
# Renders the manual page with every groff warning enabled (and with man's
# own check where man is installed): any message on standard error fails.
# Exits 77 (skipped) when groff is not installed.
# Usage: manpage_test.sh PAGE
set -eu
page=$1
command -v groff >/dev/null 2>&1 || { echo "groff not installed"; exit 77; }

messages=$(mktemp "${TMPDIR:-/tmp}/plancopy-man.XXXXXX")
trap 'rm -f "$messages"' EXIT
groff -ww -rCHECKSTYLE=3 -man -Tutf8 "$page" 2>>"$messages" >/dev/null || true
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>>"$messages" >/dev/null ||
    true
fi
if [ -s "$messages" ]; then
  cat "$messages"
  exit 1
fi
echo "$page renders without warnings"
