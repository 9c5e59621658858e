#!/bin/sh
# Builds the .deb into a temporary folder: it must carry the program, its
# manual page and the examples. cpack rewrites the build's install manifest
# with the package's names (/usr/bin/plancopy, ...): scripts/uninstall must
# then refuse it rather than take it for an install's. Exits 77 (skipped)
# without the tools cpack needs for a .deb.
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR
set -eu
cpack=$1 build=$2 source=$3
unset DESTDIR
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "$tool not installed (package dpkg-dev): no .deb to check"; exit 77; }
done

top=$(mktemp -d "${TMPDIR:-/tmp}/plancopy-package.XXXXXX")
manifest="$build/install_manifest.txt"
# shellcheck source=tests/build_records.sh
. "$(dirname "$0")/build_records.sh"
keep_build_records "$build" "$top/saved"
trap 'restore_build_records; rm -rf "$top"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$top/package" \
  >"$top/cpack.out" 2>&1 || fail "cpack failed: $(cat "$top/cpack.out")"
set -- "$top/package"/*.deb
[ -f "$1" ] || fail "cpack wrote no .deb: $(cat "$top/cpack.out")"
dpkg-deb -c "$1" | awk '{ print $6 }' >"$top/contents"
for name in usr/bin/plancopy usr/share/man/man1/plancopy.1; do
  grep -qxF "./$name" "$top/contents" || fail "the package lacks /$name"
done
for file in "$source"/examples/*.aex "$source"/examples/*.src; do
  name=usr/share/doc/plancopy/examples/${file##*/}
  grep -qxF "./$name" "$top/contents" || fail "the package lacks /$name"
done

# A broken refusal would remove the machine's own copy: checked only where
# there is none.
while IFS= read -r name || [ -n "$name" ]; do
  if [ -e "$name" ]; then
    echo "$name exists on this machine: the uninstall's refusal is not tried"
    exit 0
  fi
done <"$manifest"
if sh "$source/scripts/uninstall" "$build" >"$top/uninstall.out" 2>&1; then
  fail "uninstall took the manifest cpack wrote: $(cat "$top/uninstall.out")"
fi
grep -q "cpack" "$top/uninstall.out" ||
  fail "uninstall refused for another reason: $(cat "$top/uninstall.out")"
echo "the package carries the program, its page and the examples; uninstall refuses its manifest"
