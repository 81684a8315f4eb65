# Sourced by the shell tests of the command line. A missing tool skips the test (exit 77)
# outside CI; in CI, where the set-up installs every tool, it is a failure.
skip() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $*" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

# require PACKAGES COMMAND...: skips unless every command is on the PATH.
require() {
    local packages=$1 command
    shift
    for command in "$@"; do
        command -v "$command" >/dev/null || skip "$command not installed (Debian packages $packages)"
    done
}
