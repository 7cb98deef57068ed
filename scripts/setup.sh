#!/usr/bin/env bash
# Installs the Debian packages Quorbelin needs to build, run and test, when any is missing.
# Safe to run again: it asks apt only when something is absent.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libfltk1.3-dev libcups2-dev libcairo2-dev nlohmann-json3-dev libpulse-dev zlib1g-dev
  libgtest-dev googletest
  cups cups-daemon cups-client cups-bsd ghostscript fonts-urw-base35 poppler-utils
  xvfb xauth x11-utils xdotool xdg-utils imagemagick desktop-file-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
