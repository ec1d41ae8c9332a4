#!/usr/bin/env bash
# Installs the Debian packages the build and the tests use, skipping those already present.
# Used by `make`, `make test` and .ci/run; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev zlib1g-dev
  libsdl2-dev
  xfonts-base fonts-liberation fonts-wine
  g++-mingw-w64-x86-64-posix
  wine64 wine xvfb xdotool x11-utils xclip imagemagick openbox
  clang-14 libclang-rt-14-dev
  nsis
  emscripten chromium
  lintian appstream desktop-file-utils
  pandoc graphviz
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
