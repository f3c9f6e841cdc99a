#!/usr/bin/env bash
# Builds the client and the demo server, serves the demo site at the client's built-in front address,
# boots the client against it (arguments are passed to tessel-client, see --help), stops the server and
# exits with the client's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tessel-client tessel-demo-server tessel_demo_package

front=$(sed -n 's/^TESSEL_FRONT_PREFIX:[A-Z]*=//p' build/release/CMakeCache.txt)
if [[ ! $front =~ ^http://([^/:]+):([0-9]+)(/.*)?$ ]]; then
  echo "run-client: the built-in front address '$front' names no http://HOST:PORT to serve the demo site at" >&2
  exit 2
fi
host=${BASH_REMATCH[1]}
port=${BASH_REMATCH[2]}

build/release/tools/demo-server/tessel-demo-server --root build/release/app/demo-site --host "$host" --port "$port" &
server=$!
trap 'kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

# Wait until the server answers (at most about 10 s), and give up at once if it has exited.
for ((try = 0; ; try++)); do
  if curl -fs --max-time 2 -o /dev/null "$front/Android.json"; then break; fi
  if ! kill -0 "$server" 2>/dev/null || ((try >= 100)); then
    echo "run-client: the demo server does not answer at $front" >&2
    exit 1
  fi
  sleep 0.1
done

status=0
build/release/app/tessel-client "$@" || status=$?
exit "$status"
