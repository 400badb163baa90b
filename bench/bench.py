#!/usr/bin/env python3
"""Benchmark of talverin on generated bone files of N areas.

Cases (default N = 1,000,000):
- three: the three original stages (Squish, SqaFix, MsgArea.Ctl) on
  distinct dotted tags of one to five words, every setting used, the
  warnings on; at N = 1,000, N / 10 and N;
- five: the same list through all five stages (HPTCFG and MAXAREAS too);
- clashing: the three stages on numbered groups (tags such as
  group.name1234), whose short names clash a lot;
- update: the five files already holding the N areas of the five case,
  and a bone file of those plus 1,000 new ones, run with --update, each run
  paired with a plain five-stage run on the same list, and then with its
  floor: the old files and the list read, each new file written once and
  synced;
- append: the three files of N areas, and a bone file of the 1,000 new
  areas alone, run without --update: each output is copied whole and the
  new entries added;
- networks: the same N areas as two lists of N / 2, one settings file
  each, in one run into the five files, paired with one run of the N areas
  as one list; plainly, and with --update on the five files holding them
  and 1,000 new areas at the end of the second list;
- clashing update: 200,000 tags whose short names all clash before their
  ~N (BIG.AREA.000000 on), paired with 200,000 whose short names do not
  (A0000000 on), with --update and with --dry-run --update, into new
  files and onto files that hold the first 100,000 of them;
- check: --check on the five files an update wrote for the N areas,
  paired with --dry-run --update on the same files (the update's reading);
- fuzz: the libFuzzer target from its seed corpus on one core, when it is
  built (bench/run builds it when clang is there).

The side-by-side limit is the same with each output written and synced by
a process of its own, all at once, as the tool writes them.

The floor of a case is the same job done by cat and dd: the bone file read
three times, the output bytes written to each file and synced to the disk
once, as the tool syncs each output. The durable-write limit of the plain
cases is the bone file read once, the outputs' bytes written with plain
buffered writes, then each file and the directory synced. Runs come in
pairs, the tool's run and its floor (or the plain run, for the update) one
after the other, so that both see the machine alike; the figure is the
median of the pairs' ratios, printed with their spread. Peak resident memory comes from GNU time. Every
target is printed beside the figure measured, with whether it is met.

Usage: bench/bench.py [--binary PATH] [--fuzzer PATH] [--areas N] [--repeat K]
"""
import argparse
import os
import random
import re
import shutil
import statistics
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

FIVE_SETTINGS = SETTINGS + """HPTCFG areas.hpt
MAXAREAS areas.toml
"""

THREE = ("squish.cfg", "sqafix.cfg", "msgarea.ctl")
FIVE = THREE + ("areas.hpt", "areas.toml")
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


def remove(work, names):
    for name in names:
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)


def write_settings(work, text):
    with open(os.path.join(work, "talverin.cfg"), "w", newline="\r\n") as f:
        f.write(text)


def floor_script(outputs):
    """cat reads the bone file three times; dd writes each output's bytes
    and syncs the file."""
    return ("cat areas.na >/dev/null; cat areas.na >/dev/null; cat areas.na >/dev/null; "
            f"for f in {' '.join(outputs)}; do "
            "dd if=$f of=$f.floor bs=1M conv=fsync status=none; done; rm -f *.floor")


def limit_script(outputs):
    """The durable-write limit: cat reads the bone file once and writes
    each output's bytes with plain buffered writes, then sync makes each
    file and the directory durable."""
    return ("cat areas.na >/dev/null; "
            f"for f in {' '.join(outputs)}; do cat $f > $f.limit; done; "
            f"sync {' '.join(n + '.limit' for n in outputs)} .; rm -f *.limit")


def side_by_side_limit_script(outputs):
    """The durable-write limit as the tool writes: cat reads the bone file
    once, and each output's bytes are written and synced by a process of
    their own, all at once; then the directory is synced."""
    return ("cat areas.na >/dev/null; "
            f"for f in {' '.join(outputs)}; do (cat $f > $f.limit && sync $f.limit) & done; "
            "wait; sync .; rm -f *.limit")


def in_pairs(repeat, first, second):
    """Runs `first` and `second` one after the other `repeat` times. Returns
    the median of first's times over second's, the lowest and highest such
    ratio, the median times of both, and first's median peak memory in KiB."""
    runs = [(first(), second()) for _ in range(repeat)]
    ratios = sorted(a[0] / b[0] for a, b in runs)
    return dict(ratio=statistics.median(ratios), low=ratios[0], high=ratios[-1],
                time=statistics.median(a[0] for a, _ in runs),
                other=statistics.median(b[0] for _, b in runs),
                rss=statistics.median(a[1] for a, _ in runs))


def measure(binary, areas, repeat, make_tag, settings, outputs):
    """Plain runs paired with their floor on a list of `areas` areas."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-{areas}-")
    try:
        write_settings(work, settings)
        write_bone(os.path.join(work, "areas.na"), areas, make_tag)
        warnings = os.path.join(work, "warnings.txt")

        def tool():
            remove(work, outputs)
            with open(warnings, "w") as out:
                return timed([binary, "talverin.cfg"], work, out)
        tool()  # warms the page cache and makes the files the floor copies
        m = in_pairs(repeat, tool, lambda: timed(["sh", "-c", floor_script(outputs)], work))
        m["limit"] = in_pairs(repeat, tool,
                              lambda: timed(["sh", "-c", limit_script(outputs)], work))
        m["side_limit"] = in_pairs(
            repeat, tool, lambda: timed(["sh", "-c", side_by_side_limit_script(outputs)], work))
        m.update(areas=areas,
                 read=3 * os.path.getsize(os.path.join(work, "areas.na")),
                 written=sum(os.path.getsize(os.path.join(work, n)) for n in outputs))
        with open(warnings) as f:
            m["warnings"] = sum(1 for _ in f)
        return m
    finally:
        shutil.rmtree(work)


def configured_work(binary, areas, prefix, settings, outputs):
    """A directory whose kept/ holds the files a plain run on `areas` areas
    writes, and whose bone file is those areas again."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-{prefix}-{areas}-")
    write_settings(work, settings)
    write_bone(os.path.join(work, "areas.na"), areas, dotted_tag)
    subprocess.run([binary, "talverin.cfg"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    kept = os.path.join(work, "kept")
    os.mkdir(kept)
    for name in outputs:
        os.rename(os.path.join(work, name), os.path.join(kept, name))
    return work


def restore(work, outputs):
    for name in outputs:
        shutil.copyfile(os.path.join(work, "kept", name), os.path.join(work, name))


def new_area_lines():
    return [f"NEW.AREA.{i} New area number {i}\r\n" for i in range(NEW_AREAS)]


def update_floor_script(outputs):
    """cat reads the old files and the bone file; dd writes each new file's
    bytes once and syncs it."""
    return (f"cat areas.na {' '.join('kept/' + n for n in outputs)} >/dev/null; "
            f"for f in {' '.join(outputs)}; do "
            "dd if=$f of=$f.floor bs=1M conv=fsync status=none; done; rm -f *.floor")


def measure_update(binary, areas, repeat):
    """--update on the five files holding `areas` areas, with 1,000 new
    ones in the bone file, each paired with a plain run on the same list,
    and then with its floor."""
    work = configured_work(binary, areas, "update", FIVE_SETTINGS, FIVE)
    try:
        write_bone(os.path.join(work, "areas.na"), areas, dotted_tag, extra=new_area_lines())

        def update():
            restore(work, FIVE)
            return timed([binary, "--update", "talverin.cfg"], work)

        def plain():
            remove(work, FIVE)
            return timed([binary, "talverin.cfg"], work)
        m = in_pairs(repeat, update, plain)
        update()  # the files the floor writes
        floor = in_pairs(repeat, update, lambda: timed(["sh", "-c", update_floor_script(FIVE)],
                                                       work))
        m.update(areas=areas, floor=floor)
        return m
    finally:
        shutil.rmtree(work)


def measure_check(binary, areas, repeat):
    """--check on the five files an update wrote for `areas` areas, paired
    with --dry-run --update on them: the update's reading of the same
    files and list."""
    work = tempfile.mkdtemp(prefix=f"talverin-bench-check-{areas}-")
    try:
        write_settings(work, FIVE_SETTINGS)
        write_bone(os.path.join(work, "areas.na"), areas, dotted_tag)
        subprocess.run([binary, "--update", "talverin.cfg"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        m = in_pairs(repeat, lambda: timed([binary, "--check", "talverin.cfg"], work),
                     lambda: timed([binary, "--dry-run", "--update", "talverin.cfg"], work))
        m.update(areas=areas)
        return m
    finally:
        shutil.rmtree(work)


def measure_append(binary, areas, repeat):
    """A plain run of 1,000 new areas onto the three files holding `areas`
    areas, and its floor: the whole new files written and synced."""
    work = configured_work(binary, areas, "append", SETTINGS, THREE)
    try:
        with open(os.path.join(work, "areas.na"), "wb") as f:
            f.write("".join(new_area_lines()).encode())

        def append():
            restore(work, THREE)
            return timed([binary, "talverin.cfg"], work)
        append()  # makes the files the floor copies
        m = in_pairs(repeat, append, lambda: timed(["sh", "-c", floor_script(THREE)], work))
        m.update(areas=areas,
                 existing=sum(os.path.getsize(os.path.join(work, "kept", n)) for n in THREE))
        return m
    finally:
        shutil.rmtree(work)


CLASHING_AREAS = 200_000


def measure_clashing_update(binary, repeat):
    """--update and --dry-run --update of tags whose short names all clash,
    paired with tags whose short names do not, into new files and onto
    files holding the first half of them."""
    results = {}
    tags = {"clashing": lambda i: f"BIG.AREA.{i:06d}", "distinct": lambda i: f"A{i:07d}"}
    works = {}
    try:
        for kind, tag in tags.items():
            work = tempfile.mkdtemp(prefix=f"talverin-bench-{kind}-")
            works[kind] = work
            write_settings(work, SETTINGS)
            lines = [f"{tag(i)} Area number {i}\r\n" for i in range(CLASHING_AREAS)]
            with open(os.path.join(work, "areas.na"), "wb") as f:
                f.write("".join(lines[:CLASHING_AREAS // 2]).encode())
            subprocess.run([binary, "--update", "talverin.cfg"], cwd=work, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.mkdir(os.path.join(work, "kept"))
            for name in THREE:
                os.rename(os.path.join(work, name), os.path.join(work, "kept", name))
            with open(os.path.join(work, "areas.na"), "wb") as f:
                f.write("".join(lines).encode())

        def run(kind, files, dry):
            work = works[kind]
            if files == "new":
                remove(work, THREE)
            else:
                restore(work, THREE)
            args = ["--dry-run"] if dry else []
            return timed([binary] + args + ["--update", "talverin.cfg"], work)
        for files in ("new", "half"):
            for dry in (False, True):
                results[(files, dry)] = in_pairs(repeat, lambda: run("clashing", files, dry),
                                                 lambda: run("distinct", files, dry))
        return results
    finally:
        for work in works.values():
            shutil.rmtree(work)


def measure_networks(binary, areas, repeat):
    """Two lists of `areas` / 2 areas in one run, against one list of all of
    them: plainly, and as the weekly update with 1,000 new areas."""
    work = configured_work(binary, areas, "networks", FIVE_SETTINGS, FIVE)
    try:
        with open(os.path.join(work, "areas.na"), "rb") as f:
            lines = f.read().split(b"\r\n")[:-1]
        halves = (lines[:areas // 2], lines[areas // 2:])
        new = "".join(new_area_lines()).encode()
        for name, half in zip(("a.na", "b.na"), halves):
            with open(os.path.join(work, name), "wb") as f:
                f.write(b"".join(line + b"\r\n" for line in half))
        for name in ("a", "b"):
            with open(os.path.join(work, name + ".cfg"), "w", newline="\r\n") as f:
                f.write(FIVE_SETTINGS.replace("BONE areas.na", f"BONE {name}.na"))

        def run(args, update):
            if update:
                restore(work, FIVE)
            else:
                remove(work, FIVE)
            return timed([binary] + (["--update"] if update else []) + args, work)
        results = {}
        for update in (False, True):
            if update:
                for name in ("areas.na", "b.na"):
                    with open(os.path.join(work, name), "ab") as f:
                        f.write(new)
            m = in_pairs(repeat, lambda: run(["a.cfg", "b.cfg"], update),
                         lambda: run(["talverin.cfg"], update))
            # Both runs give the same files, the lists numbering on.
            two = {n: open(os.path.join(work, n), "rb").read() for n in FIVE}
            run(["talverin.cfg"], update)
            m["same"] = all(two[n] == open(os.path.join(work, n), "rb").read() for n in FIVE)
            m.update(areas=areas)
            results["update" if update else "plain"] = m
        return results
    finally:
        shutil.rmtree(work)


def measure_fuzzer(fuzzer, seconds, repeat):
    """Inputs a second of the fuzz target on one core, started from its seed
    corpus: the median of `repeat` runs."""
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
    rates = []
    for _ in range(repeat):
        work = tempfile.mkdtemp(prefix="talverin-bench-fuzz-")
        try:
            for name in os.listdir(corpus):
                shutil.copy(os.path.join(corpus, name), work)
            run = subprocess.run([fuzzer, f"-max_total_time={seconds}", "-print_final_stats=1",
                                  "-max_len=65536", "-timeout=10", work],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                 check=True)
            rates.append(int(re.search(r"stat::average_exec_per_sec:\s+(\d+)", run.stderr)[1]))
        finally:
            shutil.rmtree(work)
    rates.sort()
    return dict(rate=statistics.median(rates), low=rates[0], high=rates[-1])


def spread(m):
    return f"median of pairs {m['ratio']:.2f}, spread {m['low']:.2f} to {m['high']:.2f}"


def report(case, m):
    print(f"{case:9} N = {m['areas']:>9,}: {m['time']:.3f} s, floor {m['other']:.3f} s, "
          f"tool/floor {spread(m)}, durable-write limit {m['limit']['other']:.3f} s, "
          f"tool/limit {spread(m['limit'])}, side-by-side limit "
          f"{m['side_limit']['other']:.3f} s, tool/side-by-side limit {spread(m['side_limit'])}, "
          f"read {m['read'] / MIB:.1f} MiB, "
          f"wrote {m['written'] / MIB:.1f} MiB, peak RSS {m['rss'] / 1024:.1f} MiB, "
          f"{m['warnings']} warning lines")


def target(name, figure, limit, text, at_least=False):
    met = figure >= limit if at_least else figure <= limit
    print(f"  {name}: {text} -> {'met' if met else 'NOT met'}")
    return met


def growth_target(name, small, full, limit=32):
    growth = (full["rss"] - small["rss"]) / 1024
    return target(f"{name} memory", growth, limit,
                  f"peak RSS {small['rss'] / 1024:.1f} MiB at N = {small['areas']:,}, "
                  f"{full['rss'] / 1024:.1f} MiB at N = {full['areas']:,}: {growth:.1f} MiB "
                  f"more, target at most {limit} MiB more")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default="build/talverin")
    parser.add_argument("--fuzzer", default="build-fuzz/talverin_fuzz")
    parser.add_argument("--areas", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--fuzz-seconds", type=int, default=10)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    n = args.areas

    print(f"{os.cpu_count()} cores; {args.repeat} pairs of runs each")
    three = [measure(binary, size, args.repeat, dotted_tag, SETTINGS, THREE)
             for size in (1000, n // 10, n)]
    for m in three:
        report("three", m)
    five = [measure(binary, size, args.repeat, dotted_tag, FIVE_SETTINGS, FIVE)
            for size in (1000, n)]
    for m in five:
        report("five", m)
    clashing = [measure(binary, size, args.repeat, numbered_tag, SETTINGS, THREE)
                for size in (1000, n)]
    for m in clashing:
        report("clashing", m)
    updates = [measure_update(binary, size, args.repeat) for size in (1000, n)]
    for m in updates:
        print(f"update    N = {m['areas']:>9,} + {NEW_AREAS:,} new, five files: {m['time']:.3f} s, "
              f"plain five-stage run on the same list {m['other']:.3f} s, --update/plain "
              f"{spread(m)}; floor {m['floor']['other']:.3f} s, --update/floor "
              f"{spread(m['floor'])}; peak RSS {m['rss'] / 1024:.1f} MiB")
    clashing_updates = measure_clashing_update(binary, args.repeat)
    for (files, dry), m in clashing_updates.items():
        print(f"clashing update {CLASHING_AREAS:,} tags, {'--dry-run ' if dry else ''}--update "
              f"{'into new files' if files == 'new' else 'onto files holding half'}: "
              f"{m['time']:.3f} s, tags that do not clash {m['other']:.3f} s, "
              f"clashing/distinct {spread(m)}")
    checks = [measure_check(binary, size, args.repeat) for size in (1000, n)]
    for m in checks:
        print(f"check     N = {m['areas']:>9,}, five files: {m['time']:.3f} s, --dry-run "
              f"--update on them {m['other']:.3f} s, --check/reading {spread(m)}, peak RSS "
              f"{m['rss'] / 1024:.1f} MiB")
    appends = [measure_append(binary, size, args.repeat) for size in (1000, n)]
    for m in appends:
        print(f"append    N = {m['areas']:>9,} + {NEW_AREAS:,} new: {m['time']:.3f} s, "
              f"files of {m['existing'] / MIB:.1f} MiB copied, floor {m['other']:.3f} s, "
              f"tool/floor {spread(m)}, peak RSS {m['rss'] / 1024:.1f} MiB")
    networks = measure_networks(binary, n, args.repeat)
    for kind, m in networks.items():
        print(f"networks  N = {m['areas']:>9,} as two lists, {kind}: {m['time']:.3f} s, "
              f"as one list {m['other']:.3f} s, two/one {spread(m)}, peak RSS "
              f"{m['rss'] / 1024:.1f} MiB, files {'the same' if m['same'] else 'DIFFERENT'}")
    fuzz = None
    if os.path.exists(args.fuzzer):
        fuzz = measure_fuzzer(os.path.abspath(args.fuzzer), args.fuzz_seconds, 3)
        print(f"fuzz      {fuzz['rate']:,} inputs a second on one core from the seed corpus "
              f"(median of 3 runs of {args.fuzz_seconds} s, spread {fuzz['low']:,} to "
              f"{fuzz['high']:,})")

    print(f"targets at N = {n:,}:")
    met = True
    for case, results, limit, ratio, most_growth in (
            ("three", three, 1.4, "tool/floor", 32), ("five", five, 1.5, "tool/floor", 32),
            ("clashing", clashing, 3.0, "tool/floor", 32),
            ("append", appends, 3.0, "tool/floor", 2)):
        full = results[-1]
        met &= target(f"{case} time", full["ratio"], limit,
                      f"{ratio} {spread(full)}, target at most {limit}")
        met &= growth_target(case, results[0], full, most_growth)
    for case, results in (("three", three), ("five", five)):
        limit = results[-1]["limit"]
        met &= target(f"{case} durable-write limit", limit["ratio"], 1.25,
                      f"tool/limit {spread(limit)}, target at most 1.25")
        side = results[-1]["side_limit"]
        met &= target(f"{case} side-by-side durable-write limit", side["ratio"], 1.25,
                      f"tool/side-by-side limit {spread(side)}, target at most 1.25")
    full = updates[-1]
    met &= target("update time", full["ratio"], 2.0,
                  f"--update/plain {spread(full)}, target at most 2.0")
    met &= target("update floor", full["floor"]["ratio"], 1.5,
                  f"--update/floor {spread(full['floor'])}, target at most 1.5")
    met &= growth_target("update", updates[0], full, 64)
    met &= target("check time", checks[-1]["ratio"], 1.0,
                  f"--check/the update's reading {spread(checks[-1])}, target at most 1.0")
    for (files, dry), m in clashing_updates.items():
        met &= target(f"clashing {'dry-run ' if dry else ''}update, {files} files", m["ratio"],
                      2.0, f"clashing/distinct {spread(m)}, target at most 2.0")
    for kind, m in networks.items():
        met &= target(f"networks {kind} time", m["ratio"], 1.15,
                      f"two lists/one list {spread(m)}, target at most 1.15")
        met &= m["same"]
    if fuzz is not None:
        met &= target("fuzz speed", fuzz["rate"], 2000,
                      f"{fuzz['rate']:,} inputs a second, target at least 2,000", at_least=True)
    else:
        print("  fuzz speed: not measured (no fuzz target built)")
    print("all targets met" if met else "some targets are NOT met")


if __name__ == "__main__":
    main()
