#!/usr/bin/env bash
# scripts/play and scripts/test on a copy of the scripts, with cmake, ctest
# and the installer replaced by stand-ins that log what they are asked:
# play builds in a folder of its own (so a later scripts/test still finds
# its tests), shows the build's progress and starts the game with the
# player's arguments; test builds with the tests on and never passes when
# there are none. Exits non-zero with the reason on the first failure.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/scripts" "$work/bin"
cp "$repo/scripts/play" "$repo/scripts/test" "$repo/scripts/build" "$root/scripts/"
log="$work/log"
: >"$log"
# No installing and no browser build here.
printf '#!/bin/sh\nexit 0\n' >"$root/scripts/deps"
printf '#!/bin/sh\necho "web-test" >>"%s"\n' "$log" >"$root/scripts/web-test"
# cmake: logs each call; a build "makes" the game, which logs its arguments.
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
if [ "\$1" = --build ]; then
  mkdir -p "\$2/src"
  printf '#!/bin/sh\necho "game %s \$*" >>"%s"\n' "\$2" "$log" >"\$2/src/ropewick"
  chmod +x "\$2/src/ropewick"
  echo "[1/2] Building CXX object src/main.cpp.o"
fi
STUB
cat >"$work/bin/ctest" <<STUB
#!/usr/bin/env bash
echo "ctest \$* in \$(basename "\$PWD")" >>"$log"
STUB
chmod +x "$root/scripts/"* "$work/bin/"*
export PATH="$work/bin:$PATH"

fail() {
  echo "FAIL: $*" >&2
  echo "--- calls:" >&2
  cat "$log" >&2
  exit 1
}

out=$("$root/scripts/play" --seed 5 2>&1) || fail "scripts/play failed: $out"
grep -q '^cmake -S \. -B build-play .*-DROPEWICK_BUILD_TESTS=OFF' "$log" ||
  fail "scripts/play does not configure build-play without the tests"
grep -q -- '-B build ' "$log" && fail "scripts/play touches build/, the tests' folder"
grep -q '^game build-play --seed 5$' "$log" || fail "scripts/play does not start its game with the arguments"
grep -q '\[1/2\] Building' <<<"$out" || fail "scripts/play hides the build's progress: $out"

: >"$log"
"$root/scripts/test" >/dev/null 2>&1 || fail "scripts/test failed"
grep -q '^cmake -S \. -B build .*-DROPEWICK_BUILD_TESTS=ON' "$log" ||
  fail "scripts/test does not configure build/ with the tests on"
grep -q '^ctest .*--no-tests=error.* in build$' "$log" ||
  fail "scripts/test's ctest passes when no tests were found"
grep -q '^web-test$' "$log" || fail "scripts/test skips the browser tests"
echo "scripts/play and scripts/test: ok"
