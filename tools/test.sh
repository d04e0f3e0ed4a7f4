#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: plainly, under AddressSanitizer + UndefinedBehavior-
# Sanitizer, the concurrency tests under ThreadSanitizer, then the fuzz targets' seed corpora.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/setup.sh

jobs=${JOBS:-$(nproc)}
# Window tests need an X server; use the caller's when there is one.
xrun=()
if [ -z "${DISPLAY:-}" ]; then xrun=(xvfb-run -a -s "-screen 0 1920x1080x24"); fi

build() {  # build DIR [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== plain build"
build build/plain
echo "== plain tests"
"${xrun[@]}" ctest --test-dir build/plain -j "$jobs" --output-on-failure

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build build/asan -DTESSALIN_SANITIZE=address
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tools/lsan.supp \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "${xrun[@]}" ctest --test-dir build/asan -j "$jobs" --output-on-failure

echo "== ThreadSanitizer (concurrency tests)"
build build/tsan -DTESSALIN_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp \
  ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R 'Concurrency'

echo "== fuzz targets: seed corpora replayed"
CC=clang CXX=clang++ build build/fuzz -DTESSALIN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
shopt -s nullglob
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  seeds=()
  # Seeds of target foo_fuzz: fuzz/corpus/foo (or foo_fuzz), and the folders listed in fuzz/foo.seeds.
  for base in "${name%_fuzz}" "$name"; do
    [ -d "fuzz/corpus/$base" ] && seeds+=("fuzz/corpus/$base")
    if [ -f "fuzz/$base.seeds" ]; then
      while IFS= read -r line; do
        [ -n "$line" ] && [ -d "$line" ] && seeds+=("$line")
      done < "fuzz/$base.seeds"
    fi
  done
  if [ "${#seeds[@]}" -eq 0 ]; then echo "-- $name: no seeds"; continue; fi
  files=()
  for d in "${seeds[@]}"; do
    while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$d" -type f -print0)
  done
  echo "-- $name: ${#files[@]} inputs"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tools/lsan.supp "build/fuzz/fuzz/$name" -rss_limit_mb=512 "${files[@]}" >/dev/null 2>"build/fuzz/$name.log" ||
    { tail -50 "build/fuzz/$name.log"; exit 1; }
done
echo "== all test stages passed"
