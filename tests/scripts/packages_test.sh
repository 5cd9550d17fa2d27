#!/usr/bin/env bash
# The Debian packages of scripts/package, unpacked into a temporary root
# and run from there: lintian finds no error in either; the game answers
# --version and plays headless to its report with the assets of that root
# (so the installed tree finds its files wherever it lies); the service
# answers --version and a leaderboard request with the configuration the
# package puts in etc/; the systemd unit, the desktop entry and the
# metainfo validate (where their checkers are installed); neither program
# holds a path of the build machine. Exits non-zero with the reason on the first
# failure. Usage: packages_test.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "packages_test: $*" >&2
  exit 1
}

lint=--lint
command -v lintian >/dev/null || {
  echo "packages_test: lintian is not installed (scripts/deps lintian): not run"
  lint=
}
"$repo/scripts/package" "$build" --no-build $lint >"$work/package.log" 2>&1 || {
  cat "$work/package.log" >&2
  fail "scripts/package failed"
}
cat "$work/package.log"
root="$work/root"
for deb in "$build"/packages/*.deb; do dpkg-deb -x "$deb" "$root"; done
# The game opens libcurl at its first request (no linked library names it).
game_deb=$(ls "$build"/packages/ropewick_*.deb)
dpkg-deb -f "$game_deb" Depends | grep -q 'libcurl4' || fail "the game's package does not depend on libcurl4"

# No path of this machine in the programs.
for exe in "$root/usr/games/ropewick" "$root/usr/bin/ropewick-service"; do
  [ -x "$exe" ] || fail "no $exe in the packages"
  if grep -q -F "$repo" "$exe"; then fail "$exe holds the path $repo"; fi
done

version=$(sed -n 's/^project(ropewick VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
for exe in "$root/usr/games/ropewick" "$root/usr/bin/ropewick-service"; do
  out=$("$exe" --version)
  [[ "$out" == "$(basename "$exe") $version"* ]] || fail "$exe --version says '$out', not $version"
done

"$root/usr/games/ropewick" --headless --frames 30 --report --data-dir "$work/data" \
  >"$work/report" 2>"$work/game.log" || { cat "$work/game.log" >&2; fail "the game failed"; }
grep -q '"page":"MenuPage"' "$work/report" || fail "no menu in the report: $(cat "$work/report")"
grep -q -F "'$root/usr/share/ropewick/assets/images'" "$work/game.log" ||
  fail "the game did not read the root's assets: $(cat "$work/game.log")"
if grep -q '\[error\]' "$work/game.log"; then fail "the game logged an error: $(cat "$work/game.log")"; fi
# The installed game is the build that checked the asset files: its
# manifest of them vouches for them.
[ -f "$root/usr/share/ropewick/assets.manifest" ] || fail "no asset manifest in the package"
if grep -q 'is no manifest' "$work/game.log"; then fail "the package's asset manifest is of no use: $(cat "$work/game.log")"; fi
[ -f "$root/usr/share/ropewick/assets.images" ] || fail "no image pack in the package"
if grep -q 'is no image pack' "$work/game.log"; then fail "the package's image pack is of no use: $(cat "$work/game.log")"; fi

# The service with the packaged configuration, its folders in the root.
conf="$root/etc/ropewick-service/service.conf"
[ -f "$conf" ] || fail "no $conf"
sed -e "s|^icons = /|icons = $root/|" -e "s|^database = .*|database = sqlite:$work/service.sqlite|" \
  "$conf" >"$work/service.conf"
"$root/usr/bin/ropewick-service" --config "$work/service.conf" --port 0 \
  >"$work/service.out" 2>"$work/service.log" &
service_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/service.out")
  [ -n "$port" ] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$port" ] || fail "the service did not listen: $(cat "$work/service.log")"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /leaderboard HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
reply=$(cat <&3)
exec 3<&-
[[ "$reply" == "HTTP/1.1 200"* && "$reply" == *'"state":"success"'* ]] ||
  fail "the leaderboard answered: $reply"
if grep -q '\[error\]' "$work/service.log"; then fail "the service logged an error: $(cat "$work/service.log")"; fi

# The unit as packaged, its program in the root.
unit="$root/lib/systemd/system/ropewick-service.service"
[ -f "$unit" ] || fail "no $unit"
if command -v systemd-analyze >/dev/null; then
  sed "s|=/usr/bin/|=$root/usr/bin/|" "$unit" >"$work/ropewick-service.service"
  systemd-analyze verify "$work/ropewick-service.service" || fail "systemd-analyze verify"
else
  echo "packages_test: no systemd-analyze: the unit is not verified"
fi
# The desktop entry and the AppStream metainfo, where their checkers are installed.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/ropewick.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
fi
echo "packages_test: both packages unpacked and run"
