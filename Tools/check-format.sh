#!/usr/bin/env bash
# Fails, naming the files, when a C++ file that git tracks differs from the repository's
# .clang-format. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/install-dependencies.sh

Unformatted=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 40 -P "$(nproc)" \
    sh -c 'for File; do clang-format --dry-run -Werror "$File" >/dev/null 2>&1 || echo "$File"; done' sh)
if [ -n "$Unformatted" ]; then
    echo "Not formatted as .clang-format says:"
    echo "$Unformatted" | sort
    exit 1
fi
echo "Formatting: every C++ file as .clang-format says."
