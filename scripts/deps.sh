#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need; installs only what is missing.
#
#   bash scripts/deps.sh          everything: the product, the tests, the benchmarks, the sanitizer
#                                 and fuzz builds (scripts/test.sh, .ci/run)
#   bash scripts/deps.sh --run    only what building and running the editor, the plug-in and the
#                                 host needs (scripts/run.sh)
#   bash scripts/deps.sh --emu    only the emulator tools/avx512-emu/run.sh runs a test program in
#                                 on an AVX-512 processor model (by hand, not part of the tests)
set -euo pipefail

# The editor, the plug-in and the host: the compilers and build tools, Qt with its translations,
# the libraries the product links, and what scripts/run.sh drives a window without a display with.
# The fonts: DejaVu Sans, the interface's and the text tool's first family, with all its faces
# (fonts-dejavu-core has only the upright ones; the oblique and condensed faces are in
# fonts-dejavu-extra, which nothing else brings without recommends), and VL Gothic for the
# Japanese interface and the language list's "日本語" (the smallest Japanese font that fontconfig
# picks for :lang=ja).
RUN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  libxcb1-dev libfontconfig-dev
  libfreetype-dev
  zlib1g-dev libpng-dev libjpeg-dev libboost-dev libminizip-dev libtiff-dev libdeflate-dev
  xvfb xauth xdotool x11-utils imagemagick
  qttools5-dev-tools qttranslations5-l10n
  libgl1-mesa-dri libgl-dev
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-vlgothic
  qtwebengine5-dev qtkeychain-qt5-dev
)
# The tests and benchmarks: GoogleTest and Google Benchmark, the outside references the tests
# compare against and make their fixtures with (GIMP's gimp-console among them), clang and its
# runtimes for the sanitizer and fuzz builds.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  liblcms2-dev liblcms2-utils colord-data icc-profiles-free
  libtiff-tools libimage-exiftool-perl libjpeg-turbo-progs netpbm pngcheck python3-pil python3-psd-tools
  hyperfine linux-perf
  dcraw libraw-bin libraw-dev
  libxml2-utils xclip strace
  libx11-dev libxfixes-dev
  libopencv-dev
  libeigen3-dev
  libvips-dev
  libpixman-1-dev
  libmypaint-dev
  python3-numpy python3-scipy
  python3-skimage
  clang libclang-rt-14-dev llvm-14 lld
  gnome-keyring dbus-x11 dbus openssl
  python3-gi gir1.2-glib-2.0
  gimp
)
# Node.js and npm for the tests' npm tools (below). A machine with a Node.js of its own (such as
# NodeSource's nodejs, which conflicts with Debian's npm) keeps it.
if ! command -v npm >/dev/null; then
  TEST_PACKAGES+=(nodejs npm)
fi
# The x86 emulator with AVX-512 processor models and what tools/avx512-emu/run.sh boots a guest
# with: BIOS images, busybox for the initramfs, GRUB's CD image maker (the kernel it boots is the
# linux-image-amd64 package, fetched with apt-get download by the script), and Bochs's text display
# library that run.sh names (bochs alone may bring only another one, such as bochs-wx). Optional:
# installed only on demand.
EMU_PACKAGES=(
  bochs bochs-term bochsbios vgabios
  busybox-static cpio
  grub-pc-bin grub-common xorriso mtools
  binutils
)
PACKAGES=("${RUN_PACKAGES[@]}")
case "${1:-}" in
  --run) ;;
  --emu) PACKAGES=("${EMU_PACKAGES[@]}") ;;
  "") PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: deps.sh [--run | --emu]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests' npm tools (the versions their package-lock.json holds), with the machine's Node.js.
if [ -z "${1:-}" ] && command -v npm >/dev/null; then
  for tool in tools/psd-check; do
    dir="$(dirname "$0")/../$tool"
    if ! [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  done
fi
