#!/usr/bin/env bash
# Starts the freshly built program on a virtual X server and writes a screenshot of its main window
# to build/screenshot/main-window.png (or to the path given as the first argument). The program
# themed_window_screenshots then writes the themed windows beside it: main-window-theme.png,
# main-window-hover.png (the pointer on the search button), results-window.png and after-search.png
# (a search of a small folder: the results window alone, and over the main window).
# Builds build/plain first. Usage: bash tests/window/screenshot.sh [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
out=${1:-build/screenshot/main-window.png}
mkdir -p "$(dirname "$out")"
cmake -S . -B build/plain >/dev/null
cmake --build build/plain -j "${JOBS:-4}" --target tessalin window_screenshot themed_window_screenshots >/dev/null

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
TESSALIN_SCREENSHOT_DIR=$(cd "$(dirname "$out")" && pwd) xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/plain/tests/window/themed_window_screenshots --gtest_brief=1 | grep '\.png$'

