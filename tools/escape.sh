#!/usr/bin/env bash
# One entry point for players and developers:
#   tools/escape.sh play   install what is missing, build, start the game
#   tools/escape.sh test   install what is missing, build (plain and sanitized, warnings as errors),
#                          run every test (window tests on a virtual display, the fuzzers briefly,
#                          the browser version in headless Chromium), end with one line
#                          "N passed, N failed" for all
#   tools/escape.sh web    install what is missing, build the browser version into build-web/, serve it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

packages=(
  build-essential cmake pkg-config git
  libtomlplusplus-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin webp iso-codes fonts-noto-cjk python3
  libfluidsynth-dev fluid-soundfont-gm vorbis-tools ffmpeg
  xvfb xauth clang-format-14 clang libclang-rt-dev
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

# One line for every suite of both trees: "N passed, N failed" (skipped tests on a line before
# it). A run that left no results counts as a failure.
summarise() {
  python3 - "$@" <<'PY'
import sys
import xml.etree.ElementTree as ET
passed = failed = skipped = 0
for path in sys.argv[1:]:
    try:
        cases = ET.parse(path).getroot().iter("testcase")
    except (OSError, ET.ParseError):
        print(f"no test results in {path}")
        failed += 1
        continue
    for case in cases:
        if case.find("failure") is not None or case.get("status") == "fail":
            failed += 1
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            skipped += 1
        else:
            passed += 1
if skipped:
    print(f"{skipped} skipped")
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
}

jobs="${ESCAPE_JOBS:-$(nproc)}"

# The browser version: Debian's Emscripten and the companions SDL2 is built with, Debian's
# Chromium for its tests, fontTools for the font subset, dpkg-dev for apt-get source, cwebp for
# the package's pictures.
web_packages=(emscripten node-acorn chromium python3-fonttools dpkg-dev fonts-noto-cjk webp)

install_web_packages() {
  local missing=()
  for p in "${web_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    as_root apt-get update && as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y \
      --no-install-recommends "${missing[@]}"
  fi
  if [[ ! -f tests/web/node_modules/.package-lock.json || tests/web/package-lock.json -nt \
        tests/web/node_modules/.package-lock.json ]]; then
    (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

# Packs the assets the native game reads (build/generated), so it builds the native game first,
# which builds every asset it depends on. SDL2 and friends are built once into build-web/deps.
build_web() {
  cmake --build build -j "$jobs" --target escape-room
  backends/web/build_deps.sh build-web/deps
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DESCAPE_WEB_ASSETS="$root/build/generated" >/dev/null
  cmake --build build-web -j "$jobs"
  backends/web/sizes.sh build-web
}

configure() { # dir, extra cmake args...
  local dir="$1"; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() { # dir, extra cmake args...
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

case "${1:-}" in
  play)
    # Without a display the window cannot open: say what to do first, before any set-up output.
    if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && " ${*:2} " != *" --headless "* &&
          " ${*:2} " != *" --screenshot "* ]]; then
      echo "escape-room needs a display for its window: play it from a desktop session, or under a" \
           "virtual display (xvfb-run -a tools/escape.sh play), or without a window" \
           "(tools/escape.sh play --headless --script FILE)." >&2
      exit 1
    fi
    install_packages
    build build
    shift
    exec ./build/escape-room "$@"
    ;;
  test)
    install_packages
    # Warnings are errors here, so in CI too, which runs this command.
    build build -DESCAPE_WERROR=ON
    build build-san -DESCAPE_SANITIZE=ON -DESCAPE_BENCH=OFF -DESCAPE_WERROR=ON
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The window and screenshot tests run in ctest with the rest, on a virtual display with
    # silent audio (the sanitized tree runs them with leak checks off: see tests/CMakeLists.txt).
    export ESCAPE_WINDOW_TESTS=1 SDL_AUDIODRIVER=dummy
    status=0
    results=()
    for dir in build build-san; do
      result="$root/$dir/ctest-results.xml"
      rm -f "$result"
      results+=("$result")
      # Benchmarks are measurements, not tests: their own command runs them (README: Benchmarks).
      exclude=(-LE bench)
      xvfb-run -a ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${exclude[@]}" --output-junit "$result" ||
        status=1
    done
    # The fuzzers (tests/fuzz), a short fixed run each, in a clang tree of their own.
    if command -v clang++ >/dev/null; then
      CXX=clang++ configure build-fuzz -DESCAPE_FUZZ=ON -DESCAPE_SDL=OFF -DESCAPE_BENCH=OFF
      cmake --build build-fuzz -j "$jobs" --target fuzzers
      result="$root/build-fuzz/fuzz-results.xml"
      rm -f "$result"
      results+=("$result")
      ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs" --output-junit "$result" || status=1
    else
      echo "SKIPPED the fuzzers: clang++ is not installed"
    fi
    # The browser version in headless Chromium: skipped only when its tools cannot be installed.
    if install_web_packages && command -v emcmake >/dev/null && command -v chromium >/dev/null; then
      build_web # a build that fails ends the command here, as the native builds do
      result="$root/build-web/browser-results.xml"
      rm -f "$result"
      results+=("$result")
      node --test --test-reporter=tap --test-reporter-destination=stdout \
        --test-reporter=junit --test-reporter-destination="$result" tests/web/browser.test.mjs || status=1
    else
      echo "SKIPPED the browser tests: Emscripten or Chromium could not be installed"
    fi
    summarise "${results[@]}" || status=1
    exit "$status"
    ;;
  web)
    install_packages
    install_web_packages
    configure build
    build_web
    exec /usr/bin/python3 backends/web/serve.py build-web "${ESCAPE_WEB_PORT:-8080}"
    ;;
  *)
    echo "usage: tools/escape.sh play|test|web" >&2
    exit 2
    ;;
esac
