#!/usr/bin/env bash
# A headless run stopped by SIGTERM or SIGINT goes through the quit path: the quit hooks run
# and the store is committed (the quit time is stored then), and the exit code is 0.
set -u
exe="$1"; data="$2"
for sig in TERM INT; do
  rm -rf "$data"
  "$exe" --headless --data-dir "$data" >"$data.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do [ -f "$data/prefs.json" ] && break; sleep 0.1; done
  sleep 0.5
  kill -"$sig" "$pid"
  wait "$pid"; rc=$?
  if [ "$rc" -ne 0 ]; then echo "SIG$sig: exit code $rc"; exit 1; fi
  if ! grep -q '"GULLHAVEN_EndGameDate"' "$data/prefs.json"; then echo "SIG$sig: quit time not stored"; exit 1; fi
done
echo ok
