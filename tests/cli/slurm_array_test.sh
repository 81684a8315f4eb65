#!/usr/bin/env bash
# A real one-node Slurm cluster on this machine: munged, slurmctld and slurmd started here with
# a generated configuration (the local host as the only node), then an array job of four tasks
# over eight generated clips through scripts/zorvi-slurm-array.sh. Checks eight valid outputs
# and no temporary file left behind. The daemons are stopped by their PIDs at the end.
#
#   slurm_array_test.sh ZORVI_CONVERT SOURCE_DIR
# Exit 77 (skipped) only where the packages are missing outside CI.
set -uo pipefail

convert=$1
source_dir=$2
source "${BASH_SOURCE[0]%/*}/skip.sh" || exit 1
require "slurm-wlm, munge, ffmpeg" munged slurmctld slurmd sbatch sinfo ffmpeg ffprobe
[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs for other users only as root"

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvi-slurm.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log "$work"/task-*.out; do
        [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
    done
    exit 1
}

# Two free ports for the controller and the node daemon.
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 20000))
        (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done

host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/munge"
chmod 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
socket=$work/munge/munge.socket

cat >"$work/slurm.conf" <<CONF
ClusterName=zorvitest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=zorvi Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

munged --foreground --force --socket="$socket" --key-file="$work/munge/munge.key" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munged.log" \
    --seed-file="$work/munge/munged.seed" >>"$work/munged.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "munged did not start"

slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$host" >>"$work/slurmd.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    state=$(sinfo -h -n "$host" -o %t 2>/dev/null)
    [ "$state" = idle ] && break
    sleep 0.2
done
[ "$state" = idle ] || fail "the node did not become idle (state: ${state:-none})"
echo "cluster up: node $host, $cpus CPUs"

# Eight short clips, one name with a space, in a list the tasks split between them.
mkdir -p "$work/in" "$work/out"
: >"$work/list.txt"
for i in 1 2 3 4 5 6 7 8; do
    clip="$work/in/clip $i.avi"
    ffmpeg -v error -nostdin -f lavfi -i "testsrc=size=160x120:rate=25:duration=1" \
        -f lavfi -i "sine=frequency=440:duration=1" -shortest -y "$clip" || fail "could not make $clip"
    echo "$clip" >>"$work/list.txt"
done

cd "$work" || exit 1
ZORVI_CONVERT=$convert sbatch --wait --array=0-3 --job-name=zorvi-test -o "$work/task-%a.out" \
    "$source_dir/scripts/zorvi-slurm-array.sh" "$work/list.txt" mp4 "$work/out" \
    >"$work/sbatch.log" 2>&1
status=$?
cat "$work/sbatch.log"
[ "$status" -eq 0 ] || fail "sbatch --wait exited with $status"

count=0
for output in "$work"/out/*; do
    case $output in
    *.part) fail "partial file left: $output" ;;
    esac
    ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$output" >"$work/probe.txt" \
        || fail "not a valid file: $output"
    grep -qx mpeg4 "$work/probe.txt" && grep -qx aac "$work/probe.txt" \
        || fail "unexpected streams in $output: $(tr '\n' ' ' <"$work/probe.txt")"
    count=$((count + 1))
done
[ "$count" -eq 8 ] || fail "$count outputs instead of 8"
for i in 1 2 3 4 5 6 7 8; do
    ls "$work/out/clip $i@"*.mp4 >/dev/null 2>&1 || fail "no output for clip $i"
done
for task in 0 1 2 3; do
    [ "$(grep -c '^finished  ' "$work/task-$task.out")" -eq 2 ] || fail "task $task did not convert two files"
done
echo "PASS: 8 clips converted by 4 array tasks"
