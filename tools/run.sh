#!/usr/bin/env bash
# Sets up (Debian packages), builds and starts the program. On a machine without a display it starts
# the program on a virtual X server (Xvfb), where it runs unseen until it is ended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup.sh
cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/plain -j "${JOBS:-4}" --target tessalin

if [ -n "${DISPLAY:-}" ]; then
  exec build/plain/window/tessalin
fi
echo "No DISPLAY: starting on a virtual X server (xvfb-run)." >&2
exec xvfb-run -a -s "-screen 0 1920x1080x24" build/plain/window/tessalin
