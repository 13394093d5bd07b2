#!/usr/bin/env bash
# Starts the program with the quote inquiry screen open.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
exec "$build/bin/consorca-preview"
