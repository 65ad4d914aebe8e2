#!/usr/bin/env bash
# Installs the Debian packages the project needs; apt-get runs only when one is missing.
set -eu
packages=(
  build-essential cmake ninja-build pkg-config ccache mold
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-websockets-dev qt6-httpserver-dev qt6-serialport-dev qt6-connectivity-dev
  qt6-multimedia-dev qt6-svg-dev qt6-declarative-dev qt6-5compat-dev qt6-image-formats-plugins
  libquazip1-qt6-dev libeigen3-dev libxlsxwriter-dev libminizip-dev zlib1g-dev libgl-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  libbenchmark-dev xvfb xauth
  python3-numpy python3-scipy python3-openpyxl python3-mne biosig-tools zip unzip openssl poppler-utils
  curl python3-websockets wrk python3-pil libxml2-utils xdotool openbox x11-utils
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
