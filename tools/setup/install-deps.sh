#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this machine
# lacks. Safe to run again: it does nothing when everything is there.
# Usage: install-deps.sh [fuzz] [coverage]: also what make fuzz (clang and its
# libFuzzer) or make coverage (gcovr) needs; make test needs neither.
set -euo pipefail

packages=(
    cmake ninja-build make g++ pkg-config
    googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
    wine wine32:i386
    libcairo2-dev libstb-dev zlib1g-dev libz-mingw-w64-dev
    fonts-dejavu-core fonts-liberation
    imagemagick zip unzip
    xvfb xdotool x11-utils
    bsdutils clang-format
    libboost1.81-dev
    nodejs chromium
)
# Node's own distribution brings npm inside its nodejs package, Debian's has it
# apart (and the two conflict): npm only where the nodejs in place lacks it.
command -v npm >/dev/null 2>&1 || packages+=(npm)
for extra in "$@"; do
    case $extra in
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        coverage) packages+=(gcovr) ;;
        *) echo "install-deps.sh: unknown group '$extra' (fuzz, coverage)" >&2; exit 2 ;;
    esac
done

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Wine's 32-bit half lives in the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
# Through env, because sudo does not pass the caller's environment on: no
# package may stop to ask a question.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
