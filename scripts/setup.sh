#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing. Quiet when
# everything is there already; safe to run again.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libcli11-dev qt6-base-dev
  fonts-dejavu-core clang libclang-rt-14-dev python3 make desktop-file-utils dpkg-dev file libpng-dev zlib1g-dev libdeflate-dev libpugixml-dev sdcc libmgba-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest xvfb xauth lintian
  bash-completion)
# The Windows programs' tests run under wine, which needs much of what it only recommends (its
# X11 driver's libraries, its fonts): these come with their recommendations.
with_recommends=(wine fonts-wine)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
missing_recommending=()
for p in "${with_recommends[@]}"; do installed "$p" || missing_recommending+=("$p"); done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_recommending[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]} ${missing_recommending[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "missing packages: ${missing[*]} ${missing_recommending[*]}; install them as root" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >&2
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
if [ ${#missing_recommending[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get install -y -qq "${missing_recommending[@]}" >&2
fi
