#!/usr/bin/env bash
# Prints what a player downloads from a browser build folder: each file, the total, and the
# WebAssembly compressed as a server would send it (gzip -9).
set -euo pipefail
dir="${1:-build-web}"
files=(index.html page.css page.js escape-room.js escape-room.wasm escape-room.data.js escape-room.data)
total=0
for f in "${files[@]}"; do
  bytes=$(stat -c %s "$dir/$f")
  total=$((total + bytes))
  printf '  %-22s %10d bytes\n' "$f" "$bytes"
done
wasm_gz=$(gzip -9 -c "$dir/escape-room.wasm" | wc -c)
printf '  %-22s %10d bytes (%.1f MB; budget 12 MB)\n' "download" "$total" "$(awk "BEGIN { print $total / 1048576 }")"
printf '  %-22s %10d bytes (%.2f MB; budget 3 MB)\n' "wasm, gzip -9" "$wasm_gz" "$(awk "BEGIN { print $wasm_gz / 1048576 }")"
