# Shared by the scripts: installs missing Debian packages and configures/builds in build/.
# shellcheck shell=bash

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build, the tests and the window need.
base_packages=(g++ cmake ninja-build pkg-config libgtest-dev libboost-dev libfast-float-dev qt6-base-dev libgl-dev
  fonts-dejavu-core xvfb xauth)
# The window's fallback font; the window manager and X tools of the window test under X.
base_packages+=(fonts-freefont-ttf openbox x11-utils)
# Qt's own texts in German (qtbase_de.qm), which Qt only recommends.
base_packages+=(qt6-translations-l10n)
# The window read over the assistive-technology bus, as a screen reader reads it.
base_packages+=(at-spi2-core python3-pyatspi dbus)
# What scripts/bench needs on top: Google Benchmark, and AGG's headers to compare with.
bench_packages=(libbenchmark-dev libagg-dev)
# What scripts/fuzz needs on top: clang and its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-14-dev cmake ninja-build libboost-dev libfast-float-dev)
# What scripts/web needs: emscripten with the headers-only libraries the core uses.
web_packages=(emscripten libboost-dev libfast-float-dev cmake ninja-build)
# And scripts/web --test: GoogleTest's sources, the native build, a browser and its driver.
web_test_packages=(googletest chromium chromium-driver python3-selenium "${base_packages[@]}")
# What scripts/package needs on top: the Debian package tools and the validators.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream man-db)
# And scripts/package --check, for a fresh Debian root.
check_packages=(debootstrap)
# What scripts/bench needs on top: the benchmark library; /usr/bin/time for the reader's memory.
bench_packages=(libbenchmark-dev)
bench_packages+=(time)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing Debian packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "These Debian packages are missing and neither root nor sudo is available to install them:" >&2
      echo "  $missing" >&2
      echo "Install them with: apt-get install $missing" >&2
      exit 1
    fi
  fi
  # One line a step here; the package manager's own output goes to a log that an error names.
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/zarn-packages.XXXXXX.log")
  echo "  updating the package lists (log: $log)"
  if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get update >>"$log" 2>&1; then
    echo "Could not update the package lists; the package manager's output is in $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  echo "  installing them"
  # shellcheck disable=SC2086
  if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing >>"$log" 2>&1; then
    echo "Could not install these Debian packages: $missing" >&2
    echo "The package manager's output is in $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
  rm -f "$log"
  echo "  done"
}

# configure_and_build BUILD_DIR [cmake options...] [-- TARGET...]: everything, or only the targets.
configure_and_build() {
  local dir=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S "$root_dir" -B "$dir" -G Ninja "${options[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j 2 --target "${targets[@]}"
  else
    cmake --build "$dir" -j 2
  fi
}
