#!/usr/bin/env python3
"""Copies a native build's generated/ folder into the browser's package, smaller.

    pack_assets.py SOURCE TARGET

Every file keeps its name, so the game finds it as on the desktop. A PNG picture over 2 KB is
stored as lossy WebP (alpha kept) when that is smaller, since the download is where size costs
a phone's player; the picture loader (SDL_image) reads a file by its content, not its name.
Anything else (WebP views, Ogg sounds, tables) is copied as it is. A file is redone only when its source is newer, so a second run costs
next to nothing; files that are gone from SOURCE go from TARGET too.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

PICTURE_MIN = 2 * 1024
WEBP = ["cwebp", "-quiet", "-q", "82", "-alpha_q", "90", "-m", "6"]


def smaller_picture(src, tmp):
    subprocess.run(WEBP + [src, "-o", tmp], check=True)
    return os.path.getsize(tmp) < os.path.getsize(src)


def pack(src, dst):
    if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    size = os.path.getsize(src)
    shrink = smaller_picture if src.endswith(".png") and size > PICTURE_MIN else None
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(dst), prefix=".pack-")
    os.close(fd)
    try:
        if shrink is None or not shrink(src, tmp):
            shutil.copyfile(src, tmp)
        os.chmod(tmp, 0o644)
        os.replace(tmp, dst)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = (os.path.abspath(p) for p in sys.argv[1:])
    wanted = set()
    for folder, _, names in os.walk(source):
        for name in names:
            wanted.add(os.path.relpath(os.path.join(folder, name), source))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(pack, os.path.join(source, rel), os.path.join(target, rel)) for rel in sorted(wanted)]
        for job in jobs:
            job.result()  # a failed tool stops the build with its message
    for folder, _, names in os.walk(target):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, target) not in wanted:
                os.remove(path)
    before = sum(os.path.getsize(os.path.join(source, rel)) for rel in wanted)
    after = sum(os.path.getsize(os.path.join(target, rel)) for rel in wanted)
    print(f"{target}: {len(wanted)} files, {after} bytes (from {before})")


if __name__ == "__main__":
    main()
