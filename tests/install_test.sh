#!/bin/sh
# Installs the build into a temporary prefix and runs the installed program
# on the bundled example: it must print and write what the golden files hold,
# and its manual page must be where man looks for it.
# Usage: install_test.sh CMAKE BUILD_DIR CONFIG SOURCE_DIR
set -eu
cmake=$1 build=$2 config=$3 source=$4

prefix=$(mktemp -d "${TMPDIR:-/tmp}/plancopy-install.XXXXXX")

# Installing rewrites the build folder's list of installed files, which a
# user who installed from this folder needs to uninstall: it is put back as
# it was, or removed when there was none.
manifest="$build/install_manifest.txt"
saved="$prefix/install_manifest.saved"
had_manifest=no
if [ -e "$manifest" ]; then cp -p "$manifest" "$saved"; had_manifest=yes; fi
restore_manifest() {
  if [ "$had_manifest" = yes ]; then cp -p "$saved" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$prefix"' EXIT

if [ -n "$config" ]; then
  "$cmake" --install "$build" --prefix "$prefix" --config "$config" >/dev/null
else
  "$cmake" --install "$build" --prefix "$prefix" >/dev/null
fi

fail() { echo "install test: $*" >&2; exit 1; }
[ -x "$prefix/bin/plancopy" ] || fail "bin/plancopy missing or not executable"
page="$prefix/share/man/man1/plancopy.1"
[ -f "$page" ] || fail "share/man/man1/plancopy.1 missing"
cmp -s "$page" "$source/docs/plancopy.1" || fail "installed manual page differs"
if command -v man >/dev/null 2>&1; then
  found=$(man -M "$prefix/share/man" -w plancopy 2>/dev/null) ||
    fail "man does not find the installed page"
  [ "$found" = "$page" ] || fail "man finds $found, not $page"
fi

# The README's first command, run with the installed program.
work="$prefix/work"
mkdir -p "$work/examples" "$work/out"
cp "$source/examples/demo.aex" "$source/examples/demo.src" "$work/examples/"
status=0
(cd "$work" && "$prefix/bin/plancopy" examples/demo out/demo examples/demo \
  >out/demo.out) || status=$?
[ "$status" -eq 0 ] || fail "installed plancopy ended with status $status"
cmp "$work/out/demo.sch" "$source/tests/data/demo.sch" ||
  fail "demo.sch differs from tests/data/demo.sch"
cmp "$work/out/demo.out" "$source/tests/data/demo.out" ||
  fail "standard output differs from tests/data/demo.out"
restore_manifest
if [ "$had_manifest" = yes ]; then
  cmp -s "$saved" "$manifest" || fail "the build's install_manifest.txt was not put back"
else
  [ ! -e "$manifest" ] || fail "an install_manifest.txt was left in the build folder"
fi
echo "installed into $prefix and converted the example"
