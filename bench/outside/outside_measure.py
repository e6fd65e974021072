#!/usr/bin/env python3
"""The desktop benchmark's steps timed from outside the program.

A fresh released program is started for every run on an X server of this
script's own (Xvfb with openbox), driven only through the server with
xdotool, and timed from the input until the program's threads and the X
server are at rest. (xdotool's start-up takes tens to hundreds of
milliseconds on a busy machine: each timed command sleeps 50 ms after it,
seen in its system call, so the clock starts when the input goes out.) At
rest: no processor tick of either (utime + stime in
/proc/<pid>/task/*/stat of the program, /proc/<pid>/stat of Xvfb) and no
thread of either running, waiting for a processor or for the disk (state R
or D) in a settle window of consecutive 10 ms samples (10 by default: a
program that waits on the disk or on a loaded machine can look quiet for
two or three samples). The figure runs to the last busy sample, so the
settle window is not in it; a step whose work was never seen shows 0
(marked "no tick"). The counts are in ticks of 10 ms, so figures under some
30 ms are coarse.

The steps are the desktop benchmark's (bench/desktop/large_desktop_bench.cpp)
on the projects it writes, opened and clicked as it does: the open through
Ctrl+O, the path typed into the file dialog and the clock from Alt+O, the
key of its open button; a building (or line) found as the dark pixel nearest the
middle of the main window, empty paper as the white pixel nearest the middle
with nothing but white within 12 pixels.

Needs: Xvfb, openbox, xdotool, xprop and xwininfo (x11-utils), import
(ImageMagick, for the screen grabs that find the places) and Python 3.

Run, from the source folder, after a release build:
  1. The benchmark, keeping its projects in a folder (it writes them; the
     projects saved with everything selected are made by the program; an
     empty folder after a change to the program, as projects already there
     are used as they are):
       rm -rf /tmp/hgn-files && mkdir /tmp/hgn-files
       HGN_DESKTOP_BENCH_FILES=/tmp/hgn-files HGN_DATA_DIR=build/release/bin \\
         tests/support/xdesktop build/release/bench/hgn_desktop_bench \\
         --benchmark_filter='BM_Desktop(Open/project:[012459]/|Click|DeleteOne|DragOne)' \\
         --benchmark_repetitions=5 --benchmark_out=/tmp/hgn-bench.json
  2. This script on the same projects, the benchmark's figures beside:
       bench/outside/outside_measure.py --files /tmp/hgn-files \\
         --bench-json /tmp/hgn-bench.json
Options: --runs (5), --settle (samples of 10 ms, 10), --display :N (a free
one by default), --program, --only STEP-NAME-PART.
The opens of one building, 250, 1,000 and the dense 2,000 with the memory
case, both ways, one command each: bench/open-figures desktop, then
bench/open-figures outside.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SAMPLE_NS = 10_000_000  # one look at the processor times every 10 ms
UNTIMED_SETTLE = 30  # before a timed step: 300 ms without a tick
MAX_WAIT_NS = 120_000_000_000

MAIN_TITLE = "Hikagenomics"
OPEN_DIALOG = "ﾌｧｲﾙを開く"
EMPTY_REACH = 12

# (benchmark name, project file, kind of step)
STEPS = [
    ("BM_DesktopOpen/project:0", "block4000p.hgn", "open"),
    ("BM_DesktopOpen/project:1", "block4000psel.hgn", "open"),
    ("BM_DesktopOpen/project:2", "block4000.hgn", "open"),
    ("BM_DesktopOpen/project:3", "block1000p.hgn", "open"),
    ("BM_DesktopOpen/project:4", "block1000psel.hgn", "open"),
    ("BM_DesktopOpen/project:5", "survey32767arcs.hgn", "open"),
    ("BM_DesktopOpen/project:9", "dense2000.hgn", "open"),
    ("BM_DesktopOpen/project:10", "block1p.hgn", "open"),
    ("BM_DesktopOpen/project:11", "block250p.hgn", "open"),
    ("BM_DesktopClickSelect/survey:0", "block4000p.hgn", "select"),
    ("BM_DesktopClickSelect/survey:1", "survey32767arcs.hgn", "select"),
    ("BM_DesktopClickClear/survey:0", "block4000p.hgn", "clear"),
    ("BM_DesktopClickClear/survey:1", "survey32767arcs.hgn", "clear"),
    ("BM_DesktopDeleteOneBuilding", "block4000p.hgn", "delete"),
    ("BM_DesktopDragOneBuilding", "block1000p.hgn", "drag"),
]


class StepFailed(Exception):
    pass


def now():
    return time.monotonic_ns()


# The input's lead: xdotool sleeps this long after its start-up (which takes
# tens to hundreds of milliseconds on a busy machine) before it sends.
INPUT_LEAD = 0.05
NANOSLEEP_CALLS = ("35", "230")  # nanosleep, clock_nanosleep (x86-64)


def in_sleep(pid):
    """Whether the process is in its sleep (its current system call)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            if f.read().split()[0] in NANOSLEEP_CALLS:
                return True
        with open(f"/proc/{pid}/wchan") as f:
            return "nanosleep" in f.read()
    except (OSError, IndexError):
        return False


def stat_ticks(path):
    """utime + stime of a /proc stat file and whether the thread is running,
    waiting for a processor or for the disk (state R or D); None when it is
    gone."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(b")") + 2:].split()
    return int(fields[11]) + int(fields[12]), fields[0] in (b"R", b"D")


class Ticks:
    """Processor ticks of a process: of every thread (threads that ended keep
    their last count) or of the whole process."""

    def __init__(self, pid, threads):
        self.pid = pid
        self.threads = threads
        self.last = {}
        self.active = False  # at the last read, a thread was running or waiting to

    def read(self):
        files = {0: f"/proc/{self.pid}/stat"}
        if self.threads:
            task = f"/proc/{self.pid}/task"
            try:
                files = {tid: f"{task}/{tid}/stat" for tid in os.listdir(task)}
            except OSError:
                files = {}
        self.active = False
        for key, path in files.items():
            t = stat_ticks(path)
            if t is not None:
                self.last[key] = t[0]
                self.active = self.active or t[1]
        return tuple(sorted(self.last.items()))

    @staticmethod
    def total(snapshot):
        return sum(v for _, v in snapshot)


TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


class Figure:
    def __init__(self, ms, program_ms, server_ms, ticked):
        self.ms, self.program_ms, self.server_ms, self.ticked = ms, program_ms, server_ms, ticked


class Desktop:
    """Xvfb with openbox, and the program started on it as a user has it."""

    def __init__(self, display, program):
        self.program_path = program
        self.tmp = tempfile.mkdtemp(prefix="hgn-outside.")
        args = ["Xvfb"]
        if display:
            args.append(display)
        else:
            args += ["-displayfd", "1"]
        args += ["-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", "+extension", "XTEST"]
        log = open(os.path.join(self.tmp, "xvfb.log"), "wb")
        self.xvfb = subprocess.Popen(args, stdout=subprocess.PIPE if not display else log, stderr=log)
        if not display:
            display = ":" + self.xvfb.stdout.readline().decode().strip()
        self.env = dict(os.environ, DISPLAY=display)
        self.display = display
        self.server = Ticks(self.xvfb.pid, threads=False)
        # The server is ours once its lock file names it (a display in use
        # makes it end at once).
        lock = "/tmp/.X%s-lock" % display.lstrip(":").split(".")[0]

        def ours():
            try:
                with open(lock) as f:
                    return int(f.read().strip() or 0) == self.xvfb.pid
            except (OSError, ValueError):
                return False

        if not self._wait(lambda: self.xvfb.poll() is None and ours() and
                          self._run(["xprop", "-root"], check=False) is not None, 20):
            self.xvfb.kill()
            raise SystemExit("outside_measure: the X server did not start on %s" % display)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.env, HOME=self.tmp),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self._wait(lambda: "window id" in (self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                            check=False) or ""), 20):
            raise SystemExit("outside_measure: the window manager did not start")
        self.proc = None
        self.prog = None

    # --- processes -------------------------------------------------------
    def _run(self, args, check=True):
        r = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            if check:
                raise StepFailed("failed: " + " ".join(args))
            return None
        return r.stdout.decode("utf-8", "replace")

    @staticmethod
    def _wait(test, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if test():
                return True
            time.sleep(0.02)
        return False

    def close(self):
        self.stop()
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self):
        """A fresh program (no settings, no working files), its main window
        shown and active, at rest."""
        self.stop()
        home = tempfile.mkdtemp(prefix="home.", dir=self.tmp)
        runtime = tempfile.mkdtemp(prefix="run.", dir=self.tmp)  # made 0700
        temp = tempfile.mkdtemp(prefix="tmp.", dir=self.tmp)
        env = dict(self.env, HOME=home, TMPDIR=temp, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        self.proc = subprocess.Popen([self.program_path], env=env, stdin=subprocess.DEVNULL)
        self.prog = Ticks(self.proc.pid, threads=True)
        if self.wait_active(MAIN_TITLE, part=True) is None:
            raise StepFailed("the main window did not come up")
        self.rest(UNTIMED_SETTLE)

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    # --- windows ---------------------------------------------------------
    def window(self, title, part=False):
        """The shown client window (as the window manager lists them) whose
        name is title, or contains it."""
        out = self._run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False) or ""
        if "#" not in out:
            return None
        for wid in filter(None, (w.strip() for w in out.split("#", 1)[1].split(","))):
            name = (self._run(["xdotool", "getwindowname", str(int(wid, 16))], check=False) or "").rstrip("\n")
            if (title in name) if part else (name == title):
                info = self._run(["xwininfo", "-id", wid], check=False) or ""
                if "IsViewable" in info:
                    return int(wid, 16)
        return None

    def wait_active(self, title, part=False, seconds=120):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.proc is not None and self.proc.poll() is not None:
                raise StepFailed("the program ended (status %s)" % self.proc.returncode)
            w = self.window(title, part)
            if w is not None:
                active = self._run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False) or ""
                focus = self._run(["xdotool", "getwindowfocus", "-f"], check=False) or ""
                if active.strip().endswith(hex(w)) and focus.strip() == str(w):
                    return w
            time.sleep(0.005)
        return None

    def geometry(self, wid):
        """(x, y, width, height) of a client window's inside on the screen."""
        info = self._run(["xwininfo", "-id", str(wid)])
        v = {}
        for line in info.splitlines():
            key, _, val = line.strip().partition(":")
            v[key] = val.strip()
        return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]), int(v["Width"]), int(v["Height"]))

    def grab(self):
        """The screen as (width, height, RGB bytes)."""
        r = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
        data = r.stdout
        parts, pos = [], 0
        while len(parts) < 4:  # P6, width, height, maxval
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            parts.append(data[pos:end])
            pos = end
        if parts[0] != b"P6" or parts[3] != b"255":
            raise StepFailed("unexpected screen grab")
        w, h = int(parts[1]), int(parts[2])
        return w, h, data[pos + 1:pos + 1 + 3 * w * h]

    def around(self, at):
        w, _, px = self.grab()
        rows = []
        for y in range(at[1] - 60, at[1] + 61):
            rows.append(px[3 * (y * w + at[0] - 60):3 * (y * w + at[0] + 61)])
        return b"".join(rows)

    # --- input -----------------------------------------------------------
    def xdo(self, *args):
        self._run(["xdotool", *map(str, args)])

    def spawn_xdo(self, *args):
        return subprocess.Popen(["xdotool", *map(str, args)], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    # --- rest ------------------------------------------------------------
    def start_input(self, action):
        """The xdotool command started so that it sends its input at a known
        moment: it connects to the server, then sleeps INPUT_LEAD seconds
        (seen in its system call), then sends. The process and the moment."""
        child = self.spawn_xdo("sleep", INPUT_LEAD, *action)
        end = now() + 60_000_000_000
        while now() < end:
            if child.poll() is not None:
                raise StepFailed("xdotool ended before its input: %s" % (action,))
            if in_sleep(child.pid):
                return child, now() + int(INPUT_LEAD * 1e9)
            time.sleep(0.0005)
        child.kill()
        raise StepFailed("xdotool never came to its sleep")

    def click_at(self, at):
        """An untimed click at a point, then rest."""
        self.xdo("mousemove", *at, "mousedown", "1", "mouseup", "1")
        self.rest(UNTIMED_SETTLE)

    def rest(self, settle, action=None):
        """Samples the processor ticks every 10 ms from now (or from the
        moment the action, an xdotool command, sends its input) until neither
        the program nor the server ticked in `settle` samples; the figures run
        to the last sample with a tick."""
        child = None
        if action:
            child, t0 = self.start_input(action)
            time.sleep(max(0, t0 - now() - 2_000_000) / 1e9)
        p0, s0 = self.prog.read(), self.server.read()
        if not action:
            t0 = now()
        busy = (t0, p0, s0)
        prev = (p0, s0)
        quiet, k = 0, 0
        while True:
            k += 1
            delay = t0 + k * SAMPLE_NS - now()
            if delay > 0:
                time.sleep(delay / 1e9)
            t = now()
            cur = (self.prog.read(), self.server.read())
            if cur != prev or self.prog.active or self.server.active:
                busy = (t, cur[0], cur[1])
                quiet = 0
            else:
                quiet += 1
            prev = cur
            if t - t0 > MAX_WAIT_NS:
                raise StepFailed("the program or the X server never came to rest")
            if child is not None:
                if child.poll() is None:
                    quiet = 0  # the input is not all sent yet
                    continue
                if child.returncode != 0:
                    raise StepFailed("xdotool failed: %s" % (action,))
                child = None
            if quiet >= settle:
                break
        return Figure((busy[0] - t0) / 1e6, (Ticks.total(busy[1]) - Ticks.total(p0)) * TICK_MS,
                      (Ticks.total(busy[2]) - Ticks.total(s0)) * TICK_MS, busy[0] != t0)

    def timed(self, settle, *action):
        return self.rest(settle, action)

    # --- the benchmark's moves --------------------------------------------
    def open_by_dialog(self, path, settle):
        """Ctrl+O, the path typed into the dialog's name box, Alt+O (the key
        of the open button); the figures from the key."""
        if self.wait_active(MAIN_TITLE, part=True) is None:
            raise StepFailed("the main window is not active")
        self.xdo("key", "ctrl+o")
        if self.wait_active(OPEN_DIALOG) is None:
            raise StepFailed("the file dialog did not come up")
        self.rest(UNTIMED_SETTLE)
        self.xdo("type", "--delay", "2", path)
        self.rest(UNTIMED_SETTLE)
        f = self.timed(settle, "key", "--delay", "0", "alt+o")
        if self.window(os.path.splitext(os.path.basename(path))[0], part=True) is None:
            raise StepFailed("no window of the project after the open")
        return f

    def nearest_to_middle(self, step, share, test):
        """The screen point nearest the middle of the main window's inside
        that passes the test, ring by ring outwards."""
        gx, gy, gw, gh = self.geometry(self.window(MAIN_TITLE, part=True))
        sw, _, px = self.grab()

        def pixel(x, y):  # in the window
            i = 3 * ((gy + y) * sw + gx + x)
            return px[i], px[i + 1], px[i + 2]

        mx, my = gw // 2, gh // 2
        for r in range(0, min(gw, gh) // share, step):
            for dy in range(-r, r + 1, step):
                dxs = range(-r, r + 1, step) if abs(dy) == r else ((-r, r) if r else (0,))
                for dx in dxs:
                    if test(pixel, gw, gh, mx + dx, my + dy):
                        return gx + mx + dx, gy + my + dy
        raise StepFailed("no such place in the window")

    def building_point(self):
        def dark(pixel, w, h, x, y):
            r, g, b = pixel(x, y)
            return (r * 11 + g * 16 + b * 5) // 32 < 96
        return self.nearest_to_middle(1, 3, dark)

    def empty_point(self):
        def empty(pixel, w, h, x, y):
            if x - EMPTY_REACH < 0 or y - EMPTY_REACH < 0 or x + EMPTY_REACH >= w or y + EMPTY_REACH >= h:
                return False
            for yy in range(y - EMPTY_REACH, y + EMPTY_REACH + 1):
                for xx in range(x - EMPTY_REACH, x + EMPTY_REACH + 1):
                    if pixel(xx, yy) != (255, 255, 255):
                        return False
            return True
        return self.nearest_to_middle(2, 2, empty)

    def start_with(self, path):
        self.start()
        self.open_by_dialog(path, UNTIMED_SETTLE)
        return self.building_point()


def run_step(d, kind, path, settle):
    """One run of a step in a freshly started program; its figures and the
    points it used."""
    if kind == "open":
        d.start()
        return d.open_by_dialog(path, settle), ()
    at = d.start_with(path)
    if kind == "select":
        d.xdo("mousemove", *at)
        d.rest(UNTIMED_SETTLE)
        before = d.around(at)
        f = d.timed(settle, "mousedown", "1", "mouseup", "1")
        if d.around(at) == before:
            raise StepFailed("the click showed no selection")
        return f, (at,)
    if kind == "clear":
        empty = d.empty_point()
        unselected = d.around(at)
        d.click_at(at)
        if d.around(at) == unselected:
            raise StepFailed("the click on the object showed no selection")
        d.xdo("mousemove", *empty)
        d.rest(UNTIMED_SETTLE)
        f = d.timed(settle, "mousedown", "1", "mouseup", "1")
        if d.around(at) != unselected:
            raise StepFailed("the click on the paper left the selection shown")
        return f, (at, empty)
    if kind == "delete":
        d.click_at(at)
        selected = d.around(at)
        f = d.timed(settle, "key", "--delay", "0", "Delete")
        if d.around(at) == selected:
            raise StepFailed("the delete changed nothing on the screen")
        return f, (at,)
    if kind == "drag":
        d.click_at(at)
        before = d.around(at)
        moves = []
        for i in range(1, 9):
            moves += ["mousemove", at[0] + 5 * i, at[1]]
        d.xdo("mousemove", *at, "mousedown", "1", *moves)
        d.rest(UNTIMED_SETTLE)
        f = d.timed(settle, "mouseup", "1")
        if d.around(at) == before:
            raise StepFailed("the drag changed nothing on the screen")
        return f, (at,)
    raise ValueError(kind)


def bench_figures(path):
    """The benchmark's runs per case from its JSON output: (times in ms,
    program CPU, server CPU, errors)."""
    with open(path) as f:
        doc = json.load(f)
    out = {}
    for b in doc.get("benchmarks", []):
        if b.get("run_type") != "iteration":
            continue
        name = b.get("run_name", b["name"]).split("/iterations:")[0]
        e = out.setdefault(name, {"ms": [], "prog": [], "server": [], "errors": 0})
        if b.get("error_occurred"):
            e["errors"] += 1
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        e["ms"].append(b["real_time"] * scale)
        e["prog"].append(b.get("program_cpu_ms", float("nan")))
        e["server"].append(b.get("server_cpu_ms", float("nan")))
    return out


def med(v):
    return statistics.median(v) if v else float("nan")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--files", required=True, help="the folder the desktop benchmark kept its projects in")
    ap.add_argument("--program", default=os.path.join(here, "..", "..", "build", "release", "bin", "hikagenomics"))
    ap.add_argument("--display", help="the X display to start Xvfb on (e.g. :93); a free one by default")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--settle", type=int, default=10, help="samples of 10 ms without a tick that make rest")
    ap.add_argument("--bench-json", help="the desktop benchmark's --benchmark_out, printed beside")
    ap.add_argument("--only", action="append", help="run the steps whose name contains this")
    a = ap.parse_args()

    program = os.path.abspath(a.program)
    if not os.access(program, os.X_OK):
        raise SystemExit("outside_measure: no program at " + program)
    steps = [s for s in STEPS if not a.only or any(o in s[0] for o in a.only)]
    for _, name, _ in steps:
        if not os.path.isfile(os.path.join(a.files, name)):
            raise SystemExit("outside_measure: no %s in %s: run the desktop benchmark with "
                             "HGN_DESKTOP_BENCH_FILES=%s first" % (name, a.files, a.files))
    bench = bench_figures(a.bench_json) if a.bench_json else {}

    load0 = os.getloadavg()
    work = tempfile.mkdtemp(prefix="hgn-outside-files.")
    d = Desktop(a.display, program)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    results = {}
    try:
        for name, file, kind in steps:
            runs, errors = [], []
            for i in range(a.runs):
                # A copy of its own for every run: the program never touches
                # the benchmark's files.
                path = os.path.join(work, ("open-" if kind == "open" else kind + "-") + file)
                shutil.copyfile(os.path.join(a.files, file), path)
                try:
                    f, points = run_step(d, kind, path, a.settle)
                    runs.append(f)
                    print("%-32s run %d: %8.1f ms  program %6.0f ms  Xvfb %5.0f ms  %s%s" %
                          (name, i + 1, f.ms, f.program_ms, f.server_ms,
                           " ".join("(%d,%d)" % p for p in points), "" if f.ticked else "  no tick"),
                          file=sys.stderr, flush=True)
                except StepFailed as e:
                    errors.append(str(e))
                    print("%-32s run %d: FAILED: %s" % (name, i + 1, e), file=sys.stderr, flush=True)
                finally:
                    d.stop()
                    os.remove(path)
            results[name] = (runs, errors)
    finally:
        d.close()
        shutil.rmtree(work, ignore_errors=True)
    load1 = os.getloadavg()

    print("outside: %d runs per step, rest = %d samples of 10 ms without a tick or a running thread; load %.2f %.2f %.2f before, "
          "%.2f %.2f %.2f after, %d processors" % ((a.runs, a.settle) + load0 + load1 + (os.cpu_count(),)))
    head = "%-32s %9s %9s %9s %9s" % ("step", "median ms", "min ms", "prog CPU", "Xvfb CPU")
    if bench:
        head += " | %9s %9s %9s %9s %7s" % ("bench med", "bench min", "prog CPU", "Xvfb CPU", "ratio")
    print(head)
    for name, _, _ in steps:
        runs, errors = results[name]
        ms = [f.ms for f in runs]
        line = "%-32s %9.1f %9.1f %9.1f %9.1f" % (name, med(ms), min(ms) if ms else float("nan"),
                                                 med([f.program_ms for f in runs]),
                                                 med([f.server_ms for f in runs]))
        if bench:
            b = bench.get(name)
            if b and b["ms"]:
                ratio = max(med(ms), med(b["ms"])) / max(min(med(ms), med(b["ms"])), 1e-9)
                line += " | %9.1f %9.1f %9.1f %9.1f %7.2f" % (med(b["ms"]), min(b["ms"]), med(b["prog"]),
                                                             med(b["server"]), ratio)
            else:
                line += " | %9s" % "-"
            if b and b["errors"]:
                line += "  (bench: %d failed)" % b["errors"]
        if any(not f.ticked for f in runs):
            line += "  (%d with no tick)" % sum(not f.ticked for f in runs)
        if errors:
            line += "  (%d failed: %s)" % (len(errors), errors[0])
        print(line)
    return 0 if all(not e for _, e in results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
