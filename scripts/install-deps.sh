#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine, and any further packages
# named as arguments (`make bench` names its peers); does nothing when all is there.
# Usage: install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  mingw-w64 g++-mingw-w64-i686
  wine wine32:i386 xvfb xauth x11-apps imagemagick
  wixl msitools faketime
  googletest libgtest-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev clang-format-14
  zip unzip p7zip-full libarchive-tools python3 default-jdk-headless tzdata
  mandoc man-db lintian bash-completion zsh fish dpkg-dev
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
