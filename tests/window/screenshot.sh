#!/usr/bin/env bash
# Starts the freshly built program on a virtual X server and writes a screenshot of its main window
# to build/screenshot/main-window.png (or to the path given as the first argument).
# Builds build/plain first. Usage: bash tests/window/screenshot.sh [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
out=${1:-build/screenshot/main-window.png}
mkdir -p "$(dirname "$out")"
cmake -S . -B build/plain >/dev/null
cmake --build build/plain -j "${JOBS:-4}" --target tessalin window_screenshot >/dev/null

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  build/plain/window/tessalin &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    xwininfo -name Tessalin >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 2  # past the start-up pause, and drawn
  build/plain/tests/window/window_screenshot "$1" 100 100 800 720
' _ "$out"
echo "$out"
