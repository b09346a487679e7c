#!/usr/bin/env python3
"""The game in a real window under Xvfb with software OpenGL, as a player runs it.

Measures, per run, on a fresh process: the longest frame while a 280-tile puzzle opens (from the
game's --frame-log), the CPU used over 10 s of idling with the puzzle open, a tile dragged over the
board by the pointer at 60 moves a second (CPU per drawn frame and per move, frames a second, the
longest frame), the peak and steady resident memory; and, on another fresh process, the gallery
scrolled by the wheel (CPU per drawn frame, the longest frame). Prints one table per window size
(the median of the runs).

With --peer palapeli, KDE's jigsaw game Palapeli (a peer for measurement only) runs beside it in
the same rounds: the same photo cut by its own slicer into as many pieces, a piece dragged by the
pointer at 60 moves a second over its table in a window of the same size; its CPU per pointer move
and its memory are given (it draws at most once a move, so its CPU per drawn frame is no less). It
is skipped when palapeli is not installed.

usage: bench/windowed.py [--bin build/bin/pieceful] [--runs N] [--idle SECONDS] [--difficulty N]
                         [--sizes 1280x720,1920x1080] [--no-gallery] [--json PATH] [--peer palapeli]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHOTO = os.path.join(ROOT, "build", "resources", "catalogue", "Patterns_20", "bokeh_lights.jpg")


def photo_beside(binary):
    """The bench photo from the resources next to the binary's folder (another build tree's too)."""
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(binary))), "resources", "catalogue",
                        "Patterns_20", "bokeh_lights.jpg")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def memory_mb(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0]) / 1024
    return values.get("VmRSS", 0.0), values.get("VmHWM", 0.0)


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        sys.exit("windowed: Xvfb did not start")
    return xvfb, ":" + display


def frames(path):
    """(milliseconds, drawn, blended windows, opaque windows) per frame of the game's frame log."""
    out = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3:
                    # Older logs have no areas: all of a frame was blended then.
                    blended = float(parts[3]) if len(parts) > 3 else float("nan")
                    opaque = float(parts[4]) if len(parts) > 4 else 0.0
                    out.append((float(parts[1]), parts[2] == "1", blended, opaque))
    except FileNotFoundError:
        pass
    return out


def xdotool(display, *words):
    subprocess.run(["xdotool", *map(str, words)], env=dict(os.environ, DISPLAY=display), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def game_window(display):
    out = subprocess.run(["xdotool", "search", "--sync", "--name", "Pieceful"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=20).stdout.split()
    return out[0] if out else None


def during(pid, log, act):
    """CPU seconds, wall seconds and the frames logged while act() runs."""
    before = len(frames(log))
    cpu0, t0 = cpu_seconds(pid), time.monotonic()
    act()
    time.sleep(0.1)  # the last frames reach the log
    cpu1, t1 = cpu_seconds(pid), time.monotonic()
    return cpu1 - cpu0, t1 - t0, frames(log)[before:]


def drag(display, window, data, seconds, width, height):
    """Presses a tray tile, lifts it onto the board and circles with it at 60 moves a second."""
    with open(os.path.join(data, "test_status.json")) as f:
        status = json.load(f)
    tray = status["puzzle"]["tray"]
    shown = [t for t in status["puzzle"]["tiles"]
             if t["inTray"] and tray[1] + 40 < t["centre"][1] < tray[1] + tray[3] - 40]
    x, y = shown[len(shown) // 2]["centre"]
    words = ["mousemove", "--window", window, x, y, "mousedown", "1", "sleep", "0.5"]
    moves = int(seconds * 60)
    cx, cy, r = width * 0.4, height * 0.5, min(width, height) * 0.25
    import math
    for i in range(moves):
        a = 2 * math.pi * i / 120
        words += ["mousemove", "--window", window, int(cx + r * math.cos(a)), int(cy + r * math.sin(a)),
                  "sleep", "0.0167"]
    words += ["mouseup", "1"]
    return moves, lambda: xdotool(display, *words)


def stop(game):
    """Ends the game, asked first and killed when it does not go within 5 s."""
    game.terminate()
    try:
        game.wait(5)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()


def one_run(args, display, width, height):
    data = tempfile.mkdtemp(prefix="pieceful_windowed_")
    try:
        # The tutorial overlay is closed once beforehand, as for a returning player.
        script = os.path.join(data, "prepare.txt")
        with open(script, "w") as f:
            f.write(f"open-image {PHOTO} 0\nclick tutorial-close\nquit\n")
        subprocess.run([args.bin, "--headless", "--data-dir", data, "--script", script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Where the tray's tiles lie, from a headless opening of the same puzzle at the same size
        # (the windowed run resumes it); the status file is not kept up to date while measuring.
        subprocess.run([args.bin, "--headless", "--data-dir", data, "--image", PHOTO, "--difficulty",
                        str(args.difficulty), "--size", f"{width}x{height}", "--test-status", "--frames", "120"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log = os.path.join(data, "frames.txt")
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(
            [args.bin, "--data-dir", data, "--image", PHOTO, "--difficulty", str(args.difficulty),
             "--frame-log", log, "--size", f"{width}x{height}"] + args.extra,
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(args.settle)
            if game.poll() is not None:
                sys.exit("windowed: the game ended early")
            opened = frames(log)
            opening = [f[0] for f in opened]
            drawn = [(f[2], f[3]) for f in opened if f[1]]
            cpu0, t0 = cpu_seconds(game.pid), time.monotonic()
            time.sleep(args.idle)
            cpu1, t1 = cpu_seconds(game.pid), time.monotonic()
            idle = frames(log)[len(opening):]
            window = game_window(display)
            moves, act = drag(display, window, data, args.drag, width, height)
            drag_cpu, drag_wall, dragged = during(game.pid, log, act)
            dragged_drawn = sum(1 for f in dragged if f[1])
            rss, hwm = memory_mb(game.pid)
        finally:
            stop(game)
        return {
            "longest_open_frame_ms": max(opening) if opening else float("nan"),
            "open_frames_over_50ms": sum(1 for t in opening if t > 50),
            "idle_cpu_percent": 100 * (cpu1 - cpu0) / (t1 - t0),
            "idle_steps": len(idle),
            "idle_draws": sum(1 for f in idle if f[1]),
            "blended_windows": drawn[-1][0] if drawn else float("nan"),
            "covered_windows": sum(drawn[-1]) if drawn else float("nan"),
            "drag_cpu_per_frame_ms": 1000 * drag_cpu / max(1, dragged_drawn),
            "drag_cpu_per_move_ms": 1000 * drag_cpu / max(1, moves),
            "drag_fps": dragged_drawn / max(1e-9, drag_wall - 0.6),
            "drag_longest_frame_ms": max((f[0] for f in dragged), default=float("nan")),
            "peak_rss_mb": hwm,
            "steady_rss_mb": rss,
        }
    finally:
        shutil.rmtree(data, ignore_errors=True)


def gallery_run(args, display, width, height):
    """Home's gallery scrolled by the wheel: down, up, down, up, a notch every two frames."""
    data = tempfile.mkdtemp(prefix="pieceful_windowed_")
    try:
        script = os.path.join(data, "prepare.txt")
        with open(script, "w") as f:
            f.write("start\nclick consent-accept\nquit\n")
        subprocess.run([args.bin, "--headless", "--data-dir", data, "--script", script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log = os.path.join(data, "frames.txt")
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen([args.bin, "--data-dir", data, "--frame-log", log, "--size", f"{width}x{height}"]
                                + args.extra, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(args.settle)
            window = game_window(display)
            words = ["mousemove", "--window", window, width // 2, int(height * 0.7)]
            for button in (5, 4, 5, 4):
                words += ["click", "--repeat", "12", "--delay", "33", button, "sleep", "0.6"]
            cpu, wall, scrolled = during(game.pid, log, lambda: xdotool(display, *words))
            drawn = [f for f in scrolled if f[1]]
        finally:
            stop(game)
        return {
            "scroll_cpu_per_frame_ms": 1000 * cpu / max(1, len(drawn)),
            "scroll_frames_drawn": len(drawn),
            "scroll_longest_frame_ms": max((f[0] for f in scrolled), default=float("nan")),
            "scroll_drawn_windows": statistics.mean([f[2] + f[3] for f in drawn]) if drawn else float("nan"),
        }
    finally:
        shutil.rmtree(data, ignore_errors=True)


def palapeli_binary():
    found = shutil.which("palapeli")
    if found:
        return found
    return "/usr/games/palapeli" if os.access("/usr/games/palapeli", os.X_OK) else None


def window_of(display, pid, name_part, seconds):
    """The first window of the process whose name holds name_part, waited for up to seconds."""
    env = dict(os.environ, DISPLAY=display)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ids = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=env, capture_output=True,
                             text=True).stdout.split()
        for w in ids:
            name = subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                  text=True).stdout.strip()
            if name_part in name:
                return w
        time.sleep(0.2)
    return None


def window_pixels(display, window):
    """(width, height, rgb bytes) of the window, read through X by ImageMagick's import."""
    ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maximum, each followed by one whitespace byte.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def coloured_spot(width, height, rgb):
    """A point inside a piece: the middle of a 7 x 7 patch of strongly coloured pixels (the table
    is grey), nearest to the window's centre."""
    def saturated(x, y):
        i = 3 * (y * width + x)
        r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
        return max(r, g, b) - min(r, g, b) > 60
    best = None
    for y in range(40, height - 40, 3):
        for x in range(3, width - 3, 3):
            if not saturated(x, y):
                continue
            if all(saturated(x + dx, y + dy) for dx in (-3, 0, 3) for dy in (-3, 0, 3)):
                d = (x - width / 2) ** 2 + (y - height / 2) ** 2
                if best is None or d < best[0]:
                    best = (d, x, y)
    return (best[1], best[2]) if best else None


def palapeli_run(args, display, width, height, pieces):
    """Palapeli in a window of the same size, a piece dragged as in drag(): CPU per move, memory."""
    home = tempfile.mkdtemp(prefix="palapeli_windowed_")
    binary = palapeli_binary()
    env = dict(os.environ, DISPLAY=display, HOME=home, LIBGL_ALWAYS_SOFTWARE="1",
               XDG_RUNTIME_DIR=os.path.join(home, "run"), XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_DATA_DIRS=os.path.join(home, "share") + ":" + os.environ.get("XDG_DATA_DIRS", "/usr/share"))
    try:
        os.makedirs(os.path.join(home, "run"), mode=0o700)
        # A collection entry of the photo, cut by Palapeli's own slicer (as its bundled puzzles are).
        collection = os.path.join(home, "share", "palapeli", "collection")
        os.makedirs(collection)
        shutil.copy(PHOTO, os.path.join(collection, "bench.jpg"))
        with open(os.path.join(collection, "bench.desktop"), "w") as f:
            f.write("[Desktop Entry]\nName=Bench\nType=X-Palapeli-Puzzle\nX-KDE-PluginInfo-Author=bench\n\n"
                    "[Job]\nImage=bench.jpg\nSlicer=palapeli_goldbergslicer\nSlicerMode=preset\n"
                    f"020_PieceCount={pieces}\n025_QuickPreset=Ordinary\n030_FlipThreshold=10\n"
                    "040_EdgeCurviness=-50\n050_PlugSize=0\n055_SigmaCurviness=50\n056_SigmaBasepos=35\n"
                    "057_SigmaPlugs=50\n058_IrrPieceSizeDiversity=15\n070_DumpGrid=false\n")
        config = os.path.join(home, ".config")
        os.makedirs(config)
        with open(os.path.join(config, "palapeli-collectionrc"), "w") as f:
            f.write("[Palapeli Collection][bench]\nLocation=palapeli:///collection/bench.puzzle\n")
        with open(os.path.join(config, "palapelirc"), "w") as f:
            f.write("[PuzzlePreview]\nPuzzlePreviewVisible=false\n")
        # Listing the collection cuts the photo into a puzzle file; a puzzle is opened from such a
        # file (a .puzzle holding only the job is shown but never cut).
        cut = os.path.join(home, ".local", "share", "palapeli", "collection", "bench.puzzle")
        lister = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline, size = time.monotonic() + 120, -1
            while time.monotonic() < deadline:
                time.sleep(1)
                now = os.path.getsize(cut) if os.path.exists(cut) else -1
                if now > 0 and now == size:
                    break
                size = now
        finally:
            stop(lister)
        if not os.path.exists(cut):
            return None
        puzzle = os.path.join(home, "bench.puzzle")
        shutil.copy(cut, puzzle)
        game = subprocess.Popen([binary, puzzle], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = window_of(display, game.pid, "Bench", 60)
            if not window:
                return None
            # The first puzzle says once that progress is saved: answered as a player does.
            notice = window_of(display, game.pid, "saving", 20)
            for _ in range(10):
                if not notice:
                    break
                subprocess.run(["xdotool", "windowfocus", notice, "key", "Return"], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(0.5)
                notice = window_of(display, game.pid, "saving", 0.5)
            xdotool(display, "windowsize", window, width, height)
            time.sleep(args.settle)
            spot = coloured_spot(*window_pixels(display, window))
            if not spot:
                return None
            x, y = spot
            words = ["mousemove", "--window", window, x, y, "mousedown", "1", "sleep", "0.5"]
            moves = int(args.drag * 60)
            cx, cy, r = width * 0.4, height * 0.5, min(width, height) * 0.25
            import math
            for i in range(moves):
                a = 2 * math.pi * i / 120
                words += ["mousemove", "--window", window, int(cx + r * math.cos(a)),
                          int(cy + r * math.sin(a)), "sleep", "0.0167"]
            words += ["mouseup", "1"]
            cpu0 = cpu_seconds(game.pid)
            xdotool(display, *words)
            time.sleep(0.1)
            cpu = cpu_seconds(game.pid) - cpu0
            rss, hwm = memory_mb(game.pid)
        finally:
            stop(game)
        return {"peer_drag_cpu_per_move_ms": 1000 * cpu / max(1, moves), "peer_peak_rss_mb": hwm,
                "peer_steady_rss_mb": rss}
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin", "pieceful"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--settle", type=float, default=6, help="seconds given to the opening")
    parser.add_argument("--difficulty", type=int, default=4)
    parser.add_argument("--drag", type=float, default=3, help="seconds of dragging")
    parser.add_argument("--sizes", default="1280x720,1920x1080")
    parser.add_argument("--no-gallery", action="store_true", help="the puzzle's run alone")
    parser.add_argument("--json", help="also write every run's figures there")
    parser.add_argument("--peer", choices=["palapeli"], help="measure this other jigsaw game in the same rounds")
    parser.add_argument("extra", nargs="*", help="more options for the game (after --)")
    args = parser.parse_args()
    global PHOTO
    PHOTO = photo_beside(args.bin)
    if not os.path.exists(args.bin) or not os.path.exists(PHOTO):
        sys.exit("windowed: build first (./scripts/build)")
    sizes = [tuple(int(v) for v in size.split("x")) for size in args.sizes.split(",")]
    tiles = [12, 35, 70, 140, 280][args.difficulty]
    peer = args.peer
    if peer and not (palapeli_binary() and shutil.which("import")):
        print("windowed: palapeli (or ImageMagick's import) is not installed, measuring without it")
        peer = None
    xvfb, display = start_xvfb()
    try:
        results = []
        for width, height in sizes:
            runs = []
            for _ in range(args.runs):
                run = one_run(args, display, width, height)
                if not args.no_gallery:
                    run.update(gallery_run(args, display, width, height))
                if peer:
                    measured = palapeli_run(args, display, width, height, tiles)
                    if measured is None:
                        print("windowed: palapeli did not open the puzzle in this round")
                    run.update(measured or {"peer_drag_cpu_per_move_ms": float("nan"),
                                            "peer_peak_rss_mb": float("nan"), "peer_steady_rss_mb": float("nan")})
                runs.append(run)
            results.append((width, height, runs))
    finally:
        xvfb.terminate()
        xvfb.wait()
    if args.json:
        with open(args.json, "w") as f:
            json.dump([{"width": w, "height": h, "runs": runs} for w, h, runs in results], f, indent=1)
    rows = [
        (f"longest frame while opening {tiles} tiles", "longest_open_frame_ms", "ms"),
        ("frames over 50 ms while opening", "open_frames_over_50ms", ""),
        (f"idle {args.idle:g} s with the puzzle open: CPU", "idle_cpu_percent", "% of a core"),
        (f"frames stepped in the idle {args.idle:g} s", "idle_steps", ""),
        (f"frames drawn in the idle {args.idle:g} s", "idle_draws", ""),
        ("area drawn in the settled puzzle frame", "covered_windows", "windows"),
        ("  of it blended", "blended_windows", "windows"),
        (f"drag at {tiles} tiles: CPU per drawn frame", "drag_cpu_per_frame_ms", "ms"),
        ("drag: CPU per pointer move", "drag_cpu_per_move_ms", "ms"),
        ("drag: frames drawn a second", "drag_fps", ""),
        ("drag: longest frame", "drag_longest_frame_ms", "ms"),
        ("gallery wheel scroll: CPU per drawn frame", "scroll_cpu_per_frame_ms", "ms"),
        ("gallery wheel scroll: frames drawn", "scroll_frames_drawn", ""),
        ("gallery wheel scroll: area drawn a frame", "scroll_drawn_windows", "windows"),
        ("gallery wheel scroll: longest frame", "scroll_longest_frame_ms", "ms"),
        ("peak resident memory", "peak_rss_mb", "MB"),
        ("steady resident memory", "steady_rss_mb", "MB"),
    ]
    if peer:
        rows += [
            (f"palapeli: drag at {tiles} pieces: CPU per move", "peer_drag_cpu_per_move_ms", "ms"),
            ("palapeli: peak resident memory", "peer_peak_rss_mb", "MB"),
            ("palapeli: steady resident memory", "peer_steady_rss_mb", "MB"),
        ]
    for width, height, runs in results:
        print(f"windowed {width} x {height}, Xvfb, software OpenGL, median of {len(runs)} run(s)")
        print(f"{'figure':<48} {'value':>10}  unit   (runs)")
        for label, key, unit in rows:
            values = [r[key] for r in runs if key in r]
            if not values:
                continue
            each = " ".join(f"{v:.2f}" if isinstance(v, float) else str(v) for v in values)
            known = [v for v in values if v == v]  # a round without the figure (nan) is left out
            middle = statistics.median(known) if known else float("nan")
            print(f"{label:<48} {middle:>10.2f}  {unit:<6} ({each})")


if __name__ == "__main__":
    main()
