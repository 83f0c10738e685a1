#!/usr/bin/env bash
# Runs a Windows test executable under Wine for ctest (the crossing emulator).
# The program's output goes through a file: Wine now and then leaves a
# headless console host behind that still holds the program's standard
# output, and a pipe held open that way keeps ctest waiting until its timeout.
set -u
output=$(mktemp)
wine "$@" </dev/null >"$output" 2>&1
status=$?
cat "$output"
rm -f "$output"
exit $status
