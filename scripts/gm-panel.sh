#!/usr/bin/env bash
# Draws the GM tool panel headless on a 960x640 screen, with its font from the demo package, into
# docs/gm-panel.png (or the file given as the first argument). A second argument holds the size slider
# at that value (32 to 128, default 48) while the frame is drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/gm-panel.png}
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tessel-gm-panel tessel_demo_package
exec build/release/keeper/tessel-gm-panel --package build/release/app/demo-package --out "$out" --size "${2:-48}"
