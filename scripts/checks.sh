#!/usr/bin/env bash
# Quality gates beside the test suite (CI runs all of them after the README's test command).
#   scripts/checks.sh format     clang-format 14 leaves every C++ file as it is
#   scripts/checks.sh sanitize   the whole test suite built with ASan + UBSan (+ assertions)
#   scripts/checks.sh fuzz [S]   each libFuzzer target for S seconds (default 20)
#   scripts/checks.sh all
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
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVI_SANITIZE=ON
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

case "${1:-all}" in
format) check_format ;;
sanitize) check_sanitize ;;
fuzz) check_fuzz "${2:-20}" ;;
all)
    check_format
    check_fuzz "${2:-20}"
    check_sanitize
    ;;
*)
    echo "usage: $0 format|sanitize|fuzz [seconds]|all" >&2
    exit 2
    ;;
esac
