#!/usr/bin/env bash
# Installs what is missing, builds the release benchmarks and runs every one. Extra arguments go
# to each benchmark program (for example --benchmark_min_time=0.01 for a quick pass).
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release

# Benchmarks that open windows render offscreen.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
for Bench in Build/release/Bench/Bench*; do
    echo "== $(basename "$Bench")"
    "$Bench" "$@"
done
