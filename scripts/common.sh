# Shared by the scripts: installs missing Debian packages and configures/builds in build/.
# shellcheck shell=bash

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build, the tests and the window need.
base_packages=(g++ cmake ninja-build pkg-config libgtest-dev libboost-dev qt6-base-dev libgl-dev
  fonts-dejavu-core xvfb xauth)
# What scripts/fuzz needs on top: clang and its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-14-dev cmake ninja-build)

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
  echo "Installing: $missing"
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
  # shellcheck disable=SC2086
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing; }; then
    echo "Could not install these Debian packages: $missing" >&2
    exit 1
  fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root_dir" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j 2
}
