#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset, build-asan/) and runs the whole test suite under them. Any
# sanitizer report fails the test it happens in, leaks included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Programs started by the tests inherit these.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake --preset asan
cmake --build --preset asan
ctest --preset asan
