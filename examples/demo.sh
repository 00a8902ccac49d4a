#!/usr/bin/env bash
# What ./run demo shows, once everything is built and registered. Usage: demo.sh PROGRAMS OUTPUT
set -euo pipefail
programs=$1 output=$2
mkdir -p "$output"

zdclient() {
  printf '\n$ zdclient %s\n' "$*"
  wine "$programs/zdclient.exe" "$@"
}

printf '$ first_frame\n'
wine "$programs/first_frame.exe"
zdclient list
for family in decklink aja directshow streaming; do
  zdclient grab "$family" --frames 50 --output "$output/$family.bmp"
done
zdclient relay decklink aja --frames 50

# The first simulated card's output is cabled to the second card's input. Captions travel in the
# ancillary lines of a 10-bit signal.
ZD_SIMULATED_CABLE=1 zdclient relay decklink:0 vanc.capture_cc=true decklink:0 output.10bit=true \
  --frames 100 --check decklink:1 vanc.capture_cc=true
