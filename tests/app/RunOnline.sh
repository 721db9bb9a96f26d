#!/usr/bin/env bash
# Plays an online script with the desktop host headless against a reference
# server of its own, as `make test` does:
#   RunOnline.sh HOST SERVER SCRIPT ASSETS WORK "SCENE SCENE ..." "TYPE ..."
# The server starts on ports the system picks, with a fresh data folder in
# WORK; the game is pointed at it through its configuration (the
# environment, as the README says for another server) and plays in real
# time. The run must end with status 0, its trace must show exactly the
# scenes given, in order, and a received message of each type given, and
# the server must end cleanly when told to.
set -euo pipefail
host=$1 server=$2 script=$3 assets=$4 work=$5 scenes=$6 received=$7
ready_seconds=60  # a sanitizer build starts slowly

source "$(dirname "$0")/../../scripts/own-server.sh"

rm -rf "$work"
mkdir -p "$work"
log="$work/server.log"
server_pid=""
stop_server() {
  [ -n "$server_pid" ] || return 0
  kill -TERM "$server_pid" 2>/dev/null || true
  local status=0
  wait "$server_pid" || status=$?
  server_pid=""
  return "$status"
}
trap 'stop_server || true' EXIT

fail() {
  echo "online session: $*"
  echo "--- server log"
  tail -n 40 "$log" || true
  exit 1
}

start_own_server "$server" "$assets" "$work/server-data" "$log" "$ready_seconds" || {
  server_pid="${own_server_pid:-}"
  fail "$own_server_error"
}
server_pid=$own_server_pid
echo "$own_server_ready"
game_port=$own_game_port
registration_port=$own_registration_port

forget_game_settings
status=0
FISHTABLE_SERVER_HOST=127.0.0.1 FISHTABLE_GAME_PORT="$game_port" FISHTABLE_REGISTRATION_PORT="$registration_port" \
  "$host" --headless --real-time --assets "$assets" --script "$script" --seed 42 \
  --trace "$work/trace.txt" --snapshot-dir "$work/snapshots" >"$work/output.txt" 2>&1 || status=$?
cat "$work/output.txt"
[ "$status" = 0 ] || fail "the game ended with status $status"

shown="$(sed -n 's/^[0-9]* [0-9.]* scene //p' "$work/trace.txt" | tr '\n' ' ' | sed 's/ $//')"
[ "$shown" = "$scenes" ] || fail "the scenes were \"$shown\", not \"$scenes\""
for type in $received; do
  grep -q " received type=$type on " "$work/trace.txt" || fail "no message of type $type was received"
done
# Every font the lobby's screens name is generated.
if grep -m 1 "missing font" "$work/output.txt"; then fail "a font the game names is missing"; fi
stop_server || fail "the server did not end cleanly"
echo "online session: every check passed ($work)"
