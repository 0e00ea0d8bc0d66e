#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets (clang, AddressSanitizer), writes their seeds
# and runs each target for FUZZ_SECONDS (15 unless set), several at once (FUZZ_JOBS, half the
# processors unless set). A crash leaves its input in Build/fuzz/Tests/Fuzz/Crashes/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

Fuzz=Build/fuzz/Tests/Fuzz
Seconds="${FUZZ_SECONDS:-15}"
Jobs="${FUZZ_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
"$Fuzz/VertigyroFuzzSeeds" "$Fuzz/Seeds"
mkdir -p "$Fuzz/Crashes" "$Fuzz/Logs"

RunTarget() {
    local Name
    Name=$(basename "$1")
    mkdir -p "$Fuzz/Corpus/$Name"
    if "$1" -max_total_time="$Seconds" -print_final_stats=1 -artifact_prefix="$Fuzz/Crashes/$Name-" \
        "$Fuzz/Corpus/$Name" "$Fuzz/Seeds/$Name" >"$Fuzz/Logs/$Name.log" 2>&1; then
        echo "== $Name for ${Seconds}s: passed"
    else
        echo "== $Name for ${Seconds}s: FAILED"
        cat "$Fuzz/Logs/$Name.log"
        return 1
    fi
}

Failed=0
Running=0
for Target in "$Fuzz"/Fuzz*; do
    [ -x "$Target" ] && [ -f "$Target" ] || continue
    RunTarget "$Target" &
    Running=$((Running + 1))
    if [ "$Running" -ge "$Jobs" ]; then
        wait -n || Failed=1
        Running=$((Running - 1))
    fi
done
while [ "$Running" -gt 0 ]; do
    wait -n || Failed=1
    Running=$((Running - 1))
done
exit "$Failed"
