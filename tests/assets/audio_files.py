#!/usr/bin/env python3
"""Checks the built sound files as a player's device would meet them, measured with FFmpeg.

    audio_files.py GENERATED_AUDIO_DIR CONTENT_DIR

Every effect and every piece of music decodes, lasts as long as its kind should, sits at its kind's
loudness (EBU R128 integrated, FFmpeg's ebur128 filter), clips nowhere, and every music loop joins
its end to its start without a jump. Prints one line per failure and exits 1 if there is any.
"""

import array
import re
import subprocess
import sys
from pathlib import Path

EFFECTS = [f"se{n:02d}" for n in range(37)] + ["tap_nothing", "use_nothing", "step"]
EFFECT_SECONDS = (0.44, 2.5)
MUSIC_SECONDS = (90.0, 180.0)
LOUDNESS = {"effect": -18.0, "music": -20.0}  # LUFS
LOUDNESS_TOLERANCE = 1.0  # LU, after Vorbis encoding
PEAK_LIMIT = 32440  # about -0.1 dBFS: nothing reaches full scale
SEAM_WINDOW = 441  # 10 ms either side of the loop point
SEAM_FLOOR = 400  # a jump this small is inaudible whatever the music does around it
TOTAL_BYTES = 4 * 1024 * 1024  # the browser build carries all of it


def decode(path):
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", str(path), "-f", "s16le", "-ac", "2", "-ar", "44100", "-"],
        check=True, capture_output=True).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    return samples


def loudness(path):
    out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", str(path), "-af", "ebur128", "-f", "null", "-"],
                         capture_output=True, text=True).stderr
    found = re.findall(r"I:\s+(-?[\d.]+) LUFS", out)
    return float(found[-1]) if found else None


def main(argv):
    audio, content = Path(argv[1]), Path(argv[2])
    failures = []
    music = sorted("bgm_" + p.stem for p in (content / "music").glob("*.score"))
    # Every clip a scene names must have been built.
    named = set()
    for scene in content.rglob("*.toml"):
        named.update(re.findall(r'clip = "([^"]+)"', scene.read_text(encoding="utf-8")))
    for clip in sorted(named - set(EFFECTS) - set(music)):
        failures.append(f"{clip}: a scene plays it, but no score or effect makes it")
    if len(music) < 4:
        failures.append(f"only {len(music)} pieces of music")

    total = 0
    seen = {}
    for name in EFFECTS + music:
        kind = "music" if name.startswith("bgm_") else "effect"
        path = audio / f"{name}.ogg"
        if not path.exists():
            failures.append(f"{path}: missing")
            continue
        total += path.stat().st_size
        try:
            samples = decode(path)
        except subprocess.CalledProcessError as e:
            failures.append(f"{path}: does not decode: {e.stderr.decode(errors='replace').strip()}")
            continue
        frames = len(samples) // 2
        seconds = frames / 44100
        low, high = MUSIC_SECONDS if kind == "music" else EFFECT_SECONDS
        if not low <= seconds <= high:
            failures.append(f"{path}: {seconds:.2f} s, a {kind} lasts {low} to {high} s")
        peak = max(max(samples), -min(samples)) if samples else 0
        if peak > PEAK_LIMIT:
            failures.append(f"{path}: a sample reaches {peak}, clipped or nearly")
        measured = loudness(path)
        target = LOUDNESS[kind]
        if measured is None or abs(measured - target) > LOUDNESS_TOLERANCE:
            failures.append(f"{path}: {measured} LUFS, {kind}s are {target} +- {LOUDNESS_TOLERANCE}")
        key = bytes(samples[: 44100 * 2])
        if key in seen:
            failures.append(f"{path}: sounds the same as {seen[key]}")
        seen[key] = name
        if kind == "music" and frames > 2 * SEAM_WINDOW:
            for channel in (0, 1):
                side = samples[channel::2]
                around = list(side[-SEAM_WINDOW:]) + list(side[:SEAM_WINDOW])
                steps = [abs(b - a) for a, b in zip(around, around[1:])]
                seam = steps[SEAM_WINDOW - 1]
                steps[SEAM_WINDOW - 1] = 0
                allowed = max(2 * max(steps), SEAM_FLOOR)
                if seam > allowed:
                    failures.append(f"{path}: the loop jumps {seam} at its seam (channel {channel}), allowed {allowed}")
                for part, label in ((side[:4410], "start"), (side[-4410:], "end")):
                    rms = (sum(s * s for s in part) / len(part)) ** 0.5
                    if rms < 100:
                        failures.append(f"{path}: the loop's {label} is near silence, heard as a gap")
    if total > TOTAL_BYTES:
        failures.append(f"the sounds take {total} bytes, more than {TOTAL_BYTES}")
    for f in failures:
        print(f)
    print(f"{len(EFFECTS) + len(music)} sound files checked, {total} bytes, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
