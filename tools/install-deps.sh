#!/usr/bin/env bash
# Installs the Debian packages Kadenzo needs, when they are missing.
set -euo pipefail
# xvfb, xauth, openbox and x11-utils: the test of the windows under a real X server and window manager.
packages=(g++ cmake make qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl1-mesa-dev libsqlite3-dev
  libpugixml-dev qt6-translations-l10n fonts-dejavu-core poppler-utils xvfb xauth openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
