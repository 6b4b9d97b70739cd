#!/usr/bin/env bash
# Installs the Debian packages the suite needs that are missing. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libfftw3-dev libalglib-dev libtbb-dev libcfitsio-dev liberfa-dev
  fonts-liberation
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  fitsverify python3 python3-astropy python3-erfa python3-numpy
  libcfitsio-bin qt6-image-formats-plugins desktop-file-utils
  xvfb imagemagick poppler-utils clang openbox xdotool x11-utils xdg-utils strace
  casacore-dev python3-casacore
)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
