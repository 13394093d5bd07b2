#!/usr/bin/env bash
# Runs the whole suite on the offscreen platform, with a private PostgreSQL server when the
# database tests need one.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
