#!/usr/bin/env bash
# Sets a fresh Debian 12 machine up for Varnix, builds it, and then runs it or its tests.
#   tools/dev.sh run    install what is missing, build, start the application
#   tools/dev.sh test   install what is missing, build, run the whole test suite
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev libgl-dev
  libsqlite3-dev sqlite3 libhidapi-dev
  liborcus-dev libixion-dev libboost-dev libxlsxwriter-dev zlib1g-dev
  libbenchmark-dev xvfb xauth
  fonts-liberation2 poppler-utils python3-openpyxl xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build_dir=${VARNIX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

case "${1:-run}" in
  run)
    shift || true
    exec "$build_dir/src/app/varnix" "$@"
    ;;
  test)
    cd "$build_dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    ;;
  *)
    echo "usage: tools/dev.sh run|test" >&2
    exit 2
    ;;
esac
