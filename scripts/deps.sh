#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  liblcms2-dev liblcms2-utils colord-data icc-profiles-free
  libxcb1-dev
  zlib1g-dev libpng-dev libjpeg-dev libboost-dev libminizip-dev libtiff-dev libjpeg-turbo-progs
  xvfb xauth xdotool imagemagick libtiff-tools libimage-exiftool-perl
  libxml2-utils xclip qttools5-dev-tools qttranslations5-l10n
  libgl1-mesa-dri libgl-dev
  fonts-dejavu-core
  libopencv-dev
  libeigen3-dev
  libvips-dev
  libpixman-1-dev
  libmypaint-dev
  clang libclang-rt-14-dev llvm-14 lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
