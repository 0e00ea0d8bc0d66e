#!/usr/bin/env bash
# Installs what is missing, builds the release game and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release --target VertigyroRadodaGame
exec Build/release/VertigyroRadodaGame "$@"
