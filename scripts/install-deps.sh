#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the project, but only those
# that are missing. Quiet and quick when everything is present; names what failed otherwise.
set -u

packages=(
  # build
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  # libraries
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libstb-dev libfreetype-dev libfontconfig-dev
  libboost-dev libboost-thread-dev libcairo2-dev fonts-liberation2
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the peer the 2D benchmarks are measured against
  libimgui-dev
  # a real X server, real input and a window manager for the window tests
  xvfb xauth xdotool openbox x11-xserver-utils xclip x11-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/install-deps.log 2>&1; then
  # The package lists may be stale or absent on a fresh machine: refresh once and retry.
  $sudo apt-get update -qq >>/tmp/install-deps.log 2>&1
  if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >>/tmp/install-deps.log 2>&1; then
    echo "install-deps: apt-get failed; the packages that are still missing:" >&2
    for p in "${missing[@]}"; do
      status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
      [[ "$status" == "install ok installed" ]] || echo "  $p" >&2
    done
    echo "install-deps: apt-get's output is in /tmp/install-deps.log" >&2
    tail -n 20 /tmp/install-deps.log >&2
    exit 1
  fi
fi
exit 0
