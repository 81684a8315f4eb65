#!/usr/bin/env bash
# GNU parallel fans a list out over zorvi-convert processes, one file each: every file is
# converted exactly once, and parallel's exit status counts the failed files.
#
#   gnu_parallel_test.sh ZORVI_CONVERT SOURCE_DIR
# Exit 77 (skipped) only where the packages are missing outside CI.
set -uo pipefail

convert=$1
source "${BASH_SOURCE[0]%/*}/skip.sh" || exit 1
require "parallel, ffmpeg" parallel ffmpeg ffprobe
work=$(mktemp -d "${TMPDIR:-/tmp}/zorvi-parallel.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/run.log" ] && cat "$work/run.log"
    exit 1
}

cd "$work" || exit 1
for i in 1 2 3 4 5 6; do
    ffmpeg -v error -nostdin -f lavfi -i "sine=frequency=$((200 * i)):duration=1" -y "tone$i.wav" \
        || fail "could not make tone$i.wav"
done

# All good: exit 0, six outputs, one per input.
parallel --will-cite -j4 "$convert" --format mp3 -o out {} ::: *.wav >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "parallel exited with $status over six good files"
for i in 1 2 3 4 5 6; do
    [ "$(ls out/tone$i@*.mp3 2>/dev/null | wc -l)" -eq 1 ] || fail "tone$i.wav was not converted exactly once"
    ffprobe -v error -show_entries stream=codec_name -of csv=p=0 out/tone$i@*.mp3 | grep -qx mp3 \
        || fail "out/tone$i is not an MP3"
done
[ "$(grep -c '^finished  ' "$work/run.log")" -eq 6 ] || fail "not six finished lines"

# Two bad files among good ones: parallel's status is the number of failed runs.
echo "not a sound" >bad1.wav
: >bad2.wav
parallel --will-cite -j4 "$convert" --format mp3 -o out2 {} ::: *.wav >"$work/run.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "parallel exited with $status, expected 2 failed files"
[ "$(ls out2 | wc -l)" -eq 6 ] || fail "expected six outputs beside the two failures"
grep -q '^skipped  bad1.wav: ' "$work/run.log" || fail "no line for bad1.wav"
ls out2 | grep -q '\.part$' && fail "partial file left"
echo "PASS: GNU parallel over zorvi-convert"
exit 0
