#!/usr/bin/env bash
# Builds the client and boots it; arguments are passed to tessel-client (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tessel-client
exec build/release/app/tessel-client "$@"
