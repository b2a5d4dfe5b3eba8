#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and the demo need.
# As root it runs apt-get itself; otherwise it prints the commands to run and fails.
#
# Linux build and tests, capture files, their oracles (tshark, text2pcap, mergecap, tcpdump,
# scapy), the Windows cross build (MinGW-w64 with POSIX threads) and wine to test it, the
# Debian package and its checks (dpkg-shlibdeps, lintian, desktop-file-validate). wine32 is
# an i386 package: the i386 architecture is added first.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libre2-dev
  qt6-base-dev qt6-base-dev-tools libglib2.0-dev
  clang libclang-rt-14-dev
  xvfb x11-apps imagemagick xdotool xauth
  gcc-multilib g++-multilib
  fonts-dejavu-core valgrind
  libpcap-dev tshark wireshark-common tcpdump python3-scapy
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 wine32:i386 fonts-wine xz-utils
  dpkg-dev fakeroot file lintian man-db desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

needs_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:"
  [ $needs_i386 -eq 1 ] && echo "  sudo dpkg --add-architecture i386"
  echo "  sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y" \
    "--no-install-recommends ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
[ $needs_i386 -eq 1 ] && dpkg --add-architecture i386
# tshark asks whether ordinary users may capture; the answer does not matter to the tests.
echo "wireshark-common wireshark-common/install-setuid boolean false" | debconf-set-selections
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
