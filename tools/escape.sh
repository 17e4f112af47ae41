#!/usr/bin/env bash
# One entry point for players and developers:
#   tools/escape.sh play   install what is missing, build, start the game
#   tools/escape.sh test   install what is missing, build (plain and sanitized), run every test
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

packages=(
  build-essential cmake pkg-config git
  libtomlplusplus-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin iso-codes fonts-noto-cjk python3
  libfluidsynth-dev fluid-soundfont-gm vorbis-tools ffmpeg
  xvfb xauth
)

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm fetches the flag pictures; a machine may already have Node.js from elsewhere.
  command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  # npm keeps its own copy of the lock inside node_modules; an older one means the lock changed.
  if [[ -f package.json && ( ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ) ]]; then
    npm ci --no-audit --no-fund --ignore-scripts
  fi
}

jobs="${ESCAPE_JOBS:-$(nproc)}"

build() { # dir, extra cmake args...
  local dir="$1"; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  play)
    install_packages
    build build
    shift
    exec ./build/escape-room "$@"
    ;;
  test)
    install_packages
    build build
    build build-san -DESCAPE_SANITIZE=ON -DESCAPE_BENCH=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    (cd build && ctest --output-on-failure -j "$jobs")
    (cd build-san && ctest --output-on-failure -j "$jobs" -LE bench)
    # The window and screenshot tests, on a virtual display with silent audio. The X and D-Bus
    # libraries that SDL loads keep memory LeakSanitizer cannot tell from a leak: leaks go
    # unchecked in that one run, every other sanitizer check stays on.
    if [[ -x build/tests/test_sdl ]]; then
      ESCAPE_WINDOW_TESTS=1 SDL_AUDIODRIVER=dummy xvfb-run -a build/tests/test_sdl --gtest_brief=1
      ESCAPE_WINDOW_TESTS=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        xvfb-run -a build-san/tests/test_sdl --gtest_brief=1
    fi
    ;;
  *)
    echo "usage: tools/escape.sh play|test" >&2
    exit 2
    ;;
esac
