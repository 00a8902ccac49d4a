#!/usr/bin/env bash
# Captures from the unscripted simulator with the example client, and has ffprobe read the file.
# Usage: probe_transport_stream.sh PROGRAMS FILE
set -euo pipefail
rm -f "$2"
wine "$1/zdclient.exe" grab streaming "capture_ts_file=$2" --frames 10 --output "$2.bmp"

streams=$(ffprobe -v error -count_frames -of csv=p=0 "$2" \
  -show_entries stream=codec_name,width,height,sample_rate,channels,nb_read_frames)
echo "$streams"
grep -Eq '^h264,720,576,[0-9]{2,}' <<<"$streams"
grep -Eq '^aac,48000,2,[0-9]{2,}' <<<"$streams"
