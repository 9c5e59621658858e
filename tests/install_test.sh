#!/bin/sh
# Installs the build into a temporary prefix holding a blank, whose bin/
# exists before with a file of its own, and checks the installed copy: the
# program converts the bundled example as the golden files show, man finds
# its page, the examples are there and the manual page's examples work on
# them in a folder of the user's, writing nothing into the installed tree.
# Then scripts/uninstall must leave the prefix exactly as it was, after
# installing twice too, and refuse a manifest that is not the install's.
# Usage: install_test.sh CMAKE BUILD_DIR CONFIG SOURCE_DIR
set -eu
cmake=$1 build=$2 config=$3 source=$4
# The installs here go into the test's own folders only.
unset DESTDIR

top=$(mktemp -d "${TMPDIR:-/tmp}/plancopy-install.XXXXXX")
prefix="$top/with blank"
uninstall="$source/scripts/uninstall"

manifest="$build/install_manifest.txt"
record="$build/install_folders.txt"
# shellcheck source=tests/build_records.sh
. "$(dirname "$0")/build_records.sh"
keep_build_records "$build" "$top/saved"
trap 'restore_build_records; rm -rf "$top"' EXIT

fail() { echo "install test: $*" >&2; exit 1; }
install_into() {
  if [ -n "$config" ]; then
    "$cmake" --install "$build" --prefix "$1" --config "$config" >/dev/null
  else
    "$cmake" --install "$build" --prefix "$1" >/dev/null
  fi
}
# Every name under a folder, with its kind, one a line.
listing() {
  (cd "$1" && find . -exec sh -c \
    'for name; do if [ -d "$name" ]; then echo "$name/"; else echo "$name"; fi; done' \
    sh {} + | LC_ALL=C sort)
}
created() { sed -n 's/^created //p' "$record" | LC_ALL=C sort; }

mkdir -p "$prefix/bin"
echo "a tool of the user's" >"$prefix/bin/unrelated"
listing "$prefix" >"$top/before"

install_into "$prefix"
[ -x "$prefix/bin/plancopy" ] || fail "bin/plancopy missing or not executable"
page="$prefix/share/man/man1/plancopy.1"
[ -f "$page" ] || fail "share/man/man1/plancopy.1 missing"
cmp -s "$page" "$source/docs/plancopy.1" || fail "installed manual page differs"
if command -v man >/dev/null 2>&1; then
  found=$(man -M "$prefix/share/man" -w plancopy 2>/dev/null) ||
    fail "man does not find the installed page"
  [ "$found" = "$page" ] || fail "man finds $found, not $page"
fi
examples="$prefix/share/doc/plancopy/examples"
for file in "$source"/examples/*.aex "$source"/examples/*.src; do
  cmp -s "$file" "$examples/${file##*/}" ||
    fail "share/doc/plancopy/examples/${file##*/} missing or different"
done

# The folders the install made, and not bin/ nor the prefix, which were there.
for folder in share share/doc share/doc/plancopy share/doc/plancopy/examples \
  share/man share/man/man1; do
  echo "$prefix/$folder"
done | LC_ALL=C sort >"$top/created.expected"
created >"$top/created.first"
cmp -s "$top/created.expected" "$top/created.first" ||
  fail "the record's created folders are not the ones the install made:
$(diff "$top/created.expected" "$top/created.first")"

# The README's first command, run with the installed program.
work="$top/work"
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

# The manual page's examples, as written but for the prefix, with the
# installed program, in a folder of the user's. The later ones convert a
# folder of drawings: the user's own, here the installed examples.
listing "$prefix" >"$top/installed"
run="$top/man examples"
mkdir "$run"
RUN=$run awk '/^\.SH / { inside = ($2 == "EXAMPLES") }
     inside && /^\.EE/ { block = 0 }
     block { print > (ENVIRON["RUN"] "/example" count ".sh") }
     inside && /^\.EX/ { block = 1; count++ }' "$page"
[ -f "$run/example1.sh" ] || fail "no example in the manual page's EXAMPLES"
for script in "$run"/example*.sh; do
  if sed 's/\\-//g; s/\\(aq//g; s/\\e//g' "$script" | grep -qF "\\"; then
    fail "${script##*/}: an escape the test does not read back"
  fi
  # shellcheck disable=SC2016 # "$PREFIX" is for the example's shell
  sed 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\e/\\/g; s|/usr/local|"$PREFIX"|g' \
    "$script" >"$script.run"
done
# shellcheck disable=SC2016 # as written into the example
grep -qF '"$PREFIX"/share/doc/plancopy/examples' "$run/example1.sh.run" ||
  fail "the manual page's first example does not take the installed examples"
status=0
(cd "$run" && PREFIX="$prefix" PATH="$prefix/bin:$PATH" sh example1.sh.run \
  >demo.printed 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "the manual page's first example ended with status $status"
cmp "$run/demo.sch" "$source/tests/data/demo.sch" ||
  fail "the manual page's first example: demo.sch differs from tests/data/demo.sch"
cmp "$run/demo.printed" "$source/tests/data/demo.out" ||
  fail "the manual page's first example printed other than tests/data/demo.out"
mkdir "$run/drawings"
cp "$run"/examples/*.aex "$run/drawings/"
cp "$run/examples/demo.src" "$run/parts.src"
for script in "$run"/example*.sh.run; do
  [ "$script" != "$run/example1.sh.run" ] || continue
  rm -rf "$run/converted"
  status=0
  (cd "$run" && PREFIX="$prefix" PATH="$prefix/bin:$PATH" sh "$script" \
    >"$script.printed" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "${script##*/}: status $status: $(cat "$script.printed")"
  for drawing in "$run"/drawings/*.aex; do
    name=${drawing##*/}
    [ -s "$run/converted/${name%.aex}.sch" ] ||
      fail "${script##*/}: converted/${name%.aex}.sch not written"
  done
done
listing "$prefix" | cmp -s "$top/installed" - ||
  fail "the manual page's examples changed the installed tree"

# The guide's scripts, each in a clean folder of its own, with the
# installed program and the installed examples.
tests="$build/tests/plancopy_binary_tests"
if [ -x "$tests" ]; then
  PLANCOPY_GUIDE_PROGRAM="$prefix/bin/plancopy" \
    PLANCOPY_GUIDE_EXAMPLES="$prefix/share/doc/plancopy/examples" \
    "$tests" --gtest_filter=Guide.EveryScriptPrintsWhatTheGuideShows \
    >"$top/guide.printed" 2>&1 ||
    fail "the guide's scripts with the installed copy: $(tail -n 30 "$top/guide.printed")"
  grep -q "PASSED.*1 test" "$top/guide.printed" ||
    fail "the guide's scripts did not run with the installed copy"
  listing "$prefix" | cmp -s "$top/installed" - ||
    fail "the guide's scripts changed the installed tree"
else
  echo "install test: no binary tests built: the guide's scripts not run with the installed copy"
fi

# Installing again over the install: its folders stay on the record, the
# folders that were there before it do not come on.
install_into "$prefix"
created | cmp -s "$top/created.expected" - ||
  fail "installing again changed the record's created folders:
$(created | diff "$top/created.expected" -)"

# A manifest naming a file outside the install's folders is not the
# install's: nothing is removed.
cp -p "$manifest" "$top/manifest"
echo "not installed" >"$top/decoy"
{ cat "$top/manifest"; printf '\n%s\n' "$top/decoy"; } >"$manifest"
if sh "$uninstall" "$build" >"$top/refused" 2>&1; then
  fail "uninstall took a manifest naming $top/decoy"
fi
[ -f "$top/decoy" ] || fail "uninstall removed a file outside the install"
listing "$prefix" | cmp -s "$top/installed" - ||
  fail "a refused uninstall changed the installed tree"
cp -p "$top/manifest" "$manifest"

sh "$uninstall" "$build" >"$top/uninstalled" ||
  fail "uninstall failed: $(cat "$top/uninstalled")"
listing "$prefix" | cmp -s "$top/before" - ||
  fail "uninstall did not leave the prefix as it was before the install:
$(listing "$prefix" | diff "$top/before" -)"
[ "$(cat "$prefix/bin/unrelated")" = "a tool of the user's" ] ||
  fail "uninstall changed bin/unrelated"

# Folders that no record says an install made are never removed, though
# an install put files in them.
install_into "$prefix"
rm "$record"
install_into "$prefix"
[ -z "$(created)" ] || fail "the record claims folders that were there: $(created)"
sh "$uninstall" "$build" >"$top/uninstalled" ||
  fail "uninstall failed: $(cat "$top/uninstalled")"
{ cat "$top/before"; while IFS= read -r folder; do echo ".${folder#"$prefix"}/"; done <"$top/created.expected"; } |
  LC_ALL=C sort >"$top/kept"
listing "$prefix" | cmp -s "$top/kept" - ||
  fail "uninstall without a record of the folders removed more than the files:
$(listing "$prefix" | diff "$top/kept" -)"

# DESTDIR: the manifest's names lack it, the record keeps it.
stage="$top/stage dir"
mkdir "$stage"
DESTDIR=$stage
export DESTDIR
install_into "/opt/plan copy"
unset DESTDIR
[ -x "$stage/opt/plan copy/bin/plancopy" ] || fail "DESTDIR: bin/plancopy missing"
sh "$uninstall" "$build" >"$top/uninstalled" ||
  fail "uninstall after a DESTDIR install failed: $(cat "$top/uninstalled")"
[ "$(listing "$stage")" = "./
./opt/" ] || fail "uninstall after a DESTDIR install left: $(listing "$stage")"

restore_build_records
for file in "$manifest" "$record"; do
  saved="$top/saved/${file##*/}"
  if [ -e "$saved" ]; then
    cmp -s "$saved" "$file" || fail "the build's ${file##*/} was not put back"
  else
    [ ! -e "$file" ] || fail "a ${file##*/} was left in the build folder"
  fi
done
echo "installed into $prefix, ran the manual page's examples and the guide's scripts, uninstalled"
