#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev zlib1g-dev
  libcpp-httplib-dev libssl-dev openssl ca-certificates
  libzip-dev zipcmp ziptool libimgui-dev libsdl2-dev libfreetype-dev fonts-wqy-microhei curl
  # fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev llvm
  # benchmarks only: the peer libraries measured beside ours
  libprotobuf-dev protobuf-compiler libtbb-dev libfast-float-dev
  # benchmarks only: libcsv, the streaming C CSV parser read beside our sheet reader
  libcsv-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
