#!/usr/bin/env bash
# Installs what `make bench` needs beyond the build's own packages (the peers it is
# compared with and GNU time for peak memory); does nothing when all is there.
set -euo pipefail

packages=(libbenchmark-dev ziptool strip-nondeterminism time zip unzip python3)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
