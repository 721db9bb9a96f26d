#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from
# there with nothing of the source or build tree to lean on, as `make test`
# does:  InstallTest.sh BUILD SOURCE
# - no installed file names the source or build folder (the programs are
#   installed stripped: debug information aside, they must carry no path of
#   the machine that built them), so no program can reach the source tree's
#   assets; each runs in an empty folder with an empty environment;
# - the server's unit names the installed fishserver, its state folder and a
#   user of its own, and its ExecStart line, run as systemd would run it (on
#   ports the system picks), serves tables: the fish paths came from the prefix;
# - fishload seats a player there with the client key of the installed
#   configuration, which the server read from its own;
# - the game plays the offline session headless, which it cannot do without
#   the installed assets, and its pictures differ from those of a run told
#   to use no art: it found the installed art.
set -euo pipefail
build=$1 source=$2
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || { kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install: $*"
  [ ! -f "$work/server.log" ] || { echo "--- server log"; tail -n 20 "$work/server.log"; }
  exit 1
}
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
for program in fishtable fishserver fishload; do
  [ -x "$prefix/bin/$program" ] || fail "no $program in $prefix/bin"
done
[ -f "$prefix/share/fishtable/assets/config/game.conf" ] || fail "no configuration among the installed assets"
[ -n "$(ls "$prefix/share/fishtable/art" 2>/dev/null)" ] || fail "no placeholder art installed"

# A path into either tree, as __FILE__ or a compiled-in folder would leave it:
# the folder followed by one of its entries (a bare short folder name such as
# /src could occur in any binary by chance).
patterns=()
for tree in "$source" "$build"; do
  for entry in "$tree"/*; do patterns+=(-e "$entry"); done
done
named="$(grep -r -l -a -F "${patterns[@]}" "$prefix" || true)"
[ -z "$named" ] || fail "these installed files name the source or build folder: $named"

unit="$prefix/lib/systemd/system/fishserver.service"
[ -f "$unit" ] || fail "no unit file at $unit"
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
[ "${exec_start%% *}" = "$prefix/bin/fishserver" ] || fail "ExecStart names \"${exec_start%% *}\", not the installed fishserver"
for line in 'StateDirectory=fishserver' 'DynamicUser=yes' 'WantedBy=multi-user.target'; do
  grep -qx "$line" "$unit" || fail "the unit has no line $line"
done
[[ "$exec_start" == *'--data ${STATE_DIRECTORY}'* ]] || fail "ExecStart keeps its data elsewhere than the state folder: $exec_start"

mkdir -p "$work/empty" "$work/state"
cd "$work/empty"
clean_env=(env -i "PATH=/usr/bin:/bin" "HOME=$work/empty")
# systemd puts the state folder in STATE_DIRECTORY and expands ${...} in
# ExecStart; the ports the system picks come after the unit's own arguments.
command_line="${exec_start//\$\{STATE_DIRECTORY\}/$work/state}"
read -r -a server_command <<<"$command_line"
"${clean_env[@]}" "${server_command[@]}" --game-port 0 --registration-port 0 --table-port 0 >"$work/server.log" 2>&1 &
server_pid=$!
deadline=$((SECONDS + 60))
until grep -q '^fishserver ready' "$work/server.log"; do
  kill -0 "$server_pid" 2>/dev/null || fail "the installed server stopped before it was ready"
  [ "$SECONDS" -lt "$deadline" ] || fail "the installed server was not ready within 60 s"
  sleep 0.1
done
ready="$(grep -m 1 '^fishserver ready' "$work/server.log")"
game_port="$(sed -n 's/.* game 127\.0\.0\.1:\([0-9]*\),.*/\1/p' <<<"$ready")"
table_port="$(sed -n 's/.* table 127\.0\.0\.1:\([0-9]*\).*/\1/p' <<<"$ready")"
[ -n "$game_port" ] || fail "no game port in \"$ready\""
[ -n "$table_port" ] && [ "$table_port" != 0 ] || fail "the installed server serves no tables: \"$ready\""
[ -n "$(ls "$work/state")" ] || fail "the server kept nothing in its state folder"

load="$("${clean_env[@]}" "$prefix/bin/fishload" --players 1 --tables 1 --seconds 1 --game-port "$game_port" 2>&1)" ||
  fail "fishload failed: $load"
grep -q 'seated 1 ' <<<"$load" || fail "fishload seated nobody: $load"

play() {
  local snapshots=$1
  shift
  "${clean_env[@]}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$prefix/bin/fishtable" --headless \
    --script "$source/tests/app/scripts/offline_session.txt" --seed 42 --snapshot-dir "$snapshots" "$@" \
    >"$work/game.log" 2>&1 || { tail -n 20 "$work/game.log"; fail "the installed game did not play the offline session"; }
}
play "$work/snapshots"
play "$work/snapshots-no-art" --art "$work/no-art"
[ -n "$(ls "$work/snapshots")" ] || fail "the game wrote no snapshot"
! diff -rq "$work/snapshots" "$work/snapshots-no-art" >/dev/null || fail "the game drew the same pictures without its art"
echo "install: the programs installed into a fresh prefix run from there"
