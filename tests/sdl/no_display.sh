#!/usr/bin/env bash
# A player without a display is told first what to do, and SDL's audio and session warnings of
# that case are not shown.   no_display.sh ESCAPE_ROOM
set -u
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>&1 >/dev/null)
code=$?
first=${out%%$'\n'*}
[[ $code -eq 1 ]] || { echo "exit $code, expected 1"; exit 1; }
[[ $first == "escape-room: there is no display"*"xvfb-run"*"--headless --script"* ]] ||
  { echo "first line: $first"; exit 1; }
[[ $out != *ALSA* && $out != *XDG_RUNTIME_DIR* ]] || { echo "warnings shown: $out"; exit 1; }
