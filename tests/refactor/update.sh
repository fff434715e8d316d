#!/usr/bin/env bash
# Records the expected traces anew from the current build (after a change of behaviour on purpose).
cd "$(dirname "$0")/../.."
exec bash tests/refactor/compare.sh --update "${BUILD_DIR:-build}/dist/grumlet-sim" "${BUILD_DIR:-build}/dist"
