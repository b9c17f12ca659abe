# Shared by the scripts: installs missing Debian packages and configures/builds in build/.
# shellcheck shell=bash
# The package lists are used by the scripts that source this file.
# shellcheck disable=SC2034

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build, the tests and the window need (make for a build with CMake's
# default generator).
base_packages=(g++ cmake ninja-build make pkg-config libgtest-dev libboost-dev libfast-float-dev qt6-base-dev libgl-dev libpng-dev
  fonts-dejavu-core xvfb xauth)
# The messages' catalogues: msgfmt compiles po/*.po, xgettext finds the texts for po/zarn.pot.
base_packages+=(gettext)
# The window's fallback font; the window manager and X tools of the window test under X.
base_packages+=(fonts-freefont-ttf openbox x11-utils)
# Qt's own texts in German (qtbase_de.qm), which Qt only recommends.
base_packages+=(qt6-translations-l10n)
# The window read over the assistive-technology bus, as a screen reader reads it.
base_packages+=(at-spi2-core python3-pyatspi dbus)
# What scripts/test needs on top: the locales' sources, from which a test makes a German locale;
# the screen reader that a test listens to, its speech, and the keys it sends.
test_packages=(locales orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xdotool)
# What scripts/bilder needs on top: pointer clicks, the screenshot and its conversion to PNG.
picture_packages=(xdotool x11-apps netpbm)
# What scripts/bench needs on top: Google Benchmark, AGG's headers to compare with, and
# /usr/bin/time for the script reader's memory.
bench_packages=(libbenchmark-dev libagg-dev time)
# What scripts/fuzz needs on top: clang and its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-14-dev cmake ninja-build libboost-dev libfast-float-dev)
# What scripts/web needs: emscripten with the headers-only libraries the core uses, and zopfli,
# which deflates the module into its script.
web_packages=(emscripten libboost-dev libfast-float-dev cmake ninja-build gettext zopfli)
# And scripts/web --test: GoogleTest's sources, the native build, the browsers and their drivers
# (WebKitGTK's under Xvfb; Firefox over WebDriver BiDi by puppeteer-core from npm, into
# build-web/npm, as web_test_npm says), and the screen reader that listens to two pages.
web_test_packages=(googletest chromium chromium-driver python3-selenium webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xauth
  firefox-esr nodejs "${base_packages[@]}" "${test_packages[@]}")
web_test_npm=(puppeteer-core@23)
# What scripts/package needs on top: the Debian package tools and the validators.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream man-db)
# What scripts/lint needs: the formatter of .clang-format, the checkers of the shell, Python,
# JavaScript (eslint reads .eslintrc.json) and CMake files, python3 for the JSON files, and git
# for the list of files.
lint_packages=(clang-format shellcheck pyflakes3 eslint cmake-format python3 git)
# And scripts/package --check, for a fresh Debian root.
check_packages=(debootstrap)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# apt_step LOG DESCRIPTION COMMAND...: runs an apt-get command with its output in LOG, a line
# every 20 s while it works (how many packages are unpacked and set up), and its duration.
apt_step() {
  local log=$1 what=$2
  shift 2
  local begun=$SECONDS
  echo "  $what"
  "$@" >>"$log" 2>&1 &
  local job=$! waited=0
  while kill -0 "$job" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
    if [ $((waited % 20)) -eq 0 ]; then
      local total unpacked set_up
      total=$(sed -n 's/^\([0-9]*\) upgraded, \([0-9]*\) newly installed.*/\2/p' "$log" | tail -n 1)
      unpacked=$(grep -c '^Unpacking ' "$log" || true)
      set_up=$(grep -c '^Setting up ' "$log" || true)
      echo "    ... $((SECONDS - begun)) s${total:+: of $total packages, $unpacked unpacked, $set_up set up}"
    fi
  done
  local status=0
  wait "$job" || status=$?
  echo "    took $((SECONDS - begun)) s"
  return "$status"
}

# with_progress WHAT [--status FUNCTION] COMMAND...: runs COMMAND; while it runs, a line every
# 30 s says that WHAT goes on, for how long so far, and what FUNCTION prints (how far it is).
# The command's output passes through; its status is the function's.
with_progress() {
  local what=$1 status_function=""
  shift
  if [ "${1:-}" = --status ]; then
    status_function=$2
    shift 2
  fi
  local begun=$SECONDS
  (
    waited=0
    while sleep 1; do
      waited=$((waited + 1))
      if [ $((waited % 30)) -eq 0 ]; then
        echo "  ... $what: $waited s${status_function:+, $($status_function)}"
      fi
    done
  ) &
  local ticker=$! status=0
  "$@" || status=$?
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  echo "  ($what took $((SECONDS - begun)) s)"
  return "$status"
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  local count packages="Debian packages"
  count=$(echo "$missing" | wc -l)
  [ "$count" -eq 1 ] && packages="Debian package"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "$count missing $packages, which only root can install (this is not root, and there is no sudo):" >&2
      echo "$missing" | xargs | fold -s -w 92 | sed 's/^/    /' >&2
      echo "As root, run: apt-get install $(echo "$missing" | xargs)" >&2
      echo "then run this script again." >&2
      exit 1
    fi
  fi
  echo "Installing $count missing $packages and what they need${sudo:+ (through sudo)}:"
  echo "$missing" | xargs | fold -s -w 92 | sed 's/^/    /'
  # The package manager's own output goes to a log that an error names.
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/zarn-packages.XXXXXX.log")
  echo "  (the package manager's output: $log)"
  if ! apt_step "$log" "updating the package lists" $sudo env DEBIAN_FRONTEND=noninteractive apt-get update; then
    echo "Could not update the package lists; the package manager's output is in $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  # shellcheck disable=SC2086
  if ! apt_step "$log" "installing them" $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing; then
    echo "Could not install these Debian packages: $(echo "$missing" | xargs)" >&2
    echo "The package manager's output is in $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  rm -f "$log"
  echo "  done"
}

# show_skipped BUILD_DIR: the reason of every test the last ctest run in BUILD_DIR skipped
# (ctest itself names them only).
show_skipped() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /: Skipped$/ { getline reason; print "Skipped: " name ": " reason }' "$log"
}

# prepare_aarch64: what the preset aarch64 needs: Debian's cross compiler, qemu, and GoogleTest
# built from Debian's sources with the cross compiler into build-aarch64/googletest.
prepare_aarch64() {
  ensure_packages cmake ninja-build g++-aarch64-linux-gnu qemu-user googletest libboost-dev libfast-float-dev gettext
  local arm_dir="$root_dir/build-aarch64"
  local gtest_prefix="$arm_dir/googletest"
  [ -f "$gtest_prefix/.built" ] && return 0
  # GoogleTest is not ours and has no preset: it gets the same cross toolchain by hand.
  cmake -S /usr/src/googletest -B "$arm_dir/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root_dir/cmake/aarch64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$arm_dir/googletest-build" -j 2
  cmake --install "$arm_dir/googletest-build" >/dev/null
  touch "$gtest_prefix/.built"
}

# prepare_web [--tests]: what the preset web needs: Boost and fast_float in folders of their own
# (em++ searches only its own sysroot), acorn for emscripten's tools, and with --tests
# GoogleTest built for WebAssembly from Debian's sources into build-web/googletest.
prepare_web() {
  local web_dir="$root_dir/build-web"
  mkdir -p "$web_dir/include/boost" "$web_dir/include/fast_float"
  ln -sfn /usr/include/boost "$web_dir/include/boost/boost"
  ln -sfn /usr/include/fast_float "$web_dir/include/fast_float/fast_float"
  export NODE_PATH=/usr/share/nodejs
  # A folder configured before the build took WebAssembly's own exceptions and its vector unit
  # keeps its flags in the cache: it is configured anew.
  if grep -Eq '^CMAKE_CXX_FLAGS:STRING=-f(wasm-)?exceptions$' "$web_dir/CMakeCache.txt" 2>/dev/null; then
    rm -f "$web_dir/CMakeCache.txt"
  fi
  [ "${1:-}" = --tests ] || return 0
  # With the exceptions the project uses (cmake/emscripten.cmake): one built with the other kind
  # does not link, so the mark names the kind.
  local gtest_prefix="$web_dir/googletest"
  [ -f "$gtest_prefix/.built-wasm-exceptions" ] && return 0
  rm -rf "$web_dir/googletest-build" "$gtest_prefix"
  emcmake cmake -S /usr/src/googletest -B "$web_dir/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$web_dir/googletest-build" -j 2
  cmake --install "$web_dir/googletest-build" >/dev/null
  touch "$gtest_prefix/.built-wasm-exceptions"
}

# configure_and_build PRESET [-B DIR] [cmake options...] [-- TARGET...]: configures with one of
# the presets in CMakePresets.json (in its folder, or in DIR) and builds its targets, or these.
configure_and_build() {
  local preset=$1 dir=""
  shift
  [ "${1:-}" = "-B" ] && dir=$2
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  # Configure's output goes to a log; when it fails, its end is shown, which names what is missing.
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/zarn-configure.XXXXXX.log")
  # The scripts (and so CI) treat the project's warnings as errors; a plain build does not.
  if ! (cd "$root_dir" && cmake --preset "$preset" -DZARN_WERROR=ON "${options[@]}") >"$log" 2>&1; then
    echo "Configuring the build (preset $preset) failed:" >&2
    tail -n 25 "$log" >&2
    rm -f "$log"
    exit 1
  fi
  # CMake's warnings are shown all the same.
  awk '/^CMake Warning/ { shown = 1 } /^-- / { shown = 0 } shown' "$log" >&2
  rm -f "$log"
  local build=(--preset "$preset")
  [ -n "$dir" ] && build=("$dir" -j 2)
  [ ${#targets[@]} -gt 0 ] && build+=(--target "${targets[@]}")
  (cd "$root_dir" && cmake --build "${build[@]}")
}
