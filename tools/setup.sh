#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking the program needs.
# Safe to run again; runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  tcl-dev tk-dev tcl8.6-doc tk8.6-doc
  libicu-dev libuchardet-dev
  libzip-dev libxml2-dev
  libpoppler-private-dev poppler-data
  libpoppler-cpp-dev poppler-utils
  libgsf-1-dev
  libcairo2-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix googletest
  wine64
  xvfb xauth x11-apps xdotool
  fonts-dejavu-core
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
