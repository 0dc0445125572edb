#!/usr/bin/env python3
"""The benchmark run behind bench/run: every benchmark beside its peer, at each list size.

Each of our benchmarks runs in its own qs_bench process and each peer command in its own process,
so that the peak resident memory (ru_maxrss from wait4) belongs to that one run. The two sides
run by turns, one run each at a time, and the figures are medians of the repetitions. A peer
beside a benchmark timed inside a warm process also has its start-up timed (its programs
started with nothing to do), and the ratio is taken against its time less that start-up. The
flush calls of one run of each side are counted with strace. The table is printed and written
to bench/RESULTS.md.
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


def fmt_count(n):
    return "" if n is None else f"{n:,}"


# The tools the peers run; bench/run installs those a Debian system may lack.
PEER_TOOLS = ("sqlite3", "tre-agrep", "grep", "rg", "sort", "cp", "awk")

# The system calls that put a file's data on the disk.
SYNC_CALLS = ("fsync", "fdatasync", "syncfs", "sync", "sync_file_range")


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
        self.rows = []  # dicts: see add()
        self.strace = shutil.which("strace")
        # The peers' tools not installed here: their rows run ours alone and say so.
        self.missing = {t for t in PEER_TOOLS if shutil.which(t) is None}
        self.missing |= {t for t in os.environ.get("BENCH_WITHOUT", "").split(",") if t}
        self.fsync_us = None  # the disk's flush latency: median and slowest of a series, us
        self.loads = []  # (when, load averages) during the run

    # --- our side: one qs_bench process per benchmark run -------------------------------------
    def ours(self, name, env=None, min_time=None, reps=1):
        """One qs_bench process running benchmark `name` (`reps` repetitions): its median in ms,
        the process's peak KiB and the benchmark's JSON record (its counters)."""
        out = os.path.join(self.data_root, f"{name}.json")
        args = [self.peak, self.figures, os.path.join(self.bin, "qs_bench"), f"--benchmark_filter=^{name}(/.*)?$",
                f"--benchmark_repetitions={reps}", "--benchmark_report_aggregates_only=true",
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

    # --- flushes: the sync calls of one run, counted with strace ---------------------------------
    def syncs(self, argv, cwd, env=None, setup=None):
        """The flush calls (fsync, fdatasync, ...) one run of argv makes, its children's too;
        None without strace."""
        if not self.strace:
            return None
        if setup:
            subprocess.run(["/bin/sh", "-c", setup], cwd=cwd, check=True)
        out = os.path.join(self.data_root, "strace.txt")
        proc = subprocess.run([self.strace, "-f", "-c", "--seccomp-bpf", "-o", out, "-e", "trace=" + ",".join(SYNC_CALLS)]
                              + argv, cwd=cwd, env=dict(os.environ, **(env or {})), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        if proc.returncode != 0 or not os.path.exists(out):
            return None
        calls = 0
        for line in open(out):
            parts = line.split()
            if len(parts) >= 5 and parts[-1] in SYNC_CALLS:
                calls += int(parts[3])
        return calls

    def bench_syncs(self, name, env=None):
        """The flush calls of one iteration of one of our benchmarks."""
        return self.syncs([os.path.join(self.bin, "qs_bench"), f"--benchmark_filter=^{name}(/.*)?$",
                           "--benchmark_min_time=0"], self.data_root, env)

    def shell_syncs(self, cmd, cwd, env=None, setup=None):
        return self.syncs(["/bin/sh", "-c", cmd], cwd, env, setup)

    # --- a benchmark inside a warm process beside a peer command -------------------------------
    def beside(self, name, env, peer_cmd, cwd, programs, setup=None, min_time=None):
        """Our benchmark (one qs_bench process a run), the peer command and the start-up of the
        peer's programs (each started with nothing to do: --version), by turns. Medians: ours
        (ms, KiB, JSON record), the peer's (ms, KiB) and its start-up in ms. Without a peer
        command (its tool is missing), ours alone."""
        start_cmd = " && ".join(f"{p} >/dev/null" for p in programs)
        a, b, c, record = [], [], [], {}
        try:
            for _ in range(self.reps):
                t, kb, record = self.ours(name, env, min_time)
                if t is None:
                    return (None, None, {}), (None, None), None
                a.append((t, kb))
                if peer_cmd is None:
                    continue
                b.append(self.timed(peer_cmd, cwd, setup=setup))
                c.append(self.timed(start_cmd, cwd)[0])
        except RuntimeError as e:
            print(f"  failed: {e}", file=sys.stderr)
            return (None, None, {}), (None, None), None
        if not b:
            return (statistics.median(x[0] for x in a), max(x[1] for x in a), record), (None, None), None
        return ((statistics.median(x[0] for x in a), max(x[1] for x in a), record),
                (statistics.median(x[0] for x in b), max(x[1] for x in b)), statistics.median(c))

    def add(self, group, name, size, cards, ours, peer_name=None, peer=(None, None), target="", limit=None, note="",
            process=False, mem_limit_kb=None, target_size=None, peer_start=None, syncs=(None, None), tool=None):
        t, mem, _ = ours
        pt, pmem = peer
        if tool in self.missing:
            # Nothing of the peer's to compare: the row shows ours and names the missing tool.
            peer_name, pt, pmem, peer_start, note = f"{tool} not installed", None, None, None, ""
            syncs = (syncs[0], None)
        row = dict(group=group, name=name, size=size, cards=cards, ours=t, ours_mem=mem, peer_name=peer_name,
                   peer=pt, peer_mem=pmem, target=target, limit=limit, note=note, process=process,
                   mem_limit=mem_limit_kb, target_size=target_size, peer_start=peer_start, syncs=syncs)
        r = ratio(row)
        if pt and peer_start is not None and not process and r is None:
            row["note"] = (note + " " if note else "") + "(the peer's work is within its start-up)"
        self.rows.append(row)
        print(f"  {name:<34} {fmt_count(cards):>9} {fmt_time(t):>10} {fmt_mem(mem):>7}   "
              f"{(peer_name or ''):<22} {fmt_time(pt):>10} {fmt_time(peer_start) if peer_start else '':>9} "
              f"{fmt_mem(pmem):>7} {f'{r:.2f}x' if r else '':>7} {fmt_syncs(syncs):>7}  {note}", flush=True)
        return row

    def peer(self, tool, cmd):
        """cmd, or None when the peer's tool is not installed."""
        return None if tool in self.missing else cmd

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

    def alternate(self, ours, peer, after_ours=None, after_peer=None):
        """Medians of ours() and peer() run by turns, each giving (ms, KiB); peaks are the highest.
        after_ours() and after_peer() look at each side's output after its first run (both sides
        may write the same file) and their answers come back as the third item."""
        a, b, seen = [], [], [None, None]
        try:
            for _ in range(self.reps):
                a.append(ours())
                if after_ours and len(a) == 1:
                    seen[0] = after_ours()
                if peer:
                    b.append(peer())
                    if after_peer and len(b) == 1:
                        seen[1] = after_peer()
        except RuntimeError as e:
            print(f"  failed: {e}", file=sys.stderr)
            return (None, None, {}), (None, None), seen
        med = lambda xs: (statistics.median(x[0] for x in xs), max(x[1] for x in xs)) if xs else (None, None)
        ma, mb = med(a), med(b)
        return (ma[0], ma[1], {}), mb, seen

    def drive(self, exe, args, cwd, steps, env=None, timeout=600, count_syncs=False, work_step=None):
        """Runs one of the suite's programs on a pseudo-terminal of 80 x 25, typing each step's keys
        once the screen has shown its text, until the main panel is back after the last step; then
        leaves with ESC and YES. Milliseconds from the last step's keys (the one that starts the
        work) until the panel is back, and the program's peak memory; with count_syncs, the run
        is made under strace and gives the flush calls of the whole program instead. work_step:
        the step whose keys start the work when later steps answer what the work shows (its
        message of how many cards went where, which waits for a key)."""
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        full_env = dict(os.environ, TERM="xterm-256color", QUILLSET_SOUND="off",
                        QUILLSET_SYSDIR=os.path.join(ROOT, "data"), **(env or {}))
        full_env.pop("QUILLSET_CHAINED", None)
        figures = os.path.join(self.data_root, "drive.txt")
        start = time.perf_counter()
        trace = os.path.join(self.data_root, "strace.txt")
        wrap = ([self.strace, "-f", "-c", "--seccomp-bpf", "-o", trace, "-e", "trace=" + ",".join(SYNC_CALLS)]
                if count_syncs else [])
        proc = subprocess.Popen(wrap + [self.peak, figures, os.path.join(self.bin, exe)] + args, stdin=slave,
                                stdout=slave, stderr=slave, cwd=cwd, env=full_env, start_new_session=True)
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
                if i == (len(steps) - 1 if work_step is None else work_step):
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
        if count_syncs:
            return sum(int(line.split()[3]) for line in open(trace)
                       if len(line.split()) >= 5 and line.split()[-1] in SYNC_CALLS)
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
# A table of text columns without indexes (a rowid table: its B-tree appended to in order), made
# with the journal off and without flushes of its own: the peer's output file is then flushed,
# renamed into place and its directory flushed by qs_fsync, the steps every writer of the suite
# takes (its new version flushed, renamed over the target, the directory flushed).
SQLITE_BARE = "'PRAGMA journal_mode=OFF' 'PRAGMA synchronous=OFF'"
LIST_COLUMNS = ["title", "last", "first", "middle", "company", "street", "city", "state", "zip", "phone", "date1",
                "date2", "updated", "ref", "comments"]  # the fields of the shipped EXPTFORM.CFS, in its order
DUMP_COLUMNS = ["title", "last_name", "first_name", "middle", "company", "address", "city", "state", "zip", "phone",
                "comments", "date1", "date2", "updated", "ref_nr"]  # cfdtool dump's header


def create_table(columns):
    return "create table cards(" + ", ".join(f"{c} text" for c in columns) + ")"


def sqlite_import(source, columns, skip_header):
    """sqlite3's .import of a CSV file into a new database, written as the suite writes a file."""
    skip = " --skip 1" if skip_header else ""
    return (f"sqlite3 peer.db.part {SQLITE_BARE} '{create_table(columns)}' '.import --csv{skip} {source} cards' && "
            "qs_fsync --rename peer.db.part peer.db")


def sql_csv_field(x):
    """The export's quoting of one field as an SQL expression: in double quotes (its quotes
    doubled) when it holds a separator, a quote or a line end, or has blanks at its ends. The
    pattern is a constant, worked out once for the whole query."""
    special = f"{x} glob '*[,;\"' || char(9, 13, 10) || ']*' or trim({x}, ' ') <> {x}"
    return f"iif({special}, '\"' || replace({x}, '\"', '\"\"') || '\"', {x})"


# The export's text from sqlite3: the byte order mark a UTF-8 CSV begins with (the shipped
# EXPTFORM.CFS writes UTF-8), then the query's rows.
SQLITE_EXPORT = ("printf '\\357\\273\\277' >peer.part && sqlite3 list.db <export.sql >>peer.part && "
                 "qs_fsync --rename peer.part peer.txt")


def export_sql():
    """The peer of EXPORT: LIST.TXT's records written back as the same comma-separated text, the
    fields joined by sqlite3's own output."""
    fields = ", ".join(sql_csv_field(c) for c in LIST_COLUMNS)
    return '.mode list\n.separator "," "\\r\\n"\n' + f"select {fields} from cards;\n"


def sql_vcard_escape(x):
    return f"replace(replace(replace(replace({x}, '\\', '\\\\'), ',', '\\,'), ';', '\\;'), char(10), '\\n')"


def sql_fold(line):
    """A content line folded at 75 bytes (the records are ASCII: characters are bytes)."""
    more = "".join(f" || case when length({line}) > {75 + 74 * k} then char(13, 10) || ' ' || substr({line}, {76 + 74 * k}, "
                   "74) else '' end" for k in range(4))
    return f"(case when length({line}) <= 75 then {line} else substr({line}, 1, 75){more} end) || char(13, 10)"


def vcard_sql():
    """The peer of cfdtool vcard out: the same vCards, property for property, from dump's records
    in sqlite3. The subqueries with an OFFSET are run as co-routines, so that each field is
    escaped once a record rather than once for each use."""
    e = sql_vcard_escape
    part = lambda c: f"case when {c} <> '' then {c} || ' ' else '' end"
    names = " || ".join(part(c) for c in ("title", "first_name", "middle", "last_name"))
    fields = (f"select {e('title')} as t, {e('last_name')} as l, {e('first_name')} as f, {e('middle')} as m, "
              f"{e('company')} as o, {e('address')} as a, {e('city')} as c, {e('state')} as s, {e('comments')} as note, "
              f"{names} as names, company, "
              "case when zip in ('', '00000-0000') then '' when zip like '%-0000' then substr(zip, 1, 5) else zip end as z, "
              "phone, updated, date1, date2, cast(ref_nr as integer) as ref from cards limit -1 offset 0")
    nl = "char(13, 10)"
    lines = (f"select 'FN:' || case when names = '' then {e('company')} else {e('substr(names, 1, length(names) - 1)')} end "
             "as fn, 'N:' || l || ';' || f || ';' || m || ';' || t || ';' as n, "
             "case when o <> '' then 'ORG:' || o end as org, "
             "case when a <> '' or c <> '' or s <> '' or z <> '' then 'ADR:;;' || a || ';' || c || ';' || s || ';' || z || ';' "
             "end as adr, "
             f"case when phone = '' then '' when substr(phone, 2, 3) = '000' then 'TEL;VALUE=text;TYPE=voice:' || "
             f"substr(phone, 7) || {nl} else 'TEL;VALUE=uri;TYPE=voice:tel:+1-' || substr(phone, 2, 3) || '-' || "
             f"substr(phone, 7) || {nl} end as tel, "
             "case when note <> '' then 'NOTE:' || note end as note, "
             f"'REV:' || replace(updated, '-', '') || 'T000000Z' || {nl} || "
             f"case when date1 <> '' then 'X-QUILLSET-DATE1;VALUE=date:' || replace(date1, '-', '') || {nl} else '' end || "
             f"case when date2 <> '' then 'X-QUILLSET-DATE2;VALUE=date:' || replace(date2, '-', '') || {nl} else '' end || "
             f"case when ref <> 0 then 'X-QUILLSET-REF:' || ref || {nl} else '' end as tail "
             f"from ({fields}) limit -1 offset 0")
    optional = lambda c: f"coalesce({sql_fold(c)}, '')"
    return (".mode list\n.separator '' ''\n"
            f"select 'BEGIN:VCARD' || {nl} || 'VERSION:4.0' || {nl} || {sql_fold('fn')} || {sql_fold('n')} || "
            f"{optional('org')} || {optional('adr')} || tel || {optional('note')} || tail || 'END:VCARD' || {nl}\n"
            f"from ({lines});\n")


def csv_rows(path):
    if not os.path.exists(path):
        return []
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        return [row for row in csv.reader(f)]


def same_bytes(a, b):
    try:
        with open(a, "rb") as x, open(b, "rb") as y:
            return x.read() == y.read()
    except OSError:
        return False


def card_count(run, path):
    """The cards a card file holds (its block counts), or -1."""
    got = subprocess.run([os.path.join(run.bin, "cfdtool"), "stat", path], capture_output=True, text=True).stdout.split()
    return int(got[0]) if got and got[0].isdigit() else -1


def sqlite_count(path):
    if not shutil.which("sqlite3") or not os.path.exists(path):
        return -1
    got = subprocess.run(["sqlite3", path, "select count(*) from cards"], capture_output=True, text=True).stdout.strip()
    return int(got) if got.isdigit() else -1


def read_count(path):
    """The number a count command wrote, or -1."""
    try:
        return int(open(path).read().split()[0])
    except (OSError, ValueError, IndexError):
        return -1


def read_lines(path):
    with open(path, "rb") as f:
        return sum(1 for _ in f)


def counted(what, ours, peer):
    """A note when the two sides' counts differ."""
    return "" if ours == peer else f"{what}: ours {fmt_count(ours)}, peer {fmt_count(peer)}"


def master_cards(run, d):
    return sum(card_count(run, os.path.join(d, "master", f)) for f in sorted(os.listdir(os.path.join(d, "master")))
               if f.endswith(".CFD"))


def prepare_peers(run, d):
    """What the peers read besides the prepared cards, made once a size: dump's CSV and vCard text
    of MEMBERS.CFD, that CSV in sqlite3, and the SQL of the export and vCard peers."""
    p = os.path.join(d, "process")
    os.makedirs(p, exist_ok=True)
    cfd = os.path.join(run.bin, "cfdtool")
    members = os.path.join(d, "importexport", "MEMBERS.CFD")
    if not os.path.exists(os.path.join(p, "dump.csv")):
        subprocess.run(f"{cfd} dump {members} > dump.csv.part && mv dump.csv.part dump.csv", shell=True, cwd=p, check=True)
    if not os.path.exists(os.path.join(p, "cards.vcf")):
        subprocess.run(f"{cfd} vcard out {members} > cards.vcf.part && mv cards.vcf.part cards.vcf", shell=True, cwd=p,
                       check=True)
    if "sqlite3" not in run.missing and not os.path.exists(os.path.join(p, "dump.db")):
        subprocess.run(f"rm -f dump.db.part && sqlite3 dump.db.part '{create_table(DUMP_COLUMNS)}' "
                       "'.import --csv --skip 1 dump.csv cards' && mv dump.db.part dump.db", shell=True, cwd=p, check=True)
    with open(os.path.join(p, "vcard.sql"), "w") as f:
        f.write(vcard_sql())
    with open(os.path.join(d, "importexport", "export.sql"), "w") as f:
        f.write(export_sql())
    shutil.copy(members, os.path.join(p, "MEMBERS.CFD"))
    # The label run reads the MASTER FILES of its data directory.
    pr = os.path.join(d, "print")
    shutil.rmtree(pr, ignore_errors=True)
    os.makedirs(pr)
    for name in os.listdir(os.path.join(d, "master")):
        if name.endswith(".CFD"):
            os.link(os.path.join(d, "master", name), os.path.join(pr, name))
    return p


def warm(name):
    """Each side's input read once before its run (not timed), so that both read it from the page
    cache even on a machine whose memory others are using."""
    return f"cat {name} >/dev/null"


def sorted_like_gnu(run, card_file, gnu_output):
    """The sorted card file, written out as GNU sort's lines, equals GNU sort's output."""
    if not os.path.exists(gnu_output):
        return False
    ours = subprocess.run([os.path.join(run.bin, "qs_benchdata"), "--sort-lines", card_file], capture_output=True,
                          check=True).stdout
    return ours == open(gnu_output, "rb").read()


def flush_latency(run):
    """The disk's flush latency where the benchmarks write: median and slowest of 200 fsyncs of a
    changed 4 KiB, in microseconds."""
    got = subprocess.run([os.path.join(run.bin, "qs_fsync"), "--latency", "200", run.data_root], capture_output=True,
                         text=True).stdout.split()
    return (int(got[0]), int(got[1])) if len(got) == 2 else None


def in_process_rows(run, n, d, env):
    """Our engines timed inside a warm process, each beside its peer on the same records, by turns;
    the peer's start-up is timed beside it and taken off its time for the ratio."""
    masters = master_cards(run, d)
    copies = os.path.join(d, "copies")
    names = sorted(f for f in os.listdir(os.path.join(d, "master")) if f.endswith(".CFD"))
    # Each MASTER FILE copied beside the copies and put in place as the save puts its new versions.
    cp_sync = (f"cp {' '.join('master/' + f for f in names)} copies/new/ && qs_fsync --rename "
               + " ".join(f"copies/new/{f} copies/{f}" for f in names))
    fresh = "rm -rf copies/new && mkdir -p copies/new && " + warm("master/*.CFD")
    latency = flush_latency(run)
    save = run.beside("BM_Save200Changes", env, cp_sync, d, ["cp --version", "qs_fsync --version"], setup=fresh)
    run.add("save", "save 200 changes", n, masters, save[0], "cp + fsync, rename", save[1], "<= 1.5x cp + fsync", 1.5,
            peer_start=save[2], note=f"(one fsync: {fmt_time(latency[0] / 1000)} median, {fmt_time(latency[1] / 1000)} "
            "the slowest of 200, just before)" if latency else "",
            syncs=(run.bench_syncs("BM_Save200Changes", env), run.shell_syncs(cp_sync, d, setup=fresh)))

    srt = os.path.join(d, "sort")
    distinct = card_count(run, os.path.join(srt, "DISTINCT.CFD"))
    quarter_kb = os.path.getsize(os.path.join(srt, "DISTINCT.CFD")) // 4 // 1024  # the card sort's budget
    for bench, label, memory in (("BM_SortCardFileStandardOrder", "sort, standard order", ""),
                                 ("BM_SortCardFileThroughScratchFiles", "sort, a quarter in memory", f" -S {quarter_kb}K")):
        gnu = (f"LC_ALL=C sort{memory} {GNU_SORT_KEYS} -o sorted.part distinct.txt && "
               "qs_fsync --rename sorted.part sorted.txt")
        r = run.beside(bench, env, run.peer("sort", gnu), srt, ["sort --version", "qs_fsync --version"],
                       setup=warm("distinct.txt"))
        same = r[0][0] is not None and sorted_like_gnu(run, os.path.join(srt, "LIST.CFD"), os.path.join(srt, "sorted.txt"))
        run.add("sort", label, n, distinct, r[0], f"GNU sort{memory} + fsync", r[1], "<= GNU sort", 1.0, peer_start=r[2],
                note="" if same else "OUTPUTS DIFFER", tool="sort",
                syncs=(run.bench_syncs(bench, env), run.shell_syncs(gnu, srt)))

    ie = os.path.join(d, "importexport")
    members = card_count(run, os.path.join(ie, "MEMBERS.CFD"))
    export = SQLITE_EXPORT
    r = run.beside("BM_ExportCards", env, run.peer("sqlite3", export), ie, ["sqlite3 --version", "qs_fsync --version"], setup=warm("list.db"))
    run.add("export", "EXPORT through EXPTFORM.CFS", n, members, r[0], "sqlite3 query + fsync", r[1], "<= sqlite3", 1.0,
            peer_start=r[2], note="" if same_bytes(os.path.join(ie, "OUT.TXT"), os.path.join(ie, "peer.txt"))
            else "OUTPUTS DIFFER", tool="sqlite3",
            syncs=(run.bench_syncs("BM_ExportCards", env), run.shell_syncs(export, ie)))
    imp = sqlite_import("LIST.TXT", LIST_COLUMNS, False)
    r = run.beside("BM_ImportRecords", env, run.peer("sqlite3", imp), ie, ["sqlite3 --version", "qs_fsync --version"],
                   setup="rm -f peer.db.part && " + warm("LIST.TXT"))
    run.add("import", "IMPORT through IMPTFORM.TXT", n, members, r[0], "sqlite3 .import + fsync", r[1], "<= sqlite3", 1.0,
            peer_start=r[2], tool="sqlite3",
            note=counted("records", card_count(run, os.path.join(ie, "BACK.CFD")), sqlite_count(os.path.join(ie, "peer.db"))),
            syncs=(run.bench_syncs("BM_ImportRecords", env), run.shell_syncs(imp, ie, setup="rm -f peer.db.part")))

    for bench, label, tool, cmd, target in (
            ("BM_SelectExactLastName", "select EXACT MATCH", "grep", "grep -c -i -F", "<= 2x grep"),
            ("BM_SelectApproximateLastName", "select APPROXIMATE MATCH", "tre-agrep", "tre-agrep -1 -c -i",
             "<= 2x tre-agrep")):
        peer = f"rm -f COUNT.OUT && LC_ALL=C {cmd} Smith LASTNAMES.TXT >COUNT.OUT"
        r = run.beside(bench, env, run.peer(tool, peer), d, [f"{tool} --version"], setup=warm("LASTNAMES.TXT"))
        run.add("select", label, n, masters, r[0], cmd, r[1], target, 2.0, peer_start=r[2], tool=tool,
                note=counted("found", int(r[0][2].get("selected", -1)) if r[0][2] else -1,
                             read_count(os.path.join(d, "COUNT.OUT"))))

    for bench, label in (("BM_PrintLabels3Across", "print labels 3-ACROSS"),
                         ("BM_PrintFormLetters", "print form letters")):
        r = run.ours(bench, env, min_time=0.1, reps=run.reps)
        rate = r[2].get("items_per_second") if r[2] else None
        note = f"{rate / 1000:.0f}k cards/s" if rate else ""
        row = run.add("print", label, n, masters, r, target=">= 100k cards/s", note=note)
        row["rate"] = rate


def whole_process_rows(run, n, d, large=False):
    """Everything a user runs as a command, each run as a process beside its peer run as a
    process on the same records, by turns; the outputs are compared. `large`: the rows that
    grow with the file beyond 1M cards alone (the sorts, their I/O floor, find)."""
    cfd = os.path.join(run.bin, "cfdtool")
    p = os.path.join(d, "process")
    srt = os.path.join(d, "sort")
    size_kb = os.path.getsize(os.path.join(srt, "DISTINCT.CFD")) // 1024
    distinct = card_count(run, os.path.join(srt, "DISTINCT.CFD"))
    gnu = f"LC_ALL=C sort {GNU_SORT_KEYS}"
    gnu_sorted = lambda: sorted_like_gnu(run, os.path.join(srt, "W.CFD"), os.path.join(srt, "w.txt"))

    # cfdtool sort, the whole file in memory, against GNU sort, each with the copy of its input,
    # each writing its output beside, flushed and renamed over the input.
    quarter = os.path.getsize(os.path.join(srt, "DISTINCT.CFD")) // 4
    for label, memory, env, target, limit, mem_limit in (
            ("cfdtool sort (cp + sort)", "", {}, "<= 0.5x GNU sort, peak <= 1.2x file", 0.5, int(1.2 * size_kb)),
            ("cfdtool sort, a quarter in memory", f" -S {quarter // 1024}K", {"QUILLSET_SORT_MEMORY": str(quarter)},
             "<= 0.7x GNU sort -S, peak <= budget + 12 MB", 0.7, quarter // 1024 + 12 * MB)):
        ours = f"cp DISTINCT.CFD W.CFD && {cfd} sort W.CFD --standard >/dev/null"
        peer = f"cp distinct.txt w.txt && {gnu}{memory} -o w.part w.txt && qs_fsync --rename w.part w.txt"
        r = run.alternate(lambda: run.timed(ours, srt, setup=warm("DISTINCT.CFD"), env=env),
                          run.peer("sort", lambda: run.timed(peer, srt, setup=warm("distinct.txt"))))
        run.add("sort", label, n, distinct, r[0], f"cp + GNU sort{memory} + fsync", r[1], target, limit, tool="sort",
                note="" if gnu_sorted() else "OUTPUTS DIFFER", process=True, target_size=AT,
                mem_limit_kb=mem_limit if n == AT else None,
                syncs=(run.shell_syncs(ours, srt, env), run.shell_syncs(peer, srt)))

    # SORTING through qsetlist against cfdtool sort; the copy of the input is not timed here, and
    # it is on the disk before either side starts, so that its write-back does not fall into one
    # side's time rather than the other's. Both write W.CFD: each side's output is looked at after
    # its own first run.
    sorting = [("FILE TO SORT", ["W.CFD", "Enter"]), ("USE STANDARD SORT", ["y"])]
    fresh = "cp DISTINCT.CFD W.CFD && sync W.CFD"
    if large and n > 5000000:
        sorting = None
    if sorting:
        subprocess.run(f"cp distinct.txt w.part && {gnu} -o w.txt w.part", shell=True, cwd=srt, check=True)
        r = run.alternate(lambda: (subprocess.run(fresh, shell=True, cwd=srt, check=True),
                                   run.drive("qsetlist", ["2"], srt, sorting))[1],
                          lambda: run.timed(f"{cfd} sort W.CFD --standard >/dev/null", srt, setup=fresh),
                          after_ours=gnu_sorted, after_peer=gnu_sorted)
        subprocess.run(fresh, shell=True, cwd=srt, check=True)
        run.add("sort", "SORTING through qsetlist", n, distinct, r[0], "cfdtool sort", r[1], "<= 1.1x cfdtool sort", 1.1,
                note="" if r[2] == [True, True] else "OUTPUTS DIFFER", process=True, target_size=AT,
                mem_limit_kb=int(1.2 * size_kb) if n == AT else None,
                syncs=(run.drive("qsetlist", ["2"], srt, sorting, count_syncs=True) if run.strace else None,
                       run.shell_syncs(f"{cfd} sort W.CFD --standard >/dev/null", srt, setup=fresh)))
    subprocess.run(fresh, shell=True, cwd=srt, check=True)

    # The I/O floor of a sort: the same file read and written once, flushed (the copy of the
    # input not timed on our side, as above).
    floor = "cp W.CFD F.CFD && sync F.CFD"
    r = run.alternate(lambda: run.timed(f"{cfd} sort W.CFD --standard >/dev/null", srt, setup=fresh),
                      run.peer("cp", lambda: run.timed(floor, srt, setup=fresh)))
    run.add("sort", "cfdtool sort / the I/O floor", n, distinct, r[0], "cp + sync of the file", r[1],
            "<= 2x cp + sync", 2.0, process=True, target_size=AT, tool="cp")
    subprocess.run("rm -f F.CFD", shell=True, cwd=srt, check=True)

    # find: one field of every card searched, against ripgrep and GNU grep on the same records as
    # text (LIST.TXT, the export's lines); the cards found are counted on both sides.
    ie = os.path.join(d, "importexport")
    find = f"{cfd} find MEMBERS.CFD --exact smith --field last-name >find.csv"
    for tool, label, cmd in (("rg", "ripgrep -i -F", "rg -i -F smith LIST.TXT >peer-find.txt"),
                             ("grep", "GNU grep -i -F", "grep -i -F smith LIST.TXT >peer-find.txt")):
        r = run.alternate(lambda: run.timed(find, ie, setup=warm("MEMBERS.CFD")),
                          run.peer(tool, lambda: run.timed(cmd, ie, setup=warm("LIST.TXT"))))
        note = counted("cards", read_lines(os.path.join(ie, "find.csv")) - 1, read_lines(os.path.join(ie, "peer-find.txt"))) \
            if tool not in run.missing else ""
        run.add("find", f"cfdtool find --exact (beside {tool})", n, card_count(run, os.path.join(ie, "MEMBERS.CFD")), r[0],
                label, r[1], f"<= 1.0x {tool}", 1.0, note=note, process=True, target_size=AT, tool=tool)
    if large:
        # EXPORT through qsetlist (to 5M), and beside it cfdtool dump writing the same cards as CSV
        # with no peer: the batch tool's time for a CSV of the same records.
        if n <= 5000000:
            export_through_qsetlist(run, n, d)
            r = run.alternate(lambda: run.timed(f"{cfd} dump MEMBERS.CFD >ours.csv", ie, setup=warm("MEMBERS.CFD")), None)
            run.add("dump", "cfdtool dump", n, card_count(run, os.path.join(ie, "MEMBERS.CFD")), r[0], process=True,
                    target_size=AT)
        return

    # The streaming commands: at most 32 MB whatever the file's size. Their outputs go to a pipe
    # or a file that neither side flushes.
    members = card_count(run, os.path.join(p, "MEMBERS.CFD"))
    dump, sqlite_csv = f"{cfd} dump MEMBERS.CFD >ours.csv", "sqlite3 -csv dump.db 'select * from cards' >peer.csv"
    r = run.alternate(lambda: run.timed(dump, p, setup=warm("MEMBERS.CFD")),
                      run.peer("sqlite3", lambda: run.timed(sqlite_csv, p, setup=warm("dump.db"))))
    same = csv_rows(os.path.join(p, "ours.csv"))[1:] == csv_rows(os.path.join(p, "peer.csv"))
    run.add("dump", "cfdtool dump", n, members, r[0], "sqlite3 CSV output", r[1], "<= 0.8x sqlite3, peak <= 32 MB", 0.8,
            note="" if same else "OUTPUTS DIFFER", process=True, target_size=AT, mem_limit_kb=32 * MB, tool="sqlite3",
            syncs=(run.shell_syncs(dump, p), run.shell_syncs(sqlite_csv, p)))
    vcard, sqlite_vcard = f"{cfd} vcard out MEMBERS.CFD >ours.vcf", "sqlite3 dump.db <vcard.sql >peer.vcf"
    r = run.alternate(lambda: run.timed(vcard, p, setup=warm("MEMBERS.CFD")),
                      run.peer("sqlite3", lambda: run.timed(sqlite_vcard, p, setup=warm("dump.db"))))
    run.add("dump", "cfdtool vcard out", n, members, r[0], "sqlite3 vCard query", r[1], "peak <= 32 MB", None,
            note="" if same_bytes(os.path.join(p, "ours.vcf"), os.path.join(p, "peer.vcf")) else "OUTPUTS DIFFER",
            process=True, target_size=AT, mem_limit_kb=32 * MB, tool="sqlite3")
    r = run.alternate(lambda: run.timed(f"{cfd} check MEMBERS.CFD >/dev/null", p, setup=warm("MEMBERS.CFD")),
                      run.peer("sqlite3", lambda: run.timed("sqlite3 dump.db 'pragma integrity_check' >/dev/null", p,
                                                            setup=warm("dump.db"))))
    run.add("check", "cfdtool check", n, members, r[0], "sqlite3 integrity_check", r[1], "peak <= 32 MB", None,
            process=True, target_size=AT, mem_limit_kb=32 * MB, tool="sqlite3")
    r = run.alternate(lambda: run.timed(f"{cfd} stat MEMBERS.CFD >stat.txt", p),
                      run.peer("sqlite3", lambda: run.timed("sqlite3 dump.db 'select count(*) from cards' >count.txt", p)))
    counts = (read_count(os.path.join(p, "stat.txt")), read_count(os.path.join(p, "count.txt")))
    run.add("check", "cfdtool stat", n, members, r[0], "sqlite3 count(*)", r[1], "peak <= 32 MB", None,
            note=counted("cards", *counts), process=True, target_size=AT, mem_limit_kb=32 * MB, tool="sqlite3")

    # The imports: each side writes a new file beside, flushed and renamed into place.
    peer_import = sqlite_import("dump.csv", DUMP_COLUMNS, True)
    clear = "rm -f peer.db.part"
    for label, ours, source, same_job in (("cfdtool import", f"{cfd} import dump.csv BACK.CFD", "dump.csv", True),
                                          ("cfdtool vcard in", f"{cfd} vcard in cards.vcf VBACK.CFD", "cards.vcf", False)):
        r = run.alternate(lambda: run.timed(ours, p, setup=warm(source)),
                          run.peer("sqlite3", lambda: run.timed(peer_import, p, setup=clear + " && " + warm("dump.csv"))))
        note = counted("records", card_count(run, os.path.join(p, ours.split()[-1])), sqlite_count(os.path.join(p, "peer.db")))
        run.add("import", label, n, members, r[0], "sqlite3 .import + fsync" + ("" if same_job else " (of the CSV)"), r[1],
                "<= 0.6x sqlite3, peak <= 32 MB", 0.6, note=note, process=True, target_size=AT, mem_limit_kb=32 * MB,
                tool="sqlite3",
                syncs=(run.shell_syncs(ours, p), run.shell_syncs(peer_import, p, setup=clear)))

    # The list operations as the user runs them, through qsetlist on a pseudo-terminal.
    ie = os.path.join(d, "importexport")
    export_through_qsetlist(run, n, d)
    imp = [("EXTRACT/COMBINE", ["Down", "Enter"]), ("EXPORT", ["Enter"]), ("FORMAT CONTROL FILE:", ["IMPTFORM.TXT", "Enter"]),
           ("SOURCE FILE:", ["LIST.TXT", "Enter"]), ("DESTINATION FILE:", ["BACK", "Enter"])]
    sqlite_list = sqlite_import("LIST.TXT", LIST_COLUMNS, False)
    r = run.alternate(lambda: (subprocess.run(warm("LIST.TXT"), shell=True, cwd=ie), run.drive("qsetlist", ["5"], ie, imp))[1],
                      run.peer("sqlite3", lambda: run.timed(sqlite_list, ie, setup=clear + " && " + warm("LIST.TXT"))))
    run.add("import", "IMPORT through qsetlist", n, members, r[0], "sqlite3 .import + fsync", r[1], "<= sqlite3", 1.0,
            note=counted("records", card_count(run, os.path.join(ie, "BACK.CFD")), sqlite_count(os.path.join(ie, "peer.db"))),
            process=True, target_size=AT, tool="sqlite3",
            syncs=(run.drive("qsetlist", ["5"], ie, imp, count_syncs=True) if run.strace else None,
                   run.shell_syncs(sqlite_list, ie, setup=clear)))
    pr = os.path.join(d, "print")
    labels = [("ZIP REPORT", ["Enter"]), ("RANGE OF ZIPCODES", ["Enter", "Enter"]), ("SELECTION CONTROL", ["Enter", "End"]),
              ("4-ACROSS", ["Down", "Down", "Enter"]), ("PRINTER OPTION COMMANDS?", ["n"]),
              ("PRINT CONTROL", ["Down", "Enter"])]
    awk = f"awk -f {os.path.join(ROOT, 'bench', 'labels.awk')} ../labels.tsv >peer.prn"
    printer = {"QUILLSET_PRINTER": "LABELS.PRN"}
    # Each run from the same print settings: the first one's saved choices would move the menus.
    fresh_settings = "rm -f LABELS.PRN PRNPARAM.CFS Zipcount.cfs && "
    r = run.alternate(lambda: (subprocess.run(fresh_settings + warm("ZIP*.CFD"), shell=True, cwd=pr),
                               run.drive("qsetlist", ["3"], pr, labels, env=printer))[1],
                      run.peer("awk", lambda: run.timed(awk, pr, setup=warm("../labels.tsv"))))
    same = same_bytes(os.path.join(pr, "LABELS.PRN"), os.path.join(pr, "peer.prn"))
    subprocess.run(fresh_settings + "true", shell=True, cwd=pr)
    run.add("labels", "labels 3-ACROSS through qsetlist", n, master_cards(run, d), r[0], "awk, 3 across", r[1], "<= awk",
            1.0, note="" if same else "OUTPUTS DIFFER", process=True, target_size=AT, tool="awk",
            syncs=(run.drive("qsetlist", ["3"], pr, labels, env=printer, count_syncs=True) if run.strace else None,
                   run.shell_syncs(awk, pr)))


def export_through_qsetlist(run, n, d):
    """EXPORT of MEMBERS.CFD through qsetlist on a pseudo-terminal, beside sqlite3 writing the same
    text; the outputs are compared byte for byte."""
    ie = os.path.join(d, "importexport")
    members = card_count(run, os.path.join(ie, "MEMBERS.CFD"))
    with open(os.path.join(ie, "export.sql"), "w") as f:
        f.write(export_sql())
    export = [("EXTRACT/COMBINE", ["Down", "Enter"]), ("EXPORT", ["Down", "Enter"]),
              ("DESTINATION FILE:", ["OUT.TXT", "Enter"]), ("STANDARD FILES?", ["N"]),
              ("SOURCE FILE:", ["MEMBERS", "Enter", "Enter", "Enter", "Enter", "Enter", "End"]),
              ("EXPORTED TO", ["Enter"])]
    today = {"QUILLSET_TODAY": "2026-01-01"}
    sqlite_export = SQLITE_EXPORT
    # Each run writes OUT.TXT anew (over one already there the dialogue would ask first).
    fresh = "rm -f OUT.TXT && " + warm("MEMBERS.CFD")
    r = run.alternate(lambda: (subprocess.run(fresh, shell=True, cwd=ie),
                               run.drive("qsetlist", ["5"], ie, export, env=today, work_step=4))[1],
                      run.peer("sqlite3", lambda: run.timed(sqlite_export, ie, setup=warm("list.db"))))
    run.add("export", "EXPORT through qsetlist", n, members, r[0], "sqlite3 query + fsync", r[1], "<= sqlite3", 1.0,
            note="" if same_bytes(os.path.join(ie, "OUT.TXT"), os.path.join(ie, "peer.txt")) else "OUTPUTS DIFFER",
            process=True, target_size=AT, tool="sqlite3",
            syncs=((subprocess.run(fresh, shell=True, cwd=ie),
                    run.drive("qsetlist", ["5"], ie, export, env=today, count_syncs=True))[1] if run.strace else None,
                   run.shell_syncs(sqlite_export, ie)))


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
    ]


def growth(rows, name):
    """Times of one benchmark by size, and how they grow from size to size."""
    by = {r["size"]: (r["ours"], r["cards"] or r["size"]) for r in rows if r["name"] == name and r["size"] and r["ours"]}
    sizes = sorted(by)
    steps = []
    for a, b in zip(sizes, sizes[1:]):
        steps.append(by[b][0] / by[a][0] / (by[b][1] / by[a][1]))  # 1.0: linear; n log n from 100k to 1M: 1.2
    return steps


def main():
    build, mode, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
    quick = mode == "quick"
    large = mode == "large"
    only_process = mode in ("process", "large")
    default_sizes = "1000000,5000000,10000000" if large else "10000,100000,1000000"
    sizes = [10000] if quick else [int(x) for x in os.environ.get("BENCH_SIZES", default_sizes).split(",")]
    # The large files (10M cards are 1.6 GB a copy) may go to another disk: BENCH_DATA_DIR.
    data_root = os.path.abspath(os.environ.get("BENCH_DATA_DIR") or os.path.join(build, "bench-data"))
    os.makedirs(data_root, exist_ok=True)
    run = Runner(build, reps, sizes, data_root)
    os.environ["PATH"] = run.bin + os.pathsep + os.environ.get("PATH", "")  # qs_fsync for the peers
    desc = machine_description(data_root)
    run.fsync_us = flush_latency(run)
    started = time.time()
    run.loads.append(("start", os.getloadavg()))
    print("Machine: " + "; ".join(f"{k} {v}" for k, v in desc))
    if run.fsync_us:
        print(f"A flush (fsync of 4 KiB) on the benchmarks' disk: {fmt_time(run.fsync_us[0] / 1000)} median of 200, "
              f"slowest {fmt_time(run.fsync_us[1] / 1000)}.")
    if not run.strace:
        print("strace is not installed: the flush calls are not counted.")
    if run.missing:
        print(f"Not installed: {', '.join(sorted(run.missing))}; the rows of these peers show ours alone.")
    print(f"Sizes: {', '.join(fmt_size(s) for s in sizes)}; {reps} repetitions each (medians).\n")
    print(f"  {'benchmark':<34} {'cards':>9} {'median':>10} {'peak':>7}   {'peer':<22} {'median':>10} {'start':>9} "
          f"{'peak':>7} {'ratio':>7} {'flushes':>7}")

    for n in sizes:
        d = os.path.join(data_root, str(n))
        subprocess.run([os.path.join(run.bin, "qs_benchdata"), d, str(n)], check=True)
        env = {"QUILLSET_BENCH_CARDS": str(n), "QUILLSET_BENCH_DIR": d}
        run.loads.append((fmt_size(n), os.getloadavg()))
        if not large:
            prepare_peers(run, d)
        if not only_process:
            in_process_rows(run, n, d, env)
        whole_process_rows(run, n, d, large)

    if not only_process:
        size_free_rows(run, reps)
    run.loads.append(("end", os.getloadavg()))
    write_results(run, desc, sizes, reps, mode, time.time() - started)


def size_free_rows(run, reps):
    """The operations whose cost does not depend on the list size."""
    run.add("compare", "compare, random pairs", None, None, run.ours("BM_CompareStandardOrder", reps=reps),
            target="< 100 ns", limit=100e-6)
    run.add("compare", "compare, all keys equal", None, None, run.ours("BM_CompareStandardOrderAllKeysEqual", reps=reps),
            target="< 100 ns", limit=100e-6)
    for bench, label in (("BM_FieldEditor10000Keys", "10,000 keys, field editor"),
                         ("BM_Panel10000Keys", "10,000 keys, main panel"),
                         ("BM_CardEntry10000Keys", "10,000 keys, ADD NEW DATA cards")):
        r = run.ours(bench, reps=reps)
        ips = r[2].get("items_per_second") if r[2] else None
        per_key = 1000 / ips if ips else None
        row = run.add("keys", label, None, None, r, target="< 50 us a key",
                      note=f"{fmt_time(per_key)} a key" if per_key else "")
        row["per_key"] = per_key
    run.add("justify", "JUSTIFY, one 390-line paragraph", None, None, run.ours("BM_JustifyOneParagraphOf390Lines", reps=reps))
    run.add("justify", "JUSTIFY, 390 lines, 39 paragraphs", None, None, run.ours("BM_JustifyDocumentOf390Lines", reps=reps))
    run.add("redraw", "full 80 x 25 redraw (pty)", None, None, run.ours("BM_Redraw80x25", reps=reps), target="< 1 ms",
            limit=1.0)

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
        run.add("start", f"start of {exe} {' '.join(args)}".strip(), None, None, (t, mem or None, {}),
                target="<= 20 ms", limit=20.0, process=True)


NOTES = [
    "- **Both sides do the same job.** Each row's peer works on the same records as ours (the same "
    "cards written out beforehand, untimed, as the text the peer reads), writes the same output where "
    "the tools allow it, and the outputs are compared after the runs: byte for byte where both write "
    "the same text (sorted lines, the export, the vCards, the labels), record by record or by count "
    "elsewhere; a difference is named in the row. Where ours writes a file through the suite's writer "
    "(a new version beside the target, flushed, renamed over it, the directory flushed), the peer "
    "writes beside and `qs_fsync --rename` takes the same steps with its output; where ours writes "
    "without flushing (standard output, the printer file), so does the peer. The *flushes* column "
    "counts the fsync and fdatasync calls of one run of each side (ours/peer, with strace).",
    "- **in-process** rows time our engine inside a warm qs_bench process (one process a run; the "
    "benchmark's own repetitions inside it), while the peer is a command started for each run. So "
    "that the ratio compares the work alone, the peer's start-up is timed by turns with it (its "
    "programs started with nothing to do, `--version`, through the same `/bin/sh -c`) and the ratio "
    "is ours / (peer - start-up); the peer's whole time is shown beside it. **process** rows run both "
    "sides as commands (`/bin/sh -c`, under qs_peak) and the ratio is of the whole times.",
    "- Each side's input is read once, untimed, before each of its runs, so that both read from the page "
    "cache although the machine's memory is shared; the two sides run by turns, one run each, and the "
    "figures are the medians of those runs; peak is the highest resident peak of the command's processes.",
    "- cards: the cards in the files the row works on: the MASTER FILES hold fewer cards than the list size "
    "asked for, since the generator leaves out the same cards; DISTINCT.CFD is the sort's unsorted file "
    "without its same cards.",
    "- save 200 changes: 200 new cards over all ten ZIP digits merged into the ten MASTER FILES, each "
    "written anew through TEMPFILE.CFD, flushed, renamed over the old one and the directory flushed "
    "(20 flushes); peer: `cp` of the ten MASTER FILES beside the copies, then `qs_fsync --rename` of each "
    "into place (the same 20 flushes). Beside it, the disk's flush latency measured just before the row "
    "(one fsync of a 4 KiB change, 200 times): at 10,000 cards the save's time is mostly its 20 flushes.",
    "- sort: DISTINCT.CFD sorted in the standard order through TEMPFILE.CFD, flushed and renamed over "
    "the file; peer: GNU `sort` (LC_ALL=C, stable, its default threads, the keys of the standard order, "
    "text keys folded with -f) of the same records as tab-separated lines with the key columns first, "
    "written beside and flushed and renamed by qs_fsync; the sorted card file, written out as those "
    "lines, equals GNU sort's output byte for byte. The file has no same cards, so that the card sort, "
    "which keeps one of each, and GNU sort, which keeps all, keep the same records. The second row gives "
    "both a quarter of the file as memory (the card sort's budget, GNU sort's -S), so both work through "
    "scratch files.",
    "- EXPORT: the whole IMPORT/EXPORT function on a headless machine, dialogue included, from MEMBERS.CFD "
    "through the shipped EXPTFORM.CFS into OUT.TXT (comma-separated, quoted where needed); peer: sqlite3 "
    "writing the same records (LIST.TXT's fields as text columns of a table without indexes) as the same "
    "text, the quoting done by the query, flushed and renamed by qs_fsync; the two outputs are compared "
    "byte for byte. Ours also turns the card's packed ZIP code, telephone and dates into text, which the "
    "peer finds already written.",
    "- IMPORT: LIST.TXT read through the shipped IMPTFORM.TXT into a new card file (written beside, flushed, "
    "renamed); peer: sqlite3's `.import` of the same LIST.TXT into a new database: a table of text columns "
    "without indexes (a rowid table, whose B-tree is appended to in order: the nearest sqlite3 comes to a "
    "file of records), `journal_mode=OFF`, `synchronous=OFF`, and the file then flushed, renamed and its "
    "directory flushed by qs_fsync, as ours; the record counts are compared. Ours also parses the dates, "
    "ZIP codes and telephone numbers into the card's packed fields, which sqlite3 keeps as text.",
    "- select: the selection engine over the MASTER FILES choosing the cards whose last name holds \"Smith\" "
    "(EXACT MATCH: the field upper-cased without blanks, commas and periods holds SMITH; APPROXIMATE MATCH: "
    "the suite's rule of matched letters, one error allowed); peers: `grep -c -i -F` and `tre-agrep -1 -c -i` "
    "over the last names alone, one a line (LASTNAMES.TXT, written beforehand), so that they test the one "
    "field ours tests. The counts are compared, a difference named in the row: APPROXIMATE MATCH (letters "
    "matched in order, one wrong, missing, doubled or swapped letter let through) and tre-agrep's one "
    "edit are different rules, which could choose different cards. Ours reads the cards (160 bytes "
    "each) and finds the field in each; the peers read only the names.",
    "- print: every card through the selection (ALL ENTRIES) into a label run (3-ACROSS) or a one-page form "
    "letter run, written to PRINTER.PRN by the file printer; target 1,000,000 cards in 10 s. No peer.",
    "- compare: two cards under the standard order (random pairs; pairs equal up to the last key).",
    "- keys: program time per key on the headless machine (the screen is the cell buffer; drawing on the "
    "terminal is the redraw row): the field editor, the main panel's arrow keys, and cards typed into ADD "
    "NEW DATA with the holding file rewritten every tenth card.",
    "- JUSTIFY: F5 on a 390-line document that is one paragraph, and every paragraph of a 390-line document "
    "of 39 paragraphs reformatted.",
    "- redraw: present() of the terminal backend drawing a screen whose 2,000 cells all changed, through "
    "ncurses into a pseudo-terminal of 80 x 25 read by another thread.",
    "- start: each program started as a process on a pseudo-terminal of 80 x 25 in an empty directory, until "
    "its first screen is out (the output then stands still for 150 ms).",
    "- The whole-process rows' speed targets (and the sorts' memory targets) are checked at 1M cards, the "
    "size they are set for; at 10k and 100k the fixed costs of a process (start, threads, the flushes and "
    "rename of a new file) weigh more. The 32 MB of the streaming commands hold at every size.",
    "- cfdtool sort: DISTINCT.CFD copied and sorted in the standard order, written beside, flushed and "
    "renamed over; peer: `cp` and GNU sort of the same records as text lines, written beside and flushed "
    "and renamed by qs_fsync; compared byte for byte as above. The second row gives both a quarter of the "
    "file as memory (QUILLSET_SORT_MEMORY, -S).",
    "- cfdtool sort / the I/O floor: the same sort (its input copied beforehand, untimed) beside `cp` of "
    "the file and `sync` of the copy, one read and one flushed write of the same bytes: the least a sort "
    "of the file can cost.",
    "- cfdtool find --exact smith --field last-name over MEMBERS.CFD (its cards as CSV to a file); peers: "
    "ripgrep (`rg -i -F smith`) and GNU grep (`grep -i -F smith`) over LIST.TXT, the same records as the "
    "export's text lines, to a file; the cards found are counted on both sides (a name of Smith appears "
    "in no other field of the generated cards, so the counts agree).",
    "- SORTING, EXPORT, IMPORT and labels through qsetlist: the real program on a pseudo-terminal of 80 x 25, "
    "its dialogue typed as keys once each screen shows, timed from the key that starts the work (the last "
    "answer of the dialogue) until the main panel is back after it; the program's start, the dialogue "
    "before and leaving with ESC and YES are not timed, the peak is the whole process's (its flushes are "
    "counted over the whole program). SORTING's peer is cfdtool sort of the same file (the copy of the "
    "input is not timed on either side, and each side's output is compared with GNU sort's after its own "
    "run); EXPORT and IMPORT have the peers of the rows above; the labels are 3-ACROSS of every card of "
    "the MASTER FILES into a printer file, against awk (bench/labels.awk) printing the same cards' label "
    "lines three across into the same bytes, compared byte for byte. Neither side flushes the printer "
    "file; ours also keeps the print settings (PRNPARAM.CFS) and the ZIP count (Zipcount.cfs), two small "
    "files written and flushed as every file of the suite (4 flushes) which the peer has no use for.",
    "- cfdtool dump, vcard out, check and stat read MEMBERS.CFD; their peer is sqlite3 on the same records "
    "(dump's own CSV imported into a table of text columns): its CSV output (compared row by row with the "
    "dump), a query writing the same vCards (bench_run.py's vcard_sql(): the same properties, escapes and "
    "folding, compared byte for byte), `pragma integrity_check` and `count(*)`. Both sides write to a file "
    "that neither flushes. check reads every card and checks its fields and the blocks, against sqlite3 "
    "checking every page of its B-tree; stat counts the cards from the block counts without reading the "
    "cards, against sqlite3 counting the rows of the table, which reads its leaf pages.",
    "- cfdtool import reads dump's CSV back into a new card file; the peer is sqlite3's `.import` of the same "
    "CSV into a new database as for IMPORT. cfdtool vcard in reads the vCards of the same records: **not the "
    "same job** as its peer, which is sqlite3's `.import` of the CSV, since no tool at hand reads vCards into "
    "records; the row shows how far reading vCard text (unfolding, unescaping, a parse of each property) "
    "is from reading the same records as CSV.",
]


def ratio(r):
    """ours / peer; beside a peer that pays a start-up ours does not, ours / (peer - start-up)."""
    t, pt, start = r["ours"], r["peer"], r.get("peer_start")
    if not t or not pt:
        return None
    if start is not None and not r["process"]:
        work = pt - start
        return t / work if work > 0.05 * pt else None
    return t / pt


def fmt_syncs(s):
    a, b = s if s else (None, None)
    if a is None and b is None:
        return ""
    return f"{'-' if a is None else a}/{'-' if b is None else b}"


def verdict(r):
    if "OUTPUTS DIFFER" in r["note"]:
        return "OUTPUTS DIFFER"  # not the same job, whatever the times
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
        q = ratio(r)
        return "" if q is None else ("ok" if q <= limit else "SHORT")
    if r["peer_name"]:
        return "no peer"
    return "ok" if t <= limit else "SHORT"


def write_results(run, desc, sizes, reps, mode, elapsed):
    lines = ["# Benchmark results", "",
             "Written by `bench/run" + ("" if mode == "full" else " " + mode) + "`; run it again to compare "
             "on another machine. Times are medians of " + str(reps) + " runs of each side, the two sides taking "
             "turns; peak is the resident peak (ru_maxrss) of the process that ran the benchmark or the peer "
             "command. The cards are generated (tools/gencards' generator; MASTER FILES seed 1986), and each "
             "row names the cards actually in the files it works on.", "",
             "## Machine", ""]
    lines += [f"- {k}: {v}" for k, v in desc]
    if run.missing:
        lines.append(f"- peers not installed (their rows show ours alone): {', '.join(sorted(run.missing))}")
    if run.fsync_us:
        lines.append(f"- a flush on the benchmarks' disk (fsync of a 4 KiB change, `qs_fsync --latency 200`): "
                     f"{fmt_time(run.fsync_us[0] / 1000)} median, {fmt_time(run.fsync_us[1] / 1000)} the slowest")
    lines += [f"- load average (1, 5, 15 minutes): " +
              "; ".join(f"{when} {' '.join(f'{x:.2f}' for x in load)}" for when, load in run.loads),
              f"- run: {time.strftime('%Y-%m-%d %H:%M')}, {elapsed / 60:.1f} minutes", "",
              "## Results", "",
              "| benchmark | run | cards | ours | peak | peer | peer | peer start | peer peak | ratio | flushes | target | |",
              "|---|---|---:|---:|---:|---|---:|---:|---:|---:|---:|---|---|"]
    for r in run.rows:
        q = ratio(r)
        has_peer = bool(r["peer_name"])
        lines.append(f"| {r['name']} | {'process' if r.get('process') else 'in-process'} | {fmt_count(r['cards'])} | "
                     f"{fmt_time(r['ours'])} | {fmt_mem(r['ours_mem'])} | {r['peer_name'] or ''} | "
                     f"{fmt_time(r['peer']) if has_peer else ''} | "
                     f"{fmt_time(r['peer_start']) if r.get('peer_start') is not None else ''} | "
                     f"{fmt_mem(r['peer_mem']) if has_peer else ''} | {f'{q:.2f}x' if q else ''} | "
                     f"{fmt_syncs(r.get('syncs'))} | {r['target']} {r['note']} | {verdict(r)} |")
    if len(sizes) > 1:
        lines += ["", "## How cost grows", "",
                  "Time per card at each size step, relative to the smaller size (by the cards in the files): "
                  "1.00 is linear growth, n log n from 100k to 1M is 1.20; fixed costs (process starts, the "
                  "flushes to disk) make small sizes dearer per card and the figures fall below 1.", "",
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
    lines += ["", "## What is measured", "", *NOTES]
    # A smoke run leaves the recorded full run alone.
    path = os.path.join(ROOT, "bench", "RESULTS.md") if mode == "full" else os.path.join(run.data_root, "RESULTS.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"\nWritten to {os.path.relpath(path, os.getcwd())}.")


if __name__ == "__main__":
    main()
