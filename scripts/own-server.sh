# Sourced by scripts/gallery and tests/app/RunOnline.sh: a reference server
# of the run's own, on ports the system picks, and a game that hears only
# of it.
#
# start_own_server SERVER ASSETS DATA_DIR LOG [READY_SECONDS]
#   starts SERVER with its store in DATA_DIR and its output in LOG and waits
#   for its ready line (60 s at most); sets own_server_pid, own_server_ready
#   (the line), own_game_port and own_registration_port. On failure returns 1
#   with why in own_server_error (own_server_pid stays set while it runs).
# forget_game_settings
#   unsets every FISHTABLE_ variable, so that the settings of the person
#   running the script stay out and only the address given here counts.

start_own_server() {
  local server="$1" assets="$2" data="$3" log="$4" limit="${5:-60}"
  mkdir -p "$data"
  "$server" --data "$data" --assets "$assets" --host 127.0.0.1 \
    --game-port 0 --registration-port 0 --table-port 0 >"$log" 2>&1 &
  own_server_pid=$!
  local deadline=$((SECONDS + limit))
  until grep -q '^fishserver ready' "$log"; do
    if ! kill -0 "$own_server_pid" 2>/dev/null; then
      own_server_error="the server stopped before it was ready"
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      own_server_error="the server was not ready within ${limit} s"
      return 1
    fi
    sleep 0.1
  done
  own_server_ready="$(grep -m 1 '^fishserver ready' "$log")"
  own_game_port="$(sed -n 's/.* game 127\.0\.0\.1:\([0-9]*\),.*/\1/p' <<<"$own_server_ready")"
  own_registration_port="$(sed -n 's/.* registration 127\.0\.0\.1:\([0-9]*\)[, ].*/\1/p' <<<"$own_server_ready")"
  if [ -z "$own_game_port" ] || [ -z "$own_registration_port" ]; then
    own_server_error="no ports in the ready line"
    return 1
  fi
}

forget_game_settings() {
  local name
  while IFS= read -r name; do unset "$name"; done < <(compgen -e | grep '^FISHTABLE_' || true)
}
