#!/usr/bin/env bash
# Quality gates beside the test suite (CI runs all of them after the README's test command).
#   scripts/checks.sh format     clang-format 14 leaves every C++ file as it is
#   scripts/checks.sh sanitize   the whole test suite built with ASan + UBSan (+ assertions)
#   scripts/checks.sh fuzz [S]   each libFuzzer target for S seconds (default 20)
#   scripts/checks.sh package    the installed files pass desktop-file-validate and appstreamcli,
#                                the .deb builds, installs with apt-get and its zorvi --version runs
#   scripts/checks.sh all
# ZORVI_CMAKE_ARGS, when set, is passed to every configuration of the project (CI: -DZORVI_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

check_format() {
    install_missing clang-format-14
    local files
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
    clang-format-14 --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files clean"
}

check_sanitize() {
    local dir=${ZORVI_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVI_SANITIZE=ON ${ZORVI_CMAKE_ARGS:-}
    cmake --build "$dir" --parallel "$(nproc)"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure --parallel "${ZORVI_TEST_JOBS:-2}"
}

check_fuzz() {
    local seconds=${1:-20}
    install_missing clang-14 libclang-rt-14-dev
    local dir=${ZORVI_FUZZ_BUILD_DIR:-build-fuzz}
    cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
    cmake --build "$dir" --parallel "$(nproc)"
    for target in duration progress customsize translate errorlog; do
        local work="$dir/corpus/$target"
        mkdir -p "$work"
        cp -n fuzz/corpus/$target/* "$work/" 2>/dev/null || true
        echo "fuzz_$target: ${seconds}s"
        "$dir/fuzz_$target" -max_total_time="$seconds" -print_final_stats=0 \
            -artifact_prefix="$dir/crash-$target-" "$work" 2>&1 | tail -n 2
    done
}

check_package() {
    install_missing desktop-file-utils appstream dpkg-dev file
    local dir=${ZORVI_BUILD_DIR:-build}
    [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZORVI_CMAKE_ARGS:-}
    cmake --build "$dir" --parallel "$(nproc)" --target zorvi

    local stage="$dir/stage"
    rm -rf "$stage"
    DESTDIR="$PWD/$stage" cmake --install "$dir" --prefix /usr
    desktop-file-validate "$stage"/usr/share/applications/*.desktop
    appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
    echo "package: desktop entry and AppStream metadata valid"

    rm -rf "$dir/package"
    cpack -G DEB -B "$PWD/$dir/package" --config "$dir/CPackConfig.cmake"
    local deb
    deb=$(ls "$PWD/$dir"/package/zorvi_*.deb)
    dpkg-deb -f "$deb" Depends
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --reinstall \
        -o DPkg::Lock::Timeout=600 "$deb" </dev/null
    if dpkg -L zorvi | grep -q ffmpeg; then
        echo "package: the .deb must not carry a transcoder" >&2
        return 1
    fi
    # Installed as any user would have it: from PATH, and without a display.
    local version
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb zorvi --version)
    echo "package: installed $(command -v zorvi) says: $version"
    [[ "$version" == "Zorvi Video Converter "* ]]
}

case "${1:-all}" in
format) check_format ;;
sanitize) check_sanitize ;;
fuzz) check_fuzz "${2:-20}" ;;
package) check_package ;;
all)
    check_format
    check_package
    check_fuzz "${2:-20}"
    check_sanitize
    ;;
*)
    echo "usage: $0 format|sanitize|fuzz [seconds]|package|all" >&2
    exit 2
    ;;
esac
