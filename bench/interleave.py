#!/usr/bin/env python3
"""Times two or more commands in interleaved rounds: each round runs every
command once, in turn (the order reversed every other round), so that a
machine that slows down or speeds up during the benchmark weighs on all of
them alike.

  interleave.py [--runs N] [--warmup N] [--prepare CMD] [--json FILE]
                NAME=CMD NAME=CMD ...

Every command runs through `sh -c` with its output to /dev/null; --prepare runs
before each timed command and is not timed. Prints per command the median,
the fastest and slowest round in seconds and the ratio of its median to the
first command's; --json writes the same as {"results": [{"name", "median",
"min", "max", "times"}]}.
"""

import argparse
import json
import statistics
import subprocess
import sys
import time


def run(command):
    return subprocess.run(["sh", "-c", command], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--prepare", default="")
    parser.add_argument("--json")
    parser.add_argument("commands", nargs="+", metavar="NAME=CMD")
    args = parser.parse_args(argv[1:])
    commands = [c.partition("=")[::2] for c in args.commands]
    if any(not name or not command for name, command in commands):
        parser.error("each command is NAME=CMD")

    # The shell's own start, timed once, is taken off each round.
    shell = statistics.median(timed("true", "") for _ in range(9))
    for _ in range(args.warmup):
        for _, command in commands:
            timed(command, args.prepare)
    times = {name: [] for name, _ in commands}
    for round_ in range(args.runs):
        for name, command in commands if round_ % 2 == 0 else commands[::-1]:
            times[name].append(max(0.0, timed(command, args.prepare) - shell))

    results = [{"name": name, "median": statistics.median(t), "min": min(t), "max": max(t),
                "times": t} for name, t in times.items()]
    first = results[0]["median"]
    for r in results:
        ratio = r["median"] / first if first else float("nan")
        print(f"  {r['name']:<28} median {r['median']:8.3f} s  ({r['min']:.3f}-{r['max']:.3f})"
              f"  x{ratio:.2f}", file=sys.stderr)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"results": results}, out, indent=1)
    return 0


def timed(command, prepare):
    if prepare and run(prepare) != 0:
        sys.exit(f"the preparation failed: {prepare}")
    start = time.perf_counter()
    if run(command) != 0:
        sys.exit(f"the command failed: {command}")
    return time.perf_counter() - start


if __name__ == "__main__":
    sys.exit(main(sys.argv))
