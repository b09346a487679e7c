#!/usr/bin/env python3
"""The longest frames while each screen opens, in a real window under Xvfb with software OpenGL.

A windowed script run plays, as a player: the start (splash to Home), the consent accepted, the
gallery scrolled, a photo tapped (the difficulty dialog, with its full-size picture loading), a
280-tile puzzle started, the tutorial closed; then, on a second fresh run, a 12-tile puzzle
solved to its end card. The game's --frame-log gives each frame's work; the script's answers mark
where one step ends and the next begins. Prints, per window size, the median over the runs of the
longest frame and of the frames over 16.7 ms in each step.

usage: bench/openings.py [--bin build/bin/pieceful] [--runs N] [--sizes 1280x720,1920x1080]
                         [--list] [--no-end-card] [-- game options]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from windowed import start_xvfb  # the same display as the windowed benchmark's

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUDGET_MS = 16.7

# (step name, script lines); each step ends with "dump scene", whose answer marks its end.
BIG = [
    ("Home from the start", ["start"]),
    ("consent accepted", ["click consent-accept"]),
    ("gallery scrolled", ["scroll-gallery 300", "scroll-gallery -300"]),
    ("difficulty dialog", ["tap-photo Patterns bokeh_lights_s.jpg", "wait 1.5"]),
    ("280-tile puzzle", ["select-difficulty 4", "click start", "click tutorial-close", "wait 2"]),
]
SMALL = [
    ("Home again", ["start", "click consent-accept"]),
    ("12-tile puzzle", ["tap-photo Patterns bokeh_sunset_s.jpg", "select-difficulty 0", "click start",
                        "click tutorial-close", "wait 2"]),
    ("solved to the end card", ["solve", "wait 3"]),
]


def frames(path):
    """Milliseconds of work per frame of the game's frame log."""
    out = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3:
                    out.append(float(parts[1]))
    except FileNotFoundError:
        pass
    return out


def play(args, display, width, height, steps):
    """Per step: the frame times it took."""
    data = tempfile.mkdtemp(prefix="pieceful_openings_")
    try:
        log = os.path.join(data, "frames.txt")
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen(
            [args.bin, "--data-dir", data, "--frame-log", log, "--size", f"{width}x{height}", "--script", "-"]
            + args.extra, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True, bufsize=1)
        out = []
        marks = [0]
        try:
            for name, lines in steps:
                for line in lines + ["dump scene"]:
                    game.stdin.write(line + "\n")
                game.stdin.flush()
                while True:
                    answer = game.stdout.readline()
                    if not answer:
                        sys.exit(f"openings: the game ended during '{name}': {game.stderr.read()}")
                    if answer.startswith("scene "):
                        break
                logged = frames(log)
                out.append((name, logged[marks[-1]:]))
                marks.append(len(logged))
            game.stdin.write("quit\n")
            game.stdin.close()
            game.wait(30)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        return out
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin", "pieceful"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="1280x720,1920x1080")
    parser.add_argument("--list", action="store_true", help="also list every frame over 16.7 ms")
    parser.add_argument("--no-end-card", action="store_true", help="skip the second run (12 tiles solved)")
    parser.add_argument("extra", nargs="*", help="more options for the game (after --)")
    args = parser.parse_args()
    if not os.path.exists(args.bin):
        sys.exit("openings: build first (./scripts/build)")
    sizes = [tuple(int(v) for v in size.split("x")) for size in args.sizes.split(",")]
    xvfb, display = start_xvfb()
    try:
        for width, height in sizes:
            runs = []
            for _ in range(args.runs):
                small = [] if args.no_end_card else play(args, display, width, height, SMALL)
                runs.append(play(args, display, width, height, BIG) + small)
            print(f"openings {width} x {height}, Xvfb, software OpenGL, median of {len(runs)} run(s)")
            print(f"{'step':<28} {'longest ms':>10} {'over 16.7':>9}   (longest per run)")
            for i, (name, _) in enumerate(runs[0]):
                longest = [max(r[i][1], default=0.0) for r in runs]
                over = [sum(1 for t in r[i][1] if t > BUDGET_MS) for r in runs]
                each = " ".join(f"{v:.1f}" for v in longest)
                print(f"{name:<28} {statistics.median(longest):>10.1f} {statistics.median(over):>9.0f}   ({each})")
                if args.list:
                    for r in runs:
                        slow = [f"{k}:{t:.1f}" for k, t in enumerate(r[i][1]) if t > BUDGET_MS]
                        if slow:
                            print(f"    {' '.join(slow)}")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
