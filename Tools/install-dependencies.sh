#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
set -euo pipefail

Packages=(
    cmake ninja-build g++ clang clang-format pkg-config ccache
    libsdl2-dev libepoxy-dev libopenal-dev libbullet-dev libfreetype-dev nlohmann-json3-dev libstb-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libgtest-dev libgmock-dev libbenchmark-dev librsvg2-dev
    libgl1-mesa-dri libegl-mesa0 libgl-dev
)

Missing=()
for Package in "${Packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$Package" 2>/dev/null | grep -q "install ok installed"; then
        Missing+=("$Package")
    fi
done

if [ ${#Missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${Missing[*]}"
Sudo=()
if [ "$(id -u)" -ne 0 ]; then
    Sudo=(sudo)
fi
"${Sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${Sudo[@]}" apt-get install -y -qq --no-install-recommends "${Missing[@]}"
