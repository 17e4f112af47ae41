#!/usr/bin/env bash
# Prints what a player downloads from a browser build folder: each file as it lies and as it is
# sent (gzip -9, as backends/web/serve.py and the browser tests send it), and the totals.
set -euo pipefail
dir="${1:-build-web}"
files=(index.html page.css page.js escape-room.js escape-room.wasm escape-room.data.js escape-room.data)
total=0 sent=0
mb() { awk "BEGIN { printf \"%.2f MB\", $1 / 1048576 }"; }
for f in "${files[@]}"; do
  bytes=$(stat -c %s "$dir/$f")
  gz=$(gzip -9 -c "$dir/$f" | wc -c)
  total=$((total + bytes)) sent=$((sent + gz))
  printf '  %-22s %10d bytes, sent %10d\n' "$f" "$bytes" "$gz"
  [[ $f == escape-room.wasm ]] && wasm_gz=$gz
done
echo "  in all: $(mb $total), sent $(mb $sent) (budget 12 MB); WebAssembly sent $(mb $wasm_gz) (budget 3 MB)"
