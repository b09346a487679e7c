#!/usr/bin/env python3
"""The game in a real 1280 x 720 window under Xvfb with software OpenGL, as a player runs it.

Measures, per run, on a fresh process: the longest frame while a 280-tile puzzle opens (from the
game's --frame-log), the CPU used over 10 s of idling with the puzzle open, and the peak and
steady resident memory. Prints one table (the median of the runs).

usage: bench/windowed.py [--bin build/bin/pieceful] [--runs N] [--idle SECONDS] [--difficulty N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHOTO = os.path.join(ROOT, "build", "resources", "catalogue", "Patterns_20", "bokeh_lights.jpg")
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


def one_run(args, display):
    data = tempfile.mkdtemp(prefix="pieceful_windowed_")
    try:
        # The tutorial overlay is closed once beforehand, as for a returning player.
        script = os.path.join(data, "prepare.txt")
        with open(script, "w") as f:
            f.write(f"open-image {PHOTO} 0\nclick tutorial-close\nquit\n")
        subprocess.run([args.bin, "--headless", "--data-dir", data, "--script", script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log = os.path.join(data, "frames.txt")
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(
            [args.bin, "--data-dir", data, "--image", PHOTO, "--difficulty", str(args.difficulty),
             "--frame-log", log], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
            rss, hwm = memory_mb(game.pid)
        finally:
            game.terminate()
            try:
                game.wait(5)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        return {
            "longest_open_frame_ms": max(opening) if opening else float("nan"),
            "open_frames_over_50ms": sum(1 for t in opening if t > 50),
            "idle_cpu_percent": 100 * (cpu1 - cpu0) / (t1 - t0),
            "idle_steps": len(idle),
            "idle_draws": sum(1 for f in idle if f[1]),
            "blended_windows": drawn[-1][0] if drawn else float("nan"),
            "covered_windows": sum(drawn[-1]) if drawn else float("nan"),
            "peak_rss_mb": hwm,
            "steady_rss_mb": rss,
        }
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin", "pieceful"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--settle", type=float, default=6, help="seconds given to the opening")
    parser.add_argument("--difficulty", type=int, default=4)
    args = parser.parse_args()
    if not os.path.exists(args.bin) or not os.path.exists(PHOTO):
        sys.exit("windowed: build first (./scripts/build)")
    xvfb, display = start_xvfb()
    try:
        runs = [one_run(args, display) for _ in range(args.runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()
    tiles = [12, 35, 70, 140, 280][args.difficulty]
    rows = [
        (f"longest frame while opening {tiles} tiles", "longest_open_frame_ms", "ms"),
        ("frames over 50 ms while opening", "open_frames_over_50ms", ""),
        (f"idle {args.idle:g} s with the puzzle open: CPU", "idle_cpu_percent", "% of a core"),
        (f"frames stepped in the idle {args.idle:g} s", "idle_steps", ""),
        (f"frames drawn in the idle {args.idle:g} s", "idle_draws", ""),
        ("area drawn in the settled puzzle frame", "covered_windows", "windows"),
        ("  of it blended", "blended_windows", "windows"),
        ("peak resident memory", "peak_rss_mb", "MB"),
        ("steady resident memory", "steady_rss_mb", "MB"),
    ]
    print(f"windowed 1280 x 720, Xvfb, software OpenGL, median of {len(runs)} run(s)")
    print(f"{'figure':<48} {'value':>10}  unit   (runs)")
    for label, key, unit in rows:
        values = [r[key] for r in runs]
        each = " ".join(f"{v:.2f}" if isinstance(v, float) else str(v) for v in values)
        print(f"{label:<48} {statistics.median(values):>10.2f}  {unit:<6} ({each})")


if __name__ == "__main__":
    main()
