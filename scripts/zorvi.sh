#!/usr/bin/env bash
# Set-up, build and run on Debian 12.
#   scripts/zorvi.sh run    install what is missing, build, open the converter window
#   scripts/zorvi.sh test   install what is missing, build, run the whole test suite
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}
build_dir=${ZORVI_BUILD_DIR:-build}

# libqt6svg6 draws the window icon; dbus-daemon gives the notification test its own bus.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          libgl-dev ffmpeg xdg-utils libqt6svg6 dbus-daemon)
# The tests also fan zorvi-convert out over GNU parallel and a one-node Slurm cluster, and
# convert a few real sounds (the freedesktop sound theme's Ogg files).
[ "$mode" = test ] && packages+=(parallel slurm-wlm munge sound-theme-freedesktop)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${ZORVI_BUILD_TYPE:-RelWithDebInfo} ${ZORVI_CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel "$(nproc)"

case "$mode" in
run)
    exec "$build_dir/zorvi"
    ;;
test)
    ctest --test-dir "$build_dir" --output-on-failure --parallel "${ZORVI_TEST_JOBS:-2}"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
