# Shared by scripts/run and scripts/test: installs the Debian packages that are
# missing (as root or through sudo) and finds the source folder.
set -euo pipefail
HGN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

hgn_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

HGN_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-svg-dev libgl-dev libsqlite3-dev libxcb1-dev libjemalloc-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig)
# The two metafile readers: the tests convert exported pictures with them
# (each test skips with a notice when its reader is missing).
HGN_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox x11-utils libx11-dev libxtst-dev
  clang libclang-rt-14-dev
  libreoffice-draw-nogui inkscape)
