#!/usr/bin/env python3
"""The benchmark run behind bench/run: every benchmark beside its peer, at each list size.

Each of our benchmarks runs in its own qs_bench process and each peer command in its own process,
so that the peak resident memory (ru_maxrss from wait4) belongs to that one run. Times are
medians of the repetitions. The table is printed and written to bench/RESULTS.md.
"""
import csv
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

# Keys typed into a program on a pseudo-terminal (xterm in keypad mode); anything else as text.
KEYS = {"Enter": b"\r", "Down": b"\x1bOB", "Up": b"\x1bOA", "End": b"\x1bOF", "Escape": b"\x1b"}
# What a terminal program writes besides its text: escape sequences and character set shifts.
ANSI = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|[\x0e\x0f]")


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

    def add(self, group, name, size, ours, peer_name=None, peer=(None, None), target="", limit=None, note="",
            process=False, mem_limit_kb=None, target_size=None):
        t, mem, _ = ours
        pt, pmem = peer
        self.rows.append(dict(group=group, name=name, size=size, ours=t, ours_mem=mem, peer_name=peer_name,
                              peer=pt, peer_mem=pmem, target=target, limit=limit, note=note, process=process,
                              mem_limit=mem_limit_kb, target_size=target_size))
        ratio = f"{t / pt:.2f}x" if t and pt else ""
        print(f"  {name:<34} {fmt_size(size) if size else '':>5} {fmt_time(t):>10} {fmt_mem(mem):>7}   "
              f"{(peer_name or ''):<22} {fmt_time(pt):>10} {fmt_mem(pmem):>7} {ratio:>7}  {note}", flush=True)

    # --- whole processes: ours and the peer as commands, alternating ---------------------------
    def timed(self, cmd, cwd, setup=None, env=None):
        """One run of a shell command under qs_peak: milliseconds and peak KiB (setup untimed)."""
        if setup:
            subprocess.run(["/bin/sh", "-c", setup], cwd=cwd, check=True)
        proc = subprocess.run([self.peak, self.figures, "/bin/sh", "-c", cmd], cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=dict(os.environ, **(env or {})))
        if proc.returncode != 0:
            raise RuntimeError(f"{cmd}: exit {proc.returncode}: {proc.stderr.decode(errors='replace')[-500:]}")
        return self.read_figures()

    def alternate(self, ours, peer):
        """Medians of ours() and peer() run by turns, each giving (ms, KiB); peaks are the highest."""
        a, b = [], []
        try:
            for _ in range(self.reps):
                a.append(ours())
                if peer:
                    b.append(peer())
        except RuntimeError as e:
            print(f"  failed: {e}", file=sys.stderr)
            return (None, None, {}), (None, None)
        med = lambda xs: (statistics.median(x[0] for x in xs), max(x[1] for x in xs)) if xs else (None, None)
        ma, mb = med(a), med(b)
        return (ma[0], ma[1], {}), mb

    def drive(self, exe, args, cwd, steps, env=None, timeout=600):
        """Runs one of the suite's programs on a pseudo-terminal of 80 x 25, typing each step's keys
        once the screen has shown its text, until the main panel is back after the last step; then
        leaves with ESC and YES. Milliseconds from the last step's keys (the one that starts the
        work) until the panel is back, and the program's peak memory."""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        full_env = dict(os.environ, TERM="xterm-256color", QUILLSET_SOUND="off",
                        QUILLSET_SYSDIR=os.path.join(ROOT, "data"), **(env or {}))
        full_env.pop("QUILLSET_CHAINED", None)
        figures = os.path.join(self.data_root, "drive.txt")
        start = time.perf_counter()
        proc = subprocess.Popen([self.peak, figures, os.path.join(self.bin, exe)] + args, stdin=slave, stdout=slave,
                                stderr=slave, cwd=cwd, env=full_env, start_new_session=True)
        os.close(slave)
        done = work = None
        try:
            seen = b""
            for i, (text, keys) in enumerate(steps + [("Select function to be performed", None)]):
                deadline = time.perf_counter() + timeout
                while text.encode() not in ANSI.sub(b"", seen):
                    r, _, _ = select.select([master], [], [], max(0.0, deadline - time.perf_counter()))
                    if not r:
                        raise RuntimeError(f"{exe}: no {text!r} on the screen; last: {ANSI.sub(b'', seen)[-300:]!r}")
                    try:
                        data = os.read(master, 65536)
                    except OSError:
                        data = b""
                    if not data:
                        raise RuntimeError(f"{exe} ended before {text!r}")
                    seen += data
                seen = b""
                if keys is None:
                    done = time.perf_counter()
                    keys = ["Escape", "y"]
                for k in keys:
                    os.write(master, KEYS.get(k, k.encode()))
                    if k == "Escape":
                        time.sleep(0.1)  # a lone ESC, not the start of a key sequence
                if i == len(steps) - 1:
                    work = time.perf_counter()
            end = time.perf_counter() + 10
            while proc.poll() is None and time.perf_counter() < end:
                r, _, _ = select.select([master], [], [], 0.05)
                if r:
                    try:
                        os.read(master, 65536)
                    except OSError:
                        pass
        finally:
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            proc.wait(timeout=10)
            os.close(master)
        if proc.returncode != 7:
            raise RuntimeError(f"{exe} ended with {proc.returncode}, not 7")
        return (done - work) * 1000, int(open(figures).read().split()[1])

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


GNU_SORT_KEYS = "-s -t \"$(printf '\\t')\" -k1,1 -k2,2f -k3,3f -k4,4f -k5,5f -k6,6f -k7,7f -k8,8"
MB = 1024  # KiB
# The size at which the whole-process rows' figures are to be reached (the other sizes show how
# the cost grows, fixed costs and all); the streaming commands' 32 MB hold at every size.
AT = 1000000


def csv_rows(path):
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        return [row for row in csv.reader(f)]


def prepare_process(run, d):
    """The inputs of the whole-process rows of one size, made once: the CSV and vCard text of
    MEMBERS.CFD as cfdtool writes them, and the same CSV in an sqlite3 database."""
    p = os.path.join(d, "process")
    os.makedirs(p, exist_ok=True)
    cfd = os.path.join(run.bin, "cfdtool")
    members = os.path.join(d, "importexport", "MEMBERS.CFD")
    if not os.path.exists(os.path.join(p, "dump.csv")):
        subprocess.run(f"{cfd} dump {members} > dump.csv.part && mv dump.csv.part dump.csv", shell=True, cwd=p, check=True)
    if not os.path.exists(os.path.join(p, "cards.vcf")):
        subprocess.run(f"{cfd} vcard out {members} > cards.vcf.part && mv cards.vcf.part cards.vcf", shell=True, cwd=p,
                       check=True)
    if not os.path.exists(os.path.join(p, "dump.db")):
        subprocess.run("rm -f dump.db.part && sqlite3 dump.db.part '.mode csv' '.import dump.csv cards' && "
                       "mv dump.db.part dump.db", shell=True, cwd=p, check=True)
    shutil.copy(members, os.path.join(p, "MEMBERS.CFD"))
    # The label run reads the MASTER FILES of its data directory.
    pr = os.path.join(d, "print")
    shutil.rmtree(pr, ignore_errors=True)
    os.makedirs(pr)
    for name in os.listdir(os.path.join(d, "master")):
        if name.endswith(".CFD"):
            os.link(os.path.join(d, "master", name), os.path.join(pr, name))
    return p


def whole_process_rows(run, n, d):
    """Everything a user runs as a command, each run as a process beside its peer run as a
    process on the same records, by turns; the outputs are compared once."""
    cfd = os.path.join(run.bin, "cfdtool")
    p = prepare_process(run, d)
    srt = os.path.join(d, "sort")
    size_kb = os.path.getsize(os.path.join(srt, "DISTINCT.CFD")) // 1024
    gnu = f"LC_ALL=C sort {GNU_SORT_KEYS}"
    # Each side's input read once before its run (not timed), so that both read it from the page
    # cache even on a machine whose memory others are using.
    warm = lambda name: f"cat {name} >/dev/null"

    def same_sort():
        ours = subprocess.run([os.path.join(run.bin, "qs_benchdata"), "--sort-lines", "W.CFD"], cwd=srt,
                              capture_output=True, check=True).stdout
        return ours == open(os.path.join(srt, "w.txt"), "rb").read()

    # cfdtool sort, the whole file in memory, against GNU sort, each with the copy of its input.
    r = run.alternate(lambda: run.timed(f"cp DISTINCT.CFD W.CFD && {cfd} sort W.CFD --standard >/dev/null", srt,
                                        setup=warm("DISTINCT.CFD")),
                      lambda: run.timed(f"cp distinct.txt w.txt && {gnu} -o w.txt w.txt", srt, setup=warm("distinct.txt")))
    run.add("sort", "cfdtool sort (cp + sort)", n, r[0], "cp + GNU sort", r[1], "<= 0.7x GNU sort, peak <= 1.2x file",
            0.7, note="" if same_sort() else "OUTPUTS DIFFER", process=True, target_size=AT,
            mem_limit_kb=int(1.2 * size_kb) if n == AT else None)
    quarter = os.path.getsize(os.path.join(srt, "DISTINCT.CFD")) // 4
    r = run.alternate(lambda: run.timed(f"cp DISTINCT.CFD W.CFD && {cfd} sort W.CFD --standard >/dev/null", srt,
                                        env={"QUILLSET_SORT_MEMORY": str(quarter)}, setup=warm("DISTINCT.CFD")),
                      lambda: run.timed(f"cp distinct.txt w.txt && {gnu} -S {quarter // 1024}K -o w.txt w.txt", srt,
                                        setup=warm("distinct.txt")))
    run.add("sort", "cfdtool sort, a quarter in memory", n, r[0], f"GNU sort -S {quarter // 1024}K", r[1],
            "<= GNU sort, peak <= budget + 12 MB", 1.0, note="" if same_sort() else "OUTPUTS DIFFER", process=True, target_size=AT,
            mem_limit_kb=quarter // 1024 + 12 * MB if n == AT else None)

    # SORTING through qsetlist against cfdtool sort; the copy of the input is not timed here, and
    # it is on the disk before either side starts, so that its write-back does not fall into one
    # side's time rather than the other's.
    sorting = [("FILE TO SORT", ["W.CFD", "Enter"]), ("USE STANDARD SORT", ["y"])]
    fresh = "cp DISTINCT.CFD W.CFD && sync W.CFD"
    r = run.alternate(lambda: (subprocess.run(fresh, shell=True, cwd=srt, check=True),
                               run.drive("qsetlist", ["2"], srt, sorting))[1],
                      lambda: run.timed(f"{cfd} sort W.CFD --standard >/dev/null", srt, setup=fresh))
    run.add("sort", "SORTING through qsetlist", n, r[0], "cfdtool sort", r[1], "<= 1.1x cfdtool sort", 1.1,
            note="" if same_sort() else "OUTPUTS DIFFER", process=True, target_size=AT,
            mem_limit_kb=int(1.2 * size_kb) if n == AT else None)

    # The streaming commands: at most 32 MB whatever the file's size.
    sqlite_csv = "sqlite3 -csv dump.db 'select * from cards' >peer.csv"
    r = run.alternate(lambda: run.timed(f"{cfd} dump MEMBERS.CFD >ours.csv", p, setup=warm("MEMBERS.CFD")),
                      lambda: run.timed(sqlite_csv, p, setup=warm("dump.db")))
    same = csv_rows(os.path.join(p, "ours.csv"))[1:] == csv_rows(os.path.join(p, "peer.csv"))
    run.add("dump", "cfdtool dump", n, r[0], "sqlite3 CSV output", r[1], "<= 0.8x sqlite3, peak <= 32 MB", 0.8,
            note="" if same else "OUTPUTS DIFFER", process=True, target_size=AT, mem_limit_kb=32 * MB)
    r = run.alternate(lambda: run.timed(f"{cfd} vcard out MEMBERS.CFD >ours.vcf", p, setup=warm("MEMBERS.CFD")),
                      lambda: run.timed(sqlite_csv, p, setup=warm("dump.db")))
    cards = open(os.path.join(p, "ours.vcf"), "rb").read().count(b"BEGIN:VCARD")
    run.add("dump", "cfdtool vcard out", n, r[0], "sqlite3 CSV output", r[1], "peak <= 32 MB", None,
            note="" if cards == n else f"{cards} vCards", process=True, target_size=AT, mem_limit_kb=32 * MB)
    r = run.alternate(lambda: run.timed(f"{cfd} check MEMBERS.CFD >/dev/null", p),
                      lambda: run.timed("sqlite3 dump.db 'pragma integrity_check' >/dev/null", p))
    run.add("check", "cfdtool check", n, r[0], "sqlite3 integrity_check", r[1], "peak <= 32 MB", None, process=True,
            target_size=AT,
            mem_limit_kb=32 * MB)
    r = run.alternate(lambda: run.timed(f"{cfd} stat MEMBERS.CFD >stat.txt", p),
                      lambda: run.timed("sqlite3 dump.db 'select count(*) from cards' >count.txt", p))
    same = open(os.path.join(p, "stat.txt")).read().split()[0] == open(os.path.join(p, "count.txt")).read().strip()
    run.add("check", "cfdtool stat", n, r[0], "sqlite3 count(*)", r[1], "peak <= 32 MB", None,
            note="" if same else "COUNTS DIFFER", process=True, target_size=AT, mem_limit_kb=32 * MB)

    def imported(name):
        got = subprocess.run([cfd, "stat", name], cwd=p, capture_output=True, text=True).stdout.split()
        return int(got[0]) if got else -1

    sqlite_import = "rm -f peer.db && sqlite3 peer.db '.mode csv' '.import dump.csv cards'"
    r = run.alternate(lambda: run.timed(f"{cfd} import dump.csv BACK.CFD", p, setup=warm("dump.csv")),
                      lambda: run.timed(sqlite_import, p, setup=warm("dump.csv")))
    got = imported("BACK.CFD")
    run.add("import", "cfdtool import", n, r[0], "sqlite3 .import", r[1], "<= 0.6x sqlite3, peak <= 32 MB", 0.6,
            note="" if got == n else f"{got} cards", process=True, target_size=AT, mem_limit_kb=32 * MB)
    r = run.alternate(lambda: run.timed(f"{cfd} vcard in cards.vcf VBACK.CFD", p, setup=warm("cards.vcf")),
                      lambda: run.timed(sqlite_import, p, setup=warm("dump.csv")))
    got = imported("VBACK.CFD")
    run.add("import", "cfdtool vcard in", n, r[0], "sqlite3 .import", r[1], "<= 0.6x sqlite3, peak <= 32 MB", 0.6,
            note="" if got == n else f"{got} cards", process=True, target_size=AT, mem_limit_kb=32 * MB)

    # The list operations as the user runs them, through qsetlist on a pseudo-terminal.
    ie = os.path.join(d, "importexport")
    export = [("EXTRACT/COMBINE", ["Down", "Enter"]), ("EXPORT", ["Down", "Enter"]),
              ("DESTINATION FILE:", ["OUT.TXT", "Enter"]), ("STANDARD FILES?", ["N"]),
              ("SOURCE FILE:", ["MEMBERS", "Enter", "Enter", "Enter", "Enter", "Enter", "End"])]
    r = run.alternate(lambda: (subprocess.run(warm("MEMBERS.CFD"), shell=True, cwd=ie),
                               run.drive("qsetlist", ["5"], ie, export, env={"QUILLSET_TODAY": "2026-01-01"}))[1],
                      lambda: run.timed("sqlite3 -csv export.db 'select * from cards' >out.csv", ie, setup=warm("export.db")))
    same = os.path.getsize(os.path.join(ie, "OUT.TXT")) == os.path.getsize(os.path.join(ie, "LIST.TXT"))
    run.add("export", "EXPORT through qsetlist", n, r[0], "sqlite3 CSV output", r[1], "<= sqlite3", 1.0,
            note="" if same else "OUTPUT DIFFERS", process=True, target_size=AT)
    imp = [("EXTRACT/COMBINE", ["Down", "Enter"]), ("EXPORT", ["Enter"]), ("FORMAT CONTROL FILE:", ["IMPTFORM.TXT", "Enter"]),
           ("SOURCE FILE:", ["LIST.TXT", "Enter"]), ("DESTINATION FILE:", ["BACK", "Enter"])]
    r = run.alternate(lambda: (subprocess.run(warm("LIST.TXT"), shell=True, cwd=ie), run.drive("qsetlist", ["5"], ie, imp))[1],
                      lambda: run.timed("rm -f import.db && sqlite3 import.db '.mode csv' '.import cards.csv cards'", ie,
                                        setup=warm("cards.csv")))
    got = imported(os.path.join(ie, "BACK.CFD"))
    run.add("import", "IMPORT through qsetlist", n, r[0], "sqlite3 .import", r[1], "<= sqlite3", 1.0,
            note="" if got == n else f"{got} cards", process=True, target_size=AT)
    pr = os.path.join(d, "print")
    labels = [("ZIP REPORT", ["Enter"]), ("RANGE OF ZIPCODES", ["Enter", "Enter"]), ("SELECTION CONTROL", ["Enter", "End"]),
              ("4-ACROSS", ["Down", "Down", "Enter"]), ("PRINTER OPTION COMMANDS?", ["n"]),
              ("PRINT CONTROL", ["Down", "Enter"])]
    awk = ("awk -F'\t' '{ for (k = 1; k <= 4; k++) l[k] = l[k] sprintf(\"%-36s\", $k); if (NR % 3 == 0) "
           "{ print \"\"; for (k = 1; k <= 4; k++) { print l[k]; l[k] = \"\" } print \"\" } }' ../labels.tsv >peer.prn")
    # Each run from the same print settings: the first one's saved choices would move the menus.
    r = run.alternate(lambda: (subprocess.run("rm -f LABELS.PRN PRNPARAM.CFS Zipcount.cfs && " + warm("ZIP*.CFD"), shell=True,
                                              cwd=pr),
                               run.drive("qsetlist", ["3"], pr, labels, env={"QUILLSET_PRINTER": "LABELS.PRN"}))[1],
                      lambda: run.timed(awk, pr, setup=warm("../labels.tsv")))
    run.add("labels", "labels 3-ACROSS through qsetlist", n, r[0], "awk, 3 across", r[1], "<= awk", 1.0, process=True,
            target_size=AT)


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
    only_process = mode == "process"
    sizes = [10000] if quick else [int(x) for x in os.environ.get("BENCH_SIZES", "10000,100000,1000000").split(",")]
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
        if only_process:
            whole_process_rows(run, n, d)
            continue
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
        whole_process_rows(run, n, d)

    if only_process:
        write_results(run, desc, sizes, reps, mode, time.time() - started)
        return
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
    "- Rows marked *process* run as a user runs them: ours and the peer are each a command started as its own "
    "process (`/bin/sh -c`, under qs_peak), the two run by turns, and the figures are the medians of those "
    "runs; peak is the highest resident peak of the command's processes. Both sides read the same records "
    "from the page cache (each side's input is read once, untimed, before each of its runs, since the "
    "machine's memory is shared) and write their whole output, and the outputs are compared once after the runs "
    "(a difference is noted in the row). Their speed targets (and the sorts' memory targets) are checked "
    "at 1M cards, the size they are set for; at 10k and 100k the fixed costs of a process (start, "
    "threads, the flush and rename of a new card file) weigh more. The 32 MB of the streaming "
    "commands hold at every size.",
    "- cfdtool sort: DISTINCT.CFD (the sort's unsorted file without its same cards, so that both sides keep "
    "every record) copied and sorted in the standard order, written beside, flushed and renamed over; peer: "
    "`cp` and GNU sort (LC_ALL=C, stable, the keys of the standard order) of the same records as text lines; "
    "the sorted card file, written out as those lines, must equal GNU sort's output byte for byte. The "
    "second row gives both a quarter of the file as memory (QUILLSET_SORT_MEMORY, -S).",
    "- SORTING, EXPORT, IMPORT and labels through qsetlist: the real program on a pseudo-terminal of 80 x 25, "
    "its dialogue typed as keys once each screen shows, timed from the key that starts the work (the last "
    "answer of the dialogue) until the main panel is back after it; the program's start, the dialogue "
    "before and leaving with ESC and YES are not timed, the peak is the whole process's. SORTING's peer "
    "is cfdtool sort of the same file (the copy of the input is not timed on either side); EXPORT and IMPORT "
    "go through the shipped EXPTFORM.CFS and IMPTFORM.TXT as in the rows above; the labels are 3-ACROSS of "
    "every card of the MASTER FILES into a printer file, against awk printing the same cards' four label "
    "lines three across.",
    "- cfdtool dump, vcard out, check and stat read MEMBERS.CFD; their peer is sqlite3 on the same records "
    "(dump's own CSV imported into a database): its CSV output (compared row by row with the dump), "
    "`pragma integrity_check` and `count(*)`. cfdtool import and vcard in read dump's CSV and vCard output "
    "back into a new card file; the peer is sqlite3's `.import` of the same CSV into a new database.",
]


def verdict(r):
    v = time_verdict(r)
    if r.get("mem_limit") and r["ours"] is not None:
        over = r["ours_mem"] is None or r["ours_mem"] > r["mem_limit"]
        if over:
            return "OVER MEMORY" if v in ("ok", "") else v + ", OVER MEMORY"
        return v or "ok"
    return v


def time_verdict(r):
    t, pt, limit = r["ours"], r["peer"], r.get("limit")
    if r.get("target_size") and r["size"] != r["target_size"]:
        return ""  # the figure to reach is set at one size; the others show how it grows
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
    lines += [f"- load average at the end: {' '.join(f'{x:.2f}' for x in os.getloadavg())}",
              f"- run: {time.strftime('%Y-%m-%d %H:%M')}, {elapsed / 60:.1f} minutes", "",
              "## Results", "",
              "| benchmark | run | cards | ours | peak | peer | peer | peer peak | ratio | target | |",
              "|---|---|---:|---:|---:|---|---:|---:|---:|---|---|"]
    for r in run.rows:
        ratio = f"{r['ours'] / r['peer']:.2f}x" if r["ours"] and r["peer"] else ""
        extra = r["note"]
        lines.append(f"| {r['name']} | {'process' if r.get('process') else 'in-process'} | "
                     f"{fmt_size(r['size']) if r['size'] else ''} | {fmt_time(r['ours'])} | "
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
    path = os.path.join(ROOT, "bench", "RESULTS.md") if mode == "full" else os.path.join(run.data_root, "RESULTS.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"\nWritten to {os.path.relpath(path, os.getcwd())}.")


if __name__ == "__main__":
    main()
