#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config make libsdl2-dev libfreetype-dev libbullet-dev
  libsqlite3-dev libboost-dev nlohmann-json3-dev libglm-dev libstb-dev libepoxy-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libharfbuzz-dev libglib2.0-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth fonts-dejavu-core fonts-noto-color-emoji
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Run as root, then run make again:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
sh -c "$line"
