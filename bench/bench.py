#!/usr/bin/env python3
"""Benchmark of talverin on generated bone files of N areas.

Cases, each at N = 1,000, N / 10 and N (default N = 1,000,000):
- plain: distinct dotted tags of one to five words, all three stages, every
  setting used, the warnings on;
- clashing: numbered groups (tags such as group.name1234), whose short names
  clash a lot;
- update: the three files already holding the N areas of the plain case,
  and a bone file of those plus 1,000 new ones, run with --update;
- append: the same files, and a bone file of the 1,000 new areas alone, run
  without --update: each output is copied whole and the new entries added;
- husky: the plain list through the Husky stage alone (HPTCFG), which keeps
  every tag it writes to write none twice.

For the plain, clashing and append cases the I/O floor is the same job done
by cat and dd (the bone file read three times, the output bytes written to
three files, each synced to the disk once, as the tool syncs each output).
Peak resident memory comes from GNU time. Every target is printed beside
the figure measured, with whether it is met.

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

HUSKY_SETTINGS = """; benchmark settings: the Husky stage alone
BONE areas.na
HPTCFG areas.hpt
SQPATH /var/spool/fido/msg/
GROUP F
HPTSTR -a 2:5020/9999 2:5020/52
"""

OUTPUTS = ("squish.cfg", "sqafix.cfg", "msgarea.ctl")
NEW_AREAS = 1000
MIB = 1024 * 1024


def vocabulary(rng, size=4000):
    """The words above and made-up ones, as a large hierarchy has them."""
    syllables = [c + v for c in "bcdfghklmnprstvwz" for v in "aeiouy"]
    words = set(WORDS)
    while len(words) < size:
        words.add("".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))))
    return sorted(words)


def dotted_tag(rng, words):
    tag = ".".join(rng.choice(words) for _ in range(rng.randint(1, 5)))
    return tag.upper() if rng.random() < 0.5 else tag


def numbered_tag(rng, words):
    """group.name1234: the short names keep the last four digits."""
    return f"{rng.choice(words[:60])}.{rng.choice(words[:60])}{rng.randrange(10000):04d}"


def write_bone(path, areas, make_tag, seed=1, extra=()):
    """Areas with distinct tags, as a real area list has them, then `extra`."""
    rng = random.Random(seed)
    words = vocabulary(rng)
    seen = set()
    lines = []
    with open(path, "wb") as out:
        while len(seen) < areas:
            tag = make_tag(rng, words)
            if tag.upper() in seen:
                continue
            seen.add(tag.upper())
            description = " ".join(rng.choice(words) for _ in range(rng.randint(1, 7)))
            lines.append(f"{tag} {description.capitalize()}\r\n")
            if len(lines) == 10000:
                out.write("".join(lines).encode())
                lines = []
        lines.extend(extra)
        out.write("".join(lines).encode())


def timed(command, cwd, stderr=None):
    """Runs a command; returns wall seconds and peak resident memory in KiB.

    GNU time measures the memory: a child started from this Python process
    would count the interpreter's own pages as its peak. The files written
    before are first written out to disk, so that their write-back does not
    slow down the run measured.
    """
    os.sync()
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + command,
                       cwd=cwd, stdout=subprocess.DEVNULL, check=True,
                       stderr=stderr if stderr is not None else subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        return seconds, int(report.read().split()[-1])


def remove_outputs(work):
    for name in OUTPUTS:
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)


def best_of(repeat, run):
    """The shortest time and the smallest peak memory of `repeat` runs."""
    results = [run() for _ in range(repeat)]
    return min(r[0] for r in results), min(r[1] for r in results)


def run_plain(binary, work, repeat):
    def once():
        remove_outputs(work)
        with open(os.path.join(work, "warnings.txt"), "w") as warnings:
            return timed([binary, "talverin.cfg"], work, warnings)
    return best_of(repeat, once)


def run_floor(work, repeat):
    """cat reads the bone file three times; dd writes the outputs' bytes and
    syncs each file."""
    script = ("cat areas.na >/dev/null; cat areas.na >/dev/null; "
              "cat areas.na >/dev/null; "
              "for f in squish.cfg sqafix.cfg msgarea.ctl; do "
              "dd if=$f of=$f.floor bs=1M conv=fsync status=none; done; "
              "rm -f *.floor")
    return min(timed(["sh", "-c", script], work)[0] for _ in range(repeat))


def new_area_lines():
    return [f"NEW.AREA.{i} New area number {i}\r\n" for i in range(NEW_AREAS)]


def measure(binary, areas, repeat, make_tag):
    """A plain run and its floor on a list of `areas` areas."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-{areas}-")
    try:
        with open(os.path.join(work, "talverin.cfg"), "w", newline="\r\n") as f:
            f.write(SETTINGS)
        write_bone(os.path.join(work, "areas.na"), areas, make_tag)
        run_plain(binary, work, 1)  # warm the page cache
        tool_time, rss = run_plain(binary, work, repeat)
        floor_time = run_floor(work, repeat)
        read = 3 * os.path.getsize(os.path.join(work, "areas.na"))
        written = sum(os.path.getsize(os.path.join(work, n)) for n in OUTPUTS)
        with open(os.path.join(work, "warnings.txt")) as f:
            warnings = sum(1 for _ in f)
        return dict(areas=areas, time=tool_time, rss=rss, floor=floor_time,
                    read=read, written=written, warnings=warnings)
    finally:
        shutil.rmtree(work)


def configured_work(binary, areas, prefix):
    """A directory whose kept/ holds the three files a plain run on `areas`
    areas writes, and whose bone file is those areas again."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-{prefix}-{areas}-")
    with open(os.path.join(work, "talverin.cfg"), "w", newline="\r\n") as f:
        f.write(SETTINGS)
    write_bone(os.path.join(work, "areas.na"), areas, dotted_tag)
    subprocess.run([binary, "talverin.cfg"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    kept = os.path.join(work, "kept")
    os.mkdir(kept)
    for name in OUTPUTS:
        os.rename(os.path.join(work, name), os.path.join(kept, name))
    return work


def restore_outputs(work):
    for name in OUTPUTS:
        shutil.copyfile(os.path.join(work, "kept", name), os.path.join(work, name))


def measure_update(binary, areas, repeat):
    """--update on files holding `areas` areas, with 1,000 new ones in the
    bone file, against a plain run on the same bone file."""
    work = configured_work(binary, areas, "update")
    try:
        write_bone(os.path.join(work, "areas.na"), areas, dotted_tag, extra=new_area_lines())
        plain_time, _ = run_plain(binary, work, repeat)

        def once():
            restore_outputs(work)
            return timed([binary, "--update", "talverin.cfg"], work)
        update_time, rss = best_of(repeat, once)
        return dict(areas=areas, time=update_time, plain=plain_time, rss=rss)
    finally:
        shutil.rmtree(work)


def measure_append(binary, areas, repeat):
    """A plain run of 1,000 new areas onto files holding `areas` areas, and
    its floor: the whole new files written and synced."""
    work = configured_work(binary, areas, "append")
    try:
        with open(os.path.join(work, "areas.na"), "wb") as f:
            f.write("".join(new_area_lines()).encode())

        def once():
            restore_outputs(work)
            return timed([binary, "talverin.cfg"], work)
        tool_time, rss = best_of(repeat, once)
        floor_time = run_floor(work, repeat)
        existing = sum(os.path.getsize(os.path.join(work, "kept", n)) for n in OUTPUTS)
        return dict(areas=areas, time=tool_time, floor=floor_time, rss=rss, existing=existing)
    finally:
        shutil.rmtree(work)


def measure_husky(binary, areas, repeat):
    """The Husky stage alone on the plain list, and its floor: the bone file
    read once, the output written and synced."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-husky-{areas}-")
    try:
        with open(os.path.join(work, "husky.cfg"), "w", newline="\r\n") as f:
            f.write(HUSKY_SETTINGS)
        write_bone(os.path.join(work, "areas.na"), areas, dotted_tag)
        output = os.path.join(work, "areas.hpt")

        def once():
            if os.path.exists(output):
                os.remove(output)
            return timed([binary, "husky.cfg"], work)
        once()  # warm the page cache
        tool_time, rss = best_of(repeat, once)
        script = ("cat areas.na >/dev/null; "
                  "dd if=areas.hpt of=areas.floor bs=1M conv=fsync status=none; rm -f areas.floor")
        floor_time = min(timed(["sh", "-c", script], work)[0] for _ in range(repeat))
        return dict(areas=areas, time=tool_time, floor=floor_time, rss=rss,
                    written=os.path.getsize(output))
    finally:
        shutil.rmtree(work)


def report(case, m):
    print(f"{case:9} N = {m['areas']:>9,}: {m['time']:.3f} s, read {m['read'] / MIB:.1f} MiB, "
          f"wrote {m['written'] / MIB:.1f} MiB, peak RSS {m['rss'] / 1024:.1f} MiB, "
          f"floor {m['floor']:.3f} s, tool/floor {m['time'] / m['floor']:.2f}, "
          f"{m['warnings']} warning lines")


def target(name, figure, limit, text):
    met = "met" if figure <= limit else "NOT met"
    print(f"  {name}: {text} -> {met}")
    return figure <= limit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/talverin")
    parser.add_argument("--areas", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    n = args.areas

    print(f"{os.cpu_count()} cores; best of {args.repeat} runs each")
    results = {}
    for case, make_tag in (("plain", dotted_tag), ("clashing", numbered_tag)):
        results[case] = [measure(binary, size, args.repeat, make_tag)
                         for size in (1000, n // 10, n)]
        for m in results[case]:
            report(case, m)
    updates = [measure_update(binary, size, args.repeat) for size in (1000, n)]
    for m in updates:
        configured = m["areas"]
        print(f"update    N = {configured:>9,} + {NEW_AREAS:,} new: {m['time']:.3f} s, "
              f"plain run on the same list {m['plain']:.3f} s, "
              f"peak RSS {m['rss'] / 1024:.1f} MiB, "
              f"{m['rss'] * 1024 / configured:.0f} bytes per configured area")
    appends = [measure_append(binary, size, args.repeat) for size in (1000, n)]
    for m in appends:
        print(f"append    N = {m['areas']:>9,} + {NEW_AREAS:,} new: {m['time']:.3f} s, "
              f"files of {m['existing'] / MIB:.1f} MiB copied, floor {m['floor']:.3f} s, "
              f"tool/floor {m['time'] / m['floor']:.2f}, peak RSS {m['rss'] / 1024:.1f} MiB")

    huskies = [measure_husky(binary, size, args.repeat) for size in (1000, n)]
    for m in huskies:
        print(f"husky     N = {m['areas']:>9,}: {m['time']:.3f} s, wrote "
              f"{m['written'] / MIB:.1f} MiB, peak RSS {m['rss'] / 1024:.1f} MiB, "
              f"floor {m['floor']:.3f} s, tool/floor {m['time'] / m['floor']:.2f} "
              f"(no target: the stage keeps every tag it writes)")

    print(f"targets at N = {n:,}:")
    met = True
    for case in ("plain", "clashing"):
        small, _, full = results[case]
        ratio = full["time"] / full["floor"]
        met &= target(f"{case} time", ratio, 3.0,
                      f"tool/floor {ratio:.2f}, target at most 3.0 (goal 2.0: "
                      f"{'met' if ratio <= 2.0 else 'not met'})")
        growth = (full["rss"] - small["rss"]) / 1024
        met &= target(f"{case} memory", growth, 32,
                      f"peak RSS {full['rss'] / 1024:.1f} MiB, {growth:.1f} MiB above "
                      f"N = 1,000, target at most 32 MiB above")
    update = updates[-1]
    ratio = update["time"] / update["plain"]
    met &= target("update time", ratio, 3.0,
                  f"--update/plain {ratio:.2f}, target at most 3.0")
    per_area = update["rss"] * 1024 / update["areas"]
    met &= target("update memory", per_area, 150,
                  f"{per_area:.0f} bytes per configured area, target at most 150")
    small, full = appends
    ratio = full["time"] / full["floor"]
    met &= target("append time", ratio, 3.0,
                  f"tool/floor {ratio:.2f}, target at most 3.0")
    growth = (full["rss"] - small["rss"]) / 1024
    met &= target("append memory", growth, 2,
                  f"peak RSS {full['rss'] / 1024:.1f} MiB, {growth:.1f} MiB above files of "
                  f"1,000 areas, target at most 2 MiB above")
    print("all targets met" if met else "some targets are NOT met")


if __name__ == "__main__":
    main()
