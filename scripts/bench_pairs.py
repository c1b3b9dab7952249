#!/usr/bin/env python3
"""Paired, interleaved timings of ours beside a peer, with the spread of the pairs.

A loaded machine slows ours and the peer by different amounts from one moment to the next, so a
row compares each of our runs with the peer's run next to it in time: the ratio of every pair
(peer time / our time; above 1 we are faster), and over the pairs their median, the lowest and
highest, and the 10th to 90th percentile. "met" is then judged on the lowest paired ratio (the
margin a loaded moment leaves), not on the medians alone.

Two kinds of row:

  Google Benchmark, both in one program, their repetitions interleaved at random:
    bench_pairs.py bench BINARY --ours REGEX --peer REGEX [-n 9] [--goal 1.0] [--taskset CPUS]
    (the REGEXes pick one benchmark each, as --benchmark_filter takes them; every further
    benchmark the filters match is paired by its position among the matches)

  whole processes, run by turns (ours, peer, ours, peer ...), after one warm-up run each:
    bench_pairs.py process --ours "COMMAND" --peer "COMMAND" [-n 9] [--goal 1.0]
    (each COMMAND is split as a shell would split it, and run without a shell; its peak
    resident memory is reported beside its time)

The load average at the start and end is printed with each row.
"""
import argparse
import json
import os
import re
import shlex
import statistics
import subprocess
import sys
import time


def load():
    return os.getloadavg()[0]


def quantile(values, q):
    s = sorted(values)
    if not s:
        return float("nan")
    k = (len(s) - 1) * q
    lo, hi = int(k), min(int(k) + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def summary(name, ours, peer, unit, goal, extra=""):
    ratios = [p / o for o, p in zip(ours, peer) if o > 0]
    med = statistics.median(ratios)
    low, high = min(ratios), max(ratios)
    p10, p90 = quantile(ratios, 0.1), quantile(ratios, 0.9)
    verdict = "met" if low >= goal else ("at the line" if med >= goal else "not met")
    print(f"{name}: ours {statistics.median(ours):.4g} {unit} ({min(ours):.4g}-{max(ours):.4g}), "
          f"peer {statistics.median(peer):.4g} ({min(peer):.4g}-{max(peer):.4g}); "
          f"paired ratio {med:.3f} (lowest {low:.3f}, highest {high:.3f}, p10-p90 {p10:.3f}-{p90:.3f}; "
          f"{len(ratios)} pairs); margin of the lowest over the goal {goal:g}: {low - goal:+.3f} -> {verdict}{extra}")
    return verdict


def bench(args):
    flt = f"({args.ours})|({args.peer})"
    cmd = [args.binary, f"--benchmark_filter={flt}", f"--benchmark_repetitions={args.n}",
           "--benchmark_enable_random_interleaving=true", "--benchmark_format=json",
           "--benchmark_report_aggregates_only=false"]
    if args.min_time:
        cmd.append(f"--benchmark_min_time={args.min_time}")
    if args.taskset:
        cmd = ["taskset", "-c", args.taskset] + cmd
    start = load()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    end = load()
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append((b.get("repetition_index", 0), b["real_time"], b["time_unit"]))
    ours = [n for n in runs if re.search(args.ours, n)]
    peers = [n for n in runs if re.search(args.peer, n) and n not in ours]
    if not ours or not peers:
        sys.exit(f"nothing matched: ours {ours}, peer {peers}")
    if len(peers) == 1:
        peers = peers * len(ours)
    for o, p in zip(ours, peers):
        a = [t for _, t, _ in sorted(runs[o])]
        b = [t for _, t, _ in sorted(runs[p])]
        summary(f"{o} / {p}", a, b, runs[o][0][2], args.goal, f"; load {start:.1f}-{end:.1f}")


def timed(command):
    before = time.perf_counter()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - before
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{shlex.join(command)} failed")
    return elapsed * 1000.0, usage.ru_maxrss / 1024.0


def process(args):
    ours, peer = shlex.split(args.ours), shlex.split(args.peer)
    timed(ours)
    timed(peer)
    start = load()
    t_ours, t_peer, m_ours, m_peer = [], [], [], []
    for i in range(args.n):
        # Alternate which goes first, so that neither always runs after the other.
        order = [(ours, t_ours, m_ours), (peer, t_peer, m_peer)]
        for command, times, memory in (order if i % 2 == 0 else order[::-1]):
            t, m = timed(command)
            times.append(t)
            memory.append(m)
    end = load()
    summary(args.name or f"{ours[0]} / {peer[0]}", t_ours, t_peer, "ms", args.goal,
            f"; peak memory ours {max(m_ours):.0f} MiB, peer {max(m_peer):.0f} MiB; load {start:.1f}-{end:.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="kind", required=True)
    b = sub.add_parser("bench")
    b.add_argument("binary")
    b.add_argument("--ours", required=True)
    b.add_argument("--peer", required=True)
    b.add_argument("-n", type=int, default=9)
    b.add_argument("--goal", type=float, default=1.0)
    b.add_argument("--min-time", default="")
    b.add_argument("--taskset", default="")
    p = sub.add_parser("process")
    p.add_argument("--ours", required=True)
    p.add_argument("--peer", required=True)
    p.add_argument("--name", default="")
    p.add_argument("-n", type=int, default=9)
    p.add_argument("--goal", type=float, default=1.0)
    args = parser.parse_args()
    bench(args) if args.kind == "bench" else process(args)


if __name__ == "__main__":
    main()
