#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine, and any further packages
# named as arguments (`make bench` names its peers); does nothing when all is there.
# With --native, only what the native program needs to build and install (`make install`,
# `make deb`): no Windows toolchain, no Wine, no test tools. With --print, names the
# packages instead of installing them.
# Usage: install-deps.sh [--native] [--print] [PACKAGE...]
set -euo pipefail

native=(
  cmake make g++ libcli11-dev nlohmann-json3-dev
  dpkg-dev binutils
)
windows_and_tests=(
  pkg-config
  mingw-w64 g++-mingw-w64-i686
  wine wine32:i386 xvfb xauth x11-apps imagemagick
  wixl msitools faketime
  googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  zip unzip p7zip-full libarchive-tools python3 default-jdk-headless tzdata
  mandoc man-db lintian bash-completion zsh fish strace
)

packages=("${native[@]}")
print=false
while [ $# -gt 0 ]; do
  case $1 in
    --native) windows_and_tests=() ;;
    --print) print=true ;;
    *) break ;;
  esac
  shift
done
packages+=("${windows_and_tests[@]}" "$@")
if $print; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
# Only Wine's 32-bit half needs the i386 architecture.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
