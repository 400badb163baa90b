#!/usr/bin/env python3
"""Benchmark of talverin on a generated bone file of N areas.

Runs the tool with all three stages and every setting on N areas (default
1,000,000), then the I/O floor for the same job (reading the bone file three
times and writing the same bytes to three files with cat), and prints time,
bytes, throughput, peak resident memory and the ratios: tool/floor at N,
peak memory at N against N = 1,000, and time at N against N / 10.

Usage: bench/bench.py [--binary PATH] [--areas N] [--repeat K]
"""
import argparse
import os
import random
import shutil
import subprocess
import tempfile
import time

WORDS = ("fido net echo mail sysop chat talk news tech help dos linux ham radio "
         "music guitar amiga atari retro games code pascal basic forth chess "
         "science space cooking garden photo film books trade wanted local "
         "region zone general support test binkd squish maximus golded").split()


def vocabulary(rng, size=4000):
    """The words above and made-up ones, as a large hierarchy has them."""
    syllables = [c + v for c in "bcdfghklmnprstvwz" for v in "aeiouy"]
    words = set(WORDS)
    while len(words) < size:
        words.add("".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))))
    return sorted(words)

SETTINGS = """; benchmark settings: every keyword set
BONE areas.na
SQCFG squish.cfg
SQACFG sqafix.cfg
MSGCTL msgarea.ctl
SQPATH c:\\max\\msg\\echo
SQSTR -$
GROUP F
FLAGS +r
MANS NUMBER
NUM1 1
DEFACS Normal
DESC 3
DESCPREF [FidoNet]
DESCMID -
DEFSTYLE Squish Echo
ORIGIN . . Benchmark BBS
"""

OUTPUTS = ("squish.cfg", "sqafix.cfg", "msgarea.ctl")


def make_bone(path, areas, seed=1):
    """Areas with distinct tags, as a real area list has them."""
    rng = random.Random(seed)
    words = vocabulary(rng)
    seen = set()
    with open(path, "wb") as out:
        lines = []
        while len(seen) < areas:
            tag = ".".join(rng.choice(words) for _ in range(rng.randint(1, 5)))
            tag = tag.upper() if rng.random() < 0.5 else tag
            if tag.upper() in seen:
                continue
            seen.add(tag.upper())
            words_of_description = [rng.choice(words) for _ in range(rng.randint(1, 7))]
            lines.append(f"{tag} {' '.join(words_of_description).capitalize()}\r\n")
            if len(lines) == 10000:
                out.write("".join(lines).encode())
                lines = []
        out.write("".join(lines).encode())


def timed(command, cwd, warnings=None):
    """Runs a command; returns wall seconds and peak resident memory in KiB.

    GNU time measures the memory: a child started from this Python process
    would count the interpreter's own pages as its peak.
    """
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                       cwd=cwd, stdout=subprocess.DEVNULL, check=True,
                       stderr=warnings if warnings is not None else subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def run_tool(binary, work, repeat):
    best_time, best_rss = None, None
    for _ in range(repeat):
        for name in OUTPUTS:
            path = os.path.join(work, name)
            if os.path.exists(path):
                os.remove(path)
        with open(os.path.join(work, "warnings.txt"), "w") as warnings:
            seconds, rss = timed([binary, "talverin.cfg"], work, warnings)
        best_time = seconds if best_time is None else min(best_time, seconds)
        best_rss = rss if best_rss is None else min(best_rss, rss)
    return best_time, best_rss


def run_floor(work, repeat):
    """cat reads the bone file three times and writes the outputs' bytes."""
    script = ("cat areas.na >/dev/null; cat areas.na >/dev/null; "
              "cat areas.na >/dev/null; cat squish.cfg >f1; cat sqafix.cfg >f2; "
              "cat msgarea.ctl >f3; rm -f f1 f2 f3")
    return min(timed(["sh", "-c", script], work)[0] for _ in range(repeat))


def measure(binary, areas, repeat):
    work = tempfile.mkdtemp(prefix=f"talverin-bench-{areas}-")
    try:
        with open(os.path.join(work, "talverin.cfg"), "w", newline="\r\n") as f:
            f.write(SETTINGS)
        make_bone(os.path.join(work, "areas.na"), areas)
        run_tool(binary, work, 1)  # warm the page cache
        tool_time, rss = run_tool(binary, work, repeat)
        floor_time = run_floor(work, repeat)
        read = 3 * os.path.getsize(os.path.join(work, "areas.na"))
        written = sum(os.path.getsize(os.path.join(work, n)) for n in OUTPUTS)
        with open(os.path.join(work, "warnings.txt")) as f:
            warnings = sum(1 for _ in f)
        return dict(areas=areas, time=tool_time, rss=rss, floor=floor_time,
                    read=read, written=written, warnings=warnings)
    finally:
        shutil.rmtree(work)


def report(m):
    mib = 1024 * 1024
    print(f"N = {m['areas']:>9,}: {m['time']:.3f} s, read {m['read'] / mib:.1f} MiB, "
          f"wrote {m['written'] / mib:.1f} MiB, "
          f"{(m['read'] + m['written']) / mib / m['time']:.0f} MiB/s, "
          f"peak RSS {m['rss'] / 1024:.1f} MiB, floor {m['floor']:.3f} s, "
          f"tool/floor {m['time'] / m['floor']:.2f}, {m['warnings']} warning lines")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/talverin")
    parser.add_argument("--areas", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    print(f"{os.cpu_count()} cores; best of {args.repeat} runs each")
    small = measure(binary, 1000, args.repeat)
    tenth = measure(binary, args.areas // 10, args.repeat)
    full = measure(binary, args.areas, args.repeat)
    for m in (small, tenth, full):
        report(m)
    print(f"tool/floor at N = {full['areas']:,}: {full['time'] / full['floor']:.2f} "
          f"(target at most 2.0)")
    print(f"peak RSS N = {full['areas']:,} / N = 1,000: {full['rss'] / small['rss']:.2f} "
          f"(target at most 1.5)")
    print(f"time N = {full['areas']:,} / N = {tenth['areas']:,}: "
          f"{full['time'] / tenth['time']:.1f} (target 8 to 12)")


if __name__ == "__main__":
    main()
