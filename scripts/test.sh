#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
# --sanitize builds it with AddressSanitizer and UndefinedBehaviorSanitizer in its own tree
# (ASAN_BUILD_DIR, default build-asan/) and runs it there; any finding fails its test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

sanitize=0
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=1 ;;
        *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
    esac
done

"$ROOT/scripts/setup.sh"
if [ "$sanitize" -eq 1 ]; then
    export BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    # Leak detection stays off unless asked for (ASAN_OPTIONS=detect_leaks=1): a coroutine whose
    # answer can no longer come, because the test tore down the database or channel it waited on,
    # keeps its frame, and LeakSanitizer reports every such frame as a leak at exit.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}"
    # Set before building: test discovery runs the test binaries as part of the build.
    "$ROOT/scripts/build.sh" -DZEMBIRA_SANITIZE=ON -DZEMBIRA_BUILD_BENCH=OFF
else
    "$ROOT/scripts/build.sh"
fi
cd "${BUILD_DIR:-$ROOT/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
