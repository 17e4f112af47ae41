#!/usr/bin/env python3
"""Contact sheets of the room as the player sees it: every stage and every item close-up shown in
the real game window (on a virtual display), photographed, and laid out side by side with its
number, a few sheets of 36.

    tools/contact_sheet.py [--build build] [--out /tmp/escape-sheets] [--only stages|items]

Needs a built game (tools/escape.sh builds it) and Xvfb. Writes stages-1.png ... and items-1.png
into the output folder, and prints their paths.
"""

import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import tomllib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CANVAS = (1080, 1920)
ROOM_WINDOW = (54, 150, 972, 1242)   # where the stage shows on the canvas
ITEM_WINDOW = (0, 150, 1080, 1242)
PER_SHEET = 36
COLUMNS = 6
THUMB = (243, 311)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def shoot_all(game, display, jobs, work):
    """One game run that shows each view in turn and photographs it."""
    lines = ["scene room1", "frames 2", "call MovesWindow.CloseStory", "call MovesWindow.CloseHowtoplay",
             "frames 60"]
    for _, _, commands, png in jobs:
        lines += [commands, "frames 2", f"screenshot {png}"]
    script = work / "sheet.script"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    # --frames 0: the run ends with the script instead of going on as a game.
    r = subprocess.run([str(game), "--prefs", str(work / "prefs.txt"), "--script", str(script), "--frames", "0"],
                       env=env,
                       capture_output=True, text=True, timeout=900)
    if r.returncode:
        print(r.stderr.strip(), file=sys.stderr)
    return [(kind, label, png if png.exists() else None) for kind, label, _, png in jobs]


def sheet(shots, window, out):
    cols = COLUMNS
    rows = (len(shots) + cols - 1) // cols
    w, h = cols * (THUMB[0] + 12) + 12, rows * (THUMB[1] + 44) + 12
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">',
             f'<rect width="{w}" height="{h}" fill="#1b1b1d"/>']
    for i, (label, png) in enumerate(shots):
        r, c = divmod(i, cols)
        x, y = 12 + c * (THUMB[0] + 12), 12 + r * (THUMB[1] + 44)
        if png:
            pw, ph = png_size(png)
            sx, sy = pw / CANVAS[0], ph / CANVAS[1]
            vx, vy, vw, vh = window
            data = base64.b64encode(Path(png).read_bytes()).decode()
            parts.append(f'<svg x="{x}" y="{y}" width="{THUMB[0]}" height="{THUMB[1]}" '
                         f'viewBox="{vx * sx:g} {vy * sy:g} {vw * sx:g} {vh * sy:g}" preserveAspectRatio="none">'
                         f'<image width="{pw}" height="{ph}" href="data:image/png;base64,{data}"/></svg>')
        else:
            parts.append(f'<rect x="{x}" y="{y}" width="{THUMB[0]}" height="{THUMB[1]}" fill="#633"/>')
        parts.append(f'<text x="{x + 2}" y="{y + THUMB[1] + 30}" font-family="sans-serif" font-size="24" '
                     f'fill="#eee">{label}</text>')
    parts.append("</svg>")
    svg = out.with_suffix(".svg")
    svg.write_text("".join(parts), encoding="utf-8")
    subprocess.run(["rsvg-convert", "--unlimited", "-o", str(out), str(svg)], check=True)
    svg.unlink()
    return out


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=str(ROOT / "build"))
    p.add_argument("--out", default="/tmp/escape-sheets")
    p.add_argument("--only", choices=["stages", "items"])
    args = p.parse_args(argv[1:])
    game = Path(args.build) / "escape-room"
    if not game.exists():
        print(f"no game at {game}: build it first (tools/escape.sh test or cmake --build build)", file=sys.stderr)
        return 2
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with open(ROOT / "content" / "room1" / "stages.toml", "rb") as f:
        stages = sorted(int(k) for k in tomllib.load(f)["stage"])
    with open(ROOT / "content" / "room1" / "items.toml", "rb") as f:
        views = [v["name"] for v in tomllib.load(f)["view"]]

    display = f":{os.getpid() % 400 + 100}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x2100x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = Path(tempfile.mkdtemp(prefix="escape-sheet-"))
    try:
        time.sleep(1.0)
        jobs = []
        if args.only in (None, "stages"):
            jobs += [("stages", f"{n:03d}", f"call Moves.STAGE{n:03d}", work / f"stage{n:03d}.png") for n in stages]
        if args.only in (None, "items"):
            jobs += [("items", v, f"call MoveAboutItems.{v}", work / f"{v}.png") for v in views]
        shots = shoot_all(game, display, jobs, work)
        for kind, window in (("stages", ROOM_WINDOW), ("items", ITEM_WINDOW)):
            these = [(label, png) for k, label, png in shots if k == kind]
            for i in range(0, len(these), PER_SHEET):
                print(sheet(these[i:i + PER_SHEET], window, out / f"{kind}-{i // PER_SHEET + 1}.png"))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
