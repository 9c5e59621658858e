#!/bin/sh
# The preloaded library seen through a few common tools: the calls it
# notes, in order, and the calls it makes fail instead of making them.
# Exits 77 (skipped) where the system will not preload it.
#   tests/preload/faults_test.sh LIBRARY
set -eu
case $1 in
  /*) library=$1 ;;
  *) library=$(pwd -P)/$1 ;;
esac
[ -f "$library" ] || { echo "no library $library"; exit 1; }
# Built with the address sanitizer, the library wants its runtime loaded
# first; the tools' own leaks are not this test's to find.
runtime=$(ldd "$library" 2>/dev/null | awk '/libasan/ { print $3 }')
preload="${runtime:+$runtime }$library"
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
here=$(pwd -P)
failures=0

# Runs the command line under the library, PLANCOPY_TEST_FAIL set to $1,
# the calls noted in ./log; sets $status.
traced() {
  rm -f log
  status=0
  env LD_PRELOAD="$preload" PLANCOPY_TEST_CALLS="$here/log" \
    PLANCOPY_TEST_FAIL="$1" sh -c "$2" >/dev/null 2>errors || status=$?
}

traced "" 'truncate -s 0 probe'
if grep -q -e 'cannot be preloaded' -e 'does not come first' \
  -e 'undefined symbol: __[a-z]*san_' errors; then
  echo "skipped: the library cannot be preloaded here:"
  cat errors
  exit 77
fi

# The tools' own reading and the shell's closes are left out: the calls on
# the test's files, in the order made.
traced "" 'truncate -s 4 a && sync a && mv a b && flock b true && rm b'
noted=$(awk -v here="$here/" '$1 != "close" &&
  (substr($2, 1, 1) != "/" || index($2, here) == 1)' log || true)
expected="create a
ftruncate $here/a
fsync $here/a
rename a -> b
create b
flock $here/b LOCK_EX
unlink b"
if [ "$noted" != "$expected" ]; then
  printf 'calls noted:\n%s\nexpected:\n%s\n' "$noted" "$expected"
  failures=$((failures + 1))
fi

# Each case starts from a file a holding a line: the failure asked for,
# the command line, its exit status, the line noted for the failed call,
# and what else holds after it, most often that the call was not made.
fails() {
  rm -f ./*
  echo line >a
  traced "$1" "$2"
  if [ "$status" != "$3" ] || ! grep -q -x -F "$4" log || ! eval "$5"; then
    printf '%s, %s: status %s, calls noted:\n' "$1" "$2" "$status"
    cat log errors 2>/dev/null || true
    failures=$((failures + 1))
  fi
}
fails fsync:1:EIO 'sync a' 1 "fsync $here/a FAILED EIO" true
fails "fsync:1:EIO:$here/b" 'touch b && sync a b' 1 \
  "fsync $here/b FAILED EIO" "grep -q -x -F 'fsync $here/a' log"
fails create:1:EROFS 'truncate -s 0 c' 1 'create c FAILED EROFS' '! test -e c'
fails write:1:ENOSPC 'echo more | tee a' 1 "write $here/a FAILED ENOSPC" \
  '! test -s a'
fails unlink:1:EACCES 'rm a' 1 'unlink a FAILED EACCES' 'test -e a'
fails rename:1:EXDEV 'mv a b' 0 'rename a -> b FAILED EXDEV' \
  "grep -q -x -F 'unlink a' log && test -s b"
fails flock:1:EWOULDBLOCK 'flock -n a true' 1 \
  "flock $here/a LOCK_EX|LOCK_NB FAILED EWOULDBLOCK" true
fails close:1:EIO 'truncate -s 0 a' 1 "close $here/a FAILED EIO" true

[ "$failures" -eq 0 ]
