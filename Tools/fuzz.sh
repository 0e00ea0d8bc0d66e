#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets (clang, AddressSanitizer), writes their seeds
# and runs each target for FUZZ_SECONDS (15 unless set). A crash leaves its input in
# Build/fuzz/Tests/Fuzz/Crashes/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

Fuzz=Build/fuzz/Tests/Fuzz
Seconds="${FUZZ_SECONDS:-15}"
"$Fuzz/VertigyroFuzzSeeds" "$Fuzz/Seeds"
mkdir -p "$Fuzz/Crashes"
for Target in "$Fuzz"/Fuzz*; do
    Name=$(basename "$Target")
    echo "== $Name for ${Seconds}s"
    mkdir -p "$Fuzz/Corpus/$Name"
    "$Target" -max_total_time="$Seconds" -print_final_stats=1 -artifact_prefix="$Fuzz/Crashes/$Name-" \
        "$Fuzz/Corpus/$Name" "$Fuzz/Seeds/$Name"
done
