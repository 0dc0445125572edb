#!/usr/bin/env python3
"""The benchmark run behind bench/run: every benchmark beside its peer, at each list size.

Each of our benchmarks runs in its own qs_bench process and each peer command in its own process,
so that the peak resident memory (ru_maxrss from wait4) belongs to that one run. Times are
medians of the repetitions. The table is printed and written to bench/RESULTS.md.
"""
import json
import math
import os
import platform
import pty
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import termios
import fcntl
import struct
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fmt_time(ms):
    if ms is None:
        return "-"
    if ms >= 1000:
        return f"{ms / 1000:.2f} s"
    if ms >= 1:
        return f"{ms:.1f} ms"
    if ms >= 0.001:
        return f"{ms * 1000:.1f} us"
    return f"{ms * 1e6:.1f} ns"


def fmt_mem(kb):
    return "-" if kb is None else f"{kb / 1024:.0f} MB"


def fmt_size(n):
    return f"{n // 1000000}M" if n >= 1000000 else f"{n // 1000}k"


TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


class Runner:
    def __init__(self, build, reps, sizes, data_root):
        self.bin = os.path.abspath(os.path.join(build, "bin"))
        self.peak = os.path.join(self.bin, "qs_peak")
        self.figures = os.path.join(data_root, "peak.txt")
        self.reps = reps
        self.sizes = sizes
        self.data_root = data_root
        self.rows = []  # dicts: group, name, size, ours, ours_mem, peer_name, peer, peer_mem, note
        self.extra = {}

    # --- our side: one qs_bench process per benchmark -----------------------------------------
    def ours(self, name, env=None, min_time=None, reps=None):
        out = os.path.join(self.data_root, f"{name}.json")
        args = [self.peak, self.figures, os.path.join(self.bin, "qs_bench"), f"--benchmark_filter=^{name}(/.*)?$",
                f"--benchmark_repetitions={reps or self.reps}", "--benchmark_report_aggregates_only=true",
                f"--benchmark_out={out}", "--benchmark_out_format=json"]
        if min_time is not None:
            args.append(f"--benchmark_min_time={min_time}")
        full_env = dict(os.environ, **(env or {}))
        proc = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=full_env)
        err = proc.stderr.decode(errors="replace")
        if proc.returncode != 0:
            print(f"  {name}: qs_bench failed\n{err}", file=sys.stderr)
            return None, None, {}
        runs = json.load(open(out))["benchmarks"]
        for r in runs:
            if r.get("error_occurred"):
                print(f"  {name}: {r.get('error_message')}", file=sys.stderr)
                return None, None, {}
        med = [r for r in runs if r.get("aggregate_name") == "median"]
        if not med:
            med = runs
        r = med[0]
        return r["real_time"] * TO_MS[r["time_unit"]], self.read_figures()[1], r

    def read_figures(self):
        us, kb = open(self.figures).read().split()
        return int(us) / 1000, int(kb)

    # --- the peer: a command line, timed here ---------------------------------------------------
    def peer(self, cmd, cwd, reps=None):
        times, peak = [], 0
        for _ in range(reps or self.reps):
            proc = subprocess.run([self.peak, self.figures, "/bin/sh", "-c", cmd], cwd=cwd,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            if proc.returncode not in (0, 1):  # grep -c ends with 1 when nothing matched
                print(f"  peer failed: {cmd}\n{proc.stderr.decode(errors='replace')}", file=sys.stderr)
                return None, None
            ms, kb = self.read_figures()
            times.append(ms)
            peak = max(peak, kb)
        return statistics.median(times), peak

    def add(self, group, name, size, ours, peer_name=None, peer=(None, None), target="", limit=None, note=""):
        t, mem, _ = ours
        pt, pmem = peer
        self.rows.append(dict(group=group, name=name, size=size, ours=t, ours_mem=mem, peer_name=peer_name,
                              peer=pt, peer_mem=pmem, target=target, limit=limit, note=note))
        ratio = f"{t / pt:.2f}x" if t and pt else ""
        print(f"  {name:<34} {fmt_size(size) if size else '':>5} {fmt_time(t):>10} {fmt_mem(mem):>7}   "
              f"{(peer_name or ''):<22} {fmt_time(pt):>10} {fmt_mem(pmem):>7} {ratio:>7}  {note}", flush=True)

    # --- startup: each program on a pseudo-terminal until its first screen stands -------------
    def first_screen(self, exe, args, quiet_ms=150, timeout_s=5.0):
        """Milliseconds from the start until the last byte of the first screen (the output stops
        for quiet_ms), and the program's peak memory."""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        work = tempfile.mkdtemp(prefix="qs-start-")
        env = dict(os.environ, TERM="xterm-256color", QUILLSET_SOUND="off")
        env.pop("QUILLSET_CHAINED", None)
        start = time.perf_counter()
        figures = os.path.join(work, "peak.txt")
        proc = subprocess.Popen([self.peak, figures, os.path.join(self.bin, exe)] + args, stdin=slave, stdout=slave, stderr=slave,
                                cwd=work, env=env, start_new_session=True)
        os.close(slave)
        last = None
        deadline = start + timeout_s
        while time.perf_counter() < deadline:
            wait = quiet_ms / 1000 if last else deadline - time.perf_counter()
            r, _, _ = select.select([master], [], [], max(0.0, wait))
            if not r:
                if last:
                    break
                continue
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            last = time.perf_counter()
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        # Keep reading so that the program can write its goodbye and end.
        end = time.perf_counter() + 2
        while time.perf_counter() < end:
            r, _, _ = select.select([master], [], [], 0.05)
            if r:
                try:
                    if not os.read(master, 65536):
                        break
                except OSError:
                    break
            if proc.poll() is not None:
                break
        try:
            proc.wait(timeout=5)
            mem = int(open(figures).read().split()[1])
        except Exception:
            mem = None
        os.close(master)
        shutil.rmtree(work, ignore_errors=True)
        return ((last - start) * 1000 if last else None), mem


def machine_description(data_root):
    def first(path, key):
        try:
            for line in open(path):
                if line.startswith(key):
                    return line.split(":", 1)[1].strip()
        except OSError:
            pass
        return "?"

    cpu = first("/proc/cpuinfo", "model name")
    mem_kb = first("/proc/meminfo", "MemTotal").split()[0]
    try:
        df = subprocess.run(["df", "-hT", data_root], capture_output=True, text=True).stdout.splitlines()[-1].split()
        disk = f"{df[0]} ({df[1]}, {df[2]}, {df[4]} free)"
    except Exception:
        disk = "?"
    try:
        dev = os.path.basename(df[0])
        rot = open(f"/sys/block/{re.sub(r'[0-9]+$', '', dev)}/queue/rotational").read().strip()
        disk += ", rotational" if rot == "1" else ", not rotational"
    except Exception:
        pass
    cxx = "?"
    return [
        ("nproc", str(os.cpu_count())),
        ("CPU", cpu),
        ("memory", f"{int(mem_kb) / 1048576:.1f} GiB" if mem_kb.isdigit() else mem_kb),
        ("disk", disk),
        ("system", f"{platform.system()} {platform.release()}"),
        ("load average at start", " ".join(f"{x:.2f}" for x in os.getloadavg())),
    ]


def growth(rows, name):
    """Times of one benchmark by size, and how they grow from size to size."""
    by = {r["size"]: r["ours"] for r in rows if r["name"] == name and r["size"] and r["ours"]}
    sizes = sorted(by)
    steps = []
    for a, b in zip(sizes, sizes[1:]):
        steps.append(by[b] / by[a] / (b / a))  # 1.0: linear; n log n from 100k to 1M: 1.2
    return steps


def main():
    build, mode, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
    quick = mode == "quick"
    sizes = [10000] if quick else [10000, 100000, 1000000]
    data_root = os.path.abspath(os.path.join(build, "bench-data"))
    os.makedirs(data_root, exist_ok=True)
    run = Runner(build, reps, sizes, data_root)
    desc = machine_description(data_root)
    started = time.time()
    print("Machine: " + "; ".join(f"{k} {v}" for k, v in desc))
    print(f"Sizes: {', '.join(fmt_size(s) for s in sizes)}; {reps} repetitions each (medians).\n")
    print(f"  {'benchmark':<34} {'cards':>5} {'median':>10} {'peak':>7}   {'peer':<22} {'median':>10} {'peak':>7} {'ratio':>7}")

    have_agrep = shutil.which("tre-agrep") is not None
    for n in sizes:
        d = os.path.join(data_root, str(n))
        subprocess.run([os.path.join(run.bin, "qs_benchdata"), d, str(n)], check=True)
        env = {"QUILLSET_BENCH_CARDS": str(n), "QUILLSET_BENCH_DIR": d}
        run.add("save", "save 200 changes", n, run.ours("BM_Save200Changes", env),
                "cp + sync", run.peer("cp master/ZIP*.CFD copies/ && sync copies/ZIP*.CFD", d),
                "<= 1.5x cp + sync", 1.5)
        gnu_sort = ("LC_ALL=C sort -s -t \"$(printf '\\t')\" -k1,1 -k2,2f -k3,3f -k4,4f -k5,5f -k6,6f -k7,7f -k8,8 "
                    "-o sorted.txt source.txt")
        sort_peer = run.peer(gnu_sort, os.path.join(d, "sort"))
        run.add("sort", "sort, standard order", n, run.ours("BM_SortCardFileStandardOrder", env),
                "GNU sort (LC_ALL=C)", sort_peer, "<= GNU sort", 1.0)
        quarter_kb = n * 160 // 4 // 1024  # a quarter of the file in memory, as the card sort is given
        run.add("sort", "sort, a quarter in memory", n, run.ours("BM_SortCardFileThroughScratchFiles", env),
                f"GNU sort -S {quarter_kb}K",
                run.peer(gnu_sort.replace("sort -s", f"sort -S {quarter_kb}K -s"), os.path.join(d, "sort")),
                "<= GNU sort", 1.0)
        ie = os.path.join(d, "importexport")
        run.add("export", "EXPORT through EXPTFORM.CFS", n, run.ours("BM_ExportCards", env),
                "sqlite3 CSV output", run.peer("sqlite3 -csv export.db 'select * from cards' >out.csv", ie),
                "<= sqlite3", 1.0)
        run.add("import", "IMPORT through IMPTFORM.TXT", n, run.ours("BM_ImportRecords", env),
                "sqlite3 .import", run.peer("rm -f import.db && sqlite3 import.db '.mode csv' '.import cards.csv cards'", ie),
                "<= sqlite3", 1.0)
        run.add("select", "select EXACT MATCH", n, run.ours("BM_SelectExactLastName", env),
                "grep -c -F", run.peer("grep -c -F Smith LINES.TXT >COUNT.OUT", d), "<= 2x grep", 2.0)
        run.add("select", "select APPROXIMATE MATCH", n, run.ours("BM_SelectApproximateLastName", env),
                "tre-agrep -1 -c" if have_agrep else "tre-agrep (missing)",
                run.peer("tre-agrep -1 -c Smith LINES.TXT >COUNT.OUT", d) if have_agrep else (None, None),
                "<= 2x tre-agrep", 2.0)
        for bench, label in (("BM_PrintLabels3Across", "print labels 3-ACROSS"),
                             ("BM_PrintFormLetters", "print form letters")):
            r = run.ours(bench, env, min_time=0.1)
            rate = r[2].get("items_per_second") if r[2] else None
            note = f"{rate / 1000:.0f}k cards/s" if rate else ""
            run.add("print", label, n, r, target=">= 100k cards/s", note=note)
            run.rows[-1]["rate"] = rate

    # The operations whose cost does not depend on the list size.
    run.add("compare", "compare, random pairs", None, run.ours("BM_CompareStandardOrder"), target="< 100 ns",
            limit=100e-6)
    run.add("compare", "compare, all keys equal", None, run.ours("BM_CompareStandardOrderAllKeysEqual"),
            target="< 100 ns", limit=100e-6)
    for bench, label in (("BM_FieldEditor10000Keys", "10,000 keys, field editor"),
                         ("BM_Panel10000Keys", "10,000 keys, main panel"),
                         ("BM_CardEntry10000Keys", "10,000 keys, ADD NEW DATA cards")):
        r = run.ours(bench)
        ips = r[2].get("items_per_second") if r[2] else None
        per_key = 1000 / ips if ips else None
        run.add("keys", label, None, r, target="< 50 us a key", note=f"{fmt_time(per_key)} a key" if per_key else "")
        run.rows[-1]["per_key"] = per_key
    run.add("justify", "JUSTIFY, one 390-line paragraph", None, run.ours("BM_JustifyOneParagraphOf390Lines"))
    run.add("justify", "JUSTIFY, 390 lines, 39 paragraphs", None, run.ours("BM_JustifyDocumentOf390Lines"))
    run.add("redraw", "full 80 x 25 redraw (pty)", None, run.ours("BM_Redraw80x25"), target="< 1 ms", limit=1.0)

    programs = [("quillset", []), ("qsettitl", []), ("qsetmenu", ["0"]), ("qsetcard", ["1"]), ("qsetlist", ["3"]),
                ("qsettype", []), ("qsetnolf", [])]
    for exe, args in programs:
        times, mem = [], 0
        for _ in range(reps):
            t, m = run.first_screen(exe, args)
            if t is not None:
                times.append(t)
            mem = max(mem, m or 0)
        t = statistics.median(times) if times else None
        run.add("start", f"start of {exe} {' '.join(args)}".strip(), None, (t, mem or None, {}),
                target="<= 20 ms", limit=20.0)

    elapsed = time.time() - started
    write_results(run, desc, sizes, reps, mode, elapsed)


NOTES = [
    "- save 200 changes: 200 new cards over all ten ZIP digits saved into the MASTER FILES (sorted, merged "
    "through TEMPFILE.CFD, flushed, renamed); peer: `cp` of the ten MASTER FILES and `sync` of the copies.",
    "- sort: an unsorted card file sorted in the standard order with duplicates dropped, written through "
    "TEMPFILE.CFD and renamed over it; peer: GNU `sort` (LC_ALL=C, its default threads, stable) of the same "
    "cards as tab-separated lines with the key columns first. The second row gives both a quarter of the "
    "file as memory (the card sort's budget, GNU sort's -S), so both work through scratch files.",
    "- EXPORT and IMPORT: the whole IMPORT/EXPORT function on a headless machine, dialogue included, through "
    "the shipped EXPTFORM.CFS and IMPTFORM.TXT; peers: sqlite3's CSV output of the same records, and "
    "sqlite3's `.import` of them as CSV into a new database.",
    "- select: the selection engine over the MASTER FILES choosing last name \"Smith\" (EXACT MATCH; "
    "APPROXIMATE MATCH, one error); peers: `grep -c -F` and `tre-agrep -1 -c` over the same cards as text "
    "lines. At 1M cards the files no longer fit the processor's caches and half the time is the kernel's "
    "copy from the page cache, which is why the time per card rises a little with the size.",
    "- print: every card through the selection (ALL ENTRIES) into a label run (3-ACROSS) or a one-page form "
    "letter run, written to PRINTER.PRN by the file printer; target 1,000,000 cards in 10 s.",
    "- compare: two cards under the standard order (random pairs; pairs equal up to the last key).",
    "- keys: program time per key on the headless machine (the screen is the cell buffer; drawing on the "
    "terminal is the redraw row): the field editor, the main panel's arrow keys, and cards typed into ADD "
    "NEW DATA with the holding file rewritten every tenth card.",
    "- JUSTIFY: F5 on a 390-line document that is one paragraph, and every paragraph of a 390-line document "
    "of 39 paragraphs reformatted.",
    "- redraw: present() of the terminal backend drawing a screen whose 2,000 cells all changed, through "
    "ncurses into a pseudo-terminal of 80 x 25 read by another thread.",
    "- start: each program started on a pseudo-terminal of 80 x 25 in an empty directory, until its first "
    "screen is out (the output then stands still for 150 ms).",
]


def verdict(r):
    t, pt, limit = r["ours"], r["peer"], r.get("limit")
    if t is None:
        return "not run"
    if r["group"] == "print":
        rate = r.get("rate")
        return "" if rate is None else ("ok" if rate >= 100000 else "SHORT")
    if r["group"] == "keys":
        pk = r.get("per_key")
        return "" if pk is None else ("ok" if pk < 0.05 else "SHORT")
    if limit is None:
        return ""
    if pt is not None:
        return "ok" if t <= limit * pt else "SHORT"
    if r["peer_name"]:
        return "no peer"
    return "ok" if t <= limit else "SHORT"


def write_results(run, desc, sizes, reps, mode, elapsed):
    lines = ["# Benchmark results", "",
             "Written by `bench/run" + (" quick" if mode == "quick" else "") + "`; run it again to compare "
             "on another machine. Times are medians of " + str(reps) + " repetitions; peak is the resident "
             "peak (ru_maxrss) of the process that ran the benchmark or the peer command. The card "
             "counts are of generated MASTER FILES (tools/gencards' generator, seed 1986).", "",
             "## Machine", ""]
    lines += [f"- {k}: {v}" for k, v in desc]
    lines += [f"- run: {time.strftime('%Y-%m-%d %H:%M')}, {elapsed / 60:.1f} minutes", "",
              "## Results", "",
              "| benchmark | cards | ours | peak | peer | peer | peer peak | ratio | target | |",
              "|---|---:|---:|---:|---|---:|---:|---:|---|---|"]
    for r in run.rows:
        ratio = f"{r['ours'] / r['peer']:.2f}x" if r["ours"] and r["peer"] else ""
        extra = r["note"]
        lines.append(f"| {r['name']} | {fmt_size(r['size']) if r['size'] else ''} | {fmt_time(r['ours'])} | "
                     f"{fmt_mem(r['ours_mem'])} | {r['peer_name'] or ''} | {fmt_time(r['peer']) if r['peer_name'] else ''} | "
                     f"{fmt_mem(r['peer_mem']) if r['peer_name'] else ''} | {ratio} | {r['target']} {extra} | {verdict(r)} |")
    if len(sizes) > 1:
        lines += ["", "## How cost grows", "",
                  "Time per card at each size step, relative to the smaller size: 1.00 is linear growth, "
                  "n log n from 100k to 1M is 1.20; fixed costs (the flushes to disk) make small sizes "
                  "dearer per card and the figures fall below 1.", "",
                  "| benchmark | " + " | ".join(f"{fmt_size(a)} to {fmt_size(b)}" for a, b in zip(sizes, sizes[1:])) + " | |",
                  "|---|" + "---:|" * (len(sizes) - 1) + "---|"]
        seen = []
        for r in run.rows:
            if r["size"] and r["name"] not in seen:
                seen.append(r["name"])
        for name in seen:
            steps = growth(run.rows, name)
            worse = any(s > 1.5 for s in steps)
            lines.append(f"| {name} | " + " | ".join(f"{s:.2f}" for s in steps) + f" | {'WORSE THAN n log n' if worse else 'ok'} |")
            print(f"  growth {name:<30} " + " ".join(f"{s:.2f}" for s in steps) + ("  WORSE THAN n log n" if worse else ""))
    # A smoke run leaves the recorded full run alone.
    lines += ["", "## What is measured", "", *NOTES]
    path = os.path.join(ROOT, "bench", "RESULTS.md") if mode != "quick" else os.path.join(run.data_root, "RESULTS.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"\nWritten to {os.path.relpath(path, os.getcwd())}.")


if __name__ == "__main__":
    main()
