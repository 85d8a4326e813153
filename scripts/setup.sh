#!/usr/bin/env bash
# Installs what building and testing need (Debian 12), then configures and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
pkgs=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
      libicu-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      fonts-ipafont-gothic xvfb xdotool imagemagick x11-utils clang libclang-rt-14-dev libxcb1-dev libxcb-shm0-dev
      libxcb-render0-dev
      xscreensaver xscreensaver-data-extra xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
      libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libaubio-dev
      dpkg-dev desktop-file-utils appstream groff-base lintian libxcb-screensaver0-dev libxcb-dpms0-dev
      qt6-translations-l10n
      g++-mingw-w64-x86-64 wine wine64 nsis zip unzip icoutils pulseaudio
      fluidsynth fluid-soundfont-gm python3-mido lame vorbis-tools aubio-tools openttd-openmsx planetblupi-music-midi)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
