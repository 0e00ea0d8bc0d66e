#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: release, and checked
# (AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh

# Tests never touch the person's own folders.
Scratch=$(mktemp -d)
trap 'rm -rf "$Scratch"' EXIT
export VERTIGYRO_SAVED_DIR="$Scratch/Saved"
export XDG_CONFIG_HOME="$Scratch/config"
export XDG_DATA_HOME="$Scratch/data"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

for Preset in release checked; do
    echo "== $Preset build"
    cmake --preset "$Preset" >/dev/null
    cmake --build --preset "$Preset"
    echo "== $Preset tests"
    # The JUnit record (in the build folder) lets CI count the skipped tests.
    ctest --preset "$Preset" --output-junit TestResults.xml
done
