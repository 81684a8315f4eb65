#!/usr/bin/env bash
# Converts one shard of a list of files, as one task of a Slurm job array:
#
#   sbatch --array=0-3 scripts/zorvi-slurm-array.sh LIST FORMAT OUTDIR
#
# LIST holds one input path per line (blank lines are skipped). Task k of an array of n tasks
# takes the k-th, (k+n)-th, (k+2n)-th ... paths, so every path is converted by exactly one task
# whatever the array's size. Each task runs zorvi-convert on its shard with as many files at
# once as the task has CPUs (--cpus-per-task, default 1). ZORVI_CONVERT names the program when
# it is not on PATH. The task's exit status is zorvi-convert's: 0 when every file of the shard
# finished, 1 when any failed, 130 when the task was cancelled.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: sbatch --array=0-N $0 LIST FORMAT OUTDIR" >&2
    exit 2
fi
list=$1
format=$2
outdir=$3
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "$0: not running as a Slurm array task (submit it with sbatch --array)" >&2
    exit 2
fi
if [ ! -r "$list" ]; then
    echo "$0: cannot read the list $list" >&2
    exit 2
fi

first=${SLURM_ARRAY_TASK_MIN:-0}
count=${SLURM_ARRAY_TASK_COUNT:-$((${SLURM_ARRAY_TASK_MAX:-$first} - first + 1))}
index=$((SLURM_ARRAY_TASK_ID - first))
program=${ZORVI_CONVERT:-zorvi-convert}

shard=$(mktemp "${TMPDIR:-/tmp}/zorvi-shard.XXXXXX")
trap 'rm -f "$shard"' EXIT
awk -v n="$count" -v k="$index" 'NF && (i++ % n) == k' "$list" >"$shard"
if [ ! -s "$shard" ]; then
    echo "task $SLURM_ARRAY_TASK_ID: no file in this shard"
    exit 0
fi

status=0
"$program" --format "$format" -o "$outdir" -j "${SLURM_CPUS_PER_TASK:-1}" --from-file "$shard" \
    || status=$?
exit "$status"
