#!/usr/bin/env python3
"""Real faults during saves, on the real binary.   save_faults.py ESCAPE_ROOM
- A copy saving over and over is killed (SIGKILL) at a hundred random instants: every file it
  leaves is the save before or a later one, whole, and the next start reads it without a word.
- Two copies saving at once: the first keeps the save and loses none of its saves; the other is
  told another copy holds it, and its saves are reported as failed, never as done.
- A save that cannot be written traces `save failed` and shows the failure notice, without the
  saved sound; a FIFO at the preference path neither hangs the start nor is replaced."""
import fcntl
import os
import random
import re
import signal
import stat
import subprocess
import sys
import tempfile
import time

exe = sys.argv[1]
failures = []
SAVES = 4000


def saving_script(flags, saves=SAVES):
    """Sets one flag of `flags` after another, saving after each, round and round."""
    lines = ["scene title", "scene parts/room1_menus"]
    for i in range(saves):
        flag = flags[i % len(flags)]
        lines.append(f"flag {flag} {'on' if (i // len(flags)) % 2 == 0 else 'off'}")
        lines.append("call MovesWindow.Save")
    return "\n".join(lines) + "\n"


def whole_save(text):
    """The flags of a whole save the game wrote, or None."""
    if not text.startswith("escape-prefs 1\n") or not text.endswith("\n"):
        return None
    values = {}
    for line in text.splitlines()[1:]:
        m = re.fullmatch(r"(flag\d{3}) (0|1)", line)
        if not m:
            return None
        values[m.group(1)] = m.group(2)
    return values if len(values) == 256 else None


def start(prefs, script="-"):
    return subprocess.Popen([exe, "--headless", "--prefs", prefs, "--script", script], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def locked(path):
    """Whether some copy holds the lock on path."""
    try:
        fd = os.open(path, os.O_RDWR)
    except FileNotFoundError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


with tempfile.TemporaryDirectory() as tmp:
    # -- a hundred kills
    prefs = os.path.join(tmp, "prefs.txt")
    script_path = os.path.join(tmp, "saving.script")
    with open(script_path, "w") as f:
        f.write(saving_script(list(range(256))))
    previous = None
    kills = changed = 0
    random.seed(os.environ.get("ESCAPE_FAULT_SEED", "9"))
    for round_ in range(100):
        p = start(prefs, script_path)
        time.sleep(random.uniform(0.0, 0.4))
        p.send_signal(signal.SIGKILL)
        out = p.stdout.read().decode()
        p.wait()
        kills += p.returncode == -signal.SIGKILL
        if "unreadable" in out or "cannot be read" in out:
            failures.append(f"kill {round_}: the start complained: {out[:300]}")
        if not os.path.exists(prefs):
            if previous is not None:
                failures.append(f"kill {round_}: the save is gone")
            continue
        text = open(prefs).read()
        changed += text != previous
        if text != previous and whole_save(text) is None:
            failures.append(f"kill {round_}: left neither the previous save nor a whole new one: {text[:200]!r}")
        previous = text
        aside = sorted(n for n in os.listdir(tmp) if n.startswith("prefs.txt.unreadable"))
        if aside:
            failures.append(f"kill {round_}: the next start found the save unreadable: {aside}")
            break
    print(f"{kills} kills; {changed} left a newer save than the kill before, the rest the same one")
    if kills < 90:
        failures.append(f"only {kills} of 100 runs were killed mid-run; the script ends too soon")
    # The next start clears the temporary files a killed copy left.
    p = start(prefs)
    p.communicate(b"scene title\nscene parts/room1_menus\ncall MovesWindow.Save\n", timeout=60)
    temps = [n for n in os.listdir(tmp) if n.startswith("prefs.txt.tmp")]
    if temps:
        failures.append(f"temporary files left after a clean save: {temps}")

    # -- two copies at once. The first holds the save while it runs (its script waits on its
    # input); every save of the second, started meanwhile, fails and says why. Then the first
    # saves on and loses none.
    prefs = os.path.join(tmp, "two.txt")
    even, odd = list(range(0, 256, 2)), list(range(1, 256, 2))
    first = start(prefs)
    first.stdin.write(saving_script(even, 100).encode())
    first.stdin.flush()
    deadline = time.time() + 30
    while not locked(prefs + ".lock") and time.time() < deadline:
        time.sleep(0.02)
    second = subprocess.run([exe, "--headless", "--prefs", prefs, "--script", "-"],
                            input=saving_script(odd, 100).encode(), capture_output=True, timeout=120)
    second_out = second.stdout.decode().splitlines()
    more = saving_script(even, 200).split("\n")[2 + 200:]  # the next 100 saves after the first 100
    first_out = first.communicate("\n".join(more).encode(), timeout=120)[0].decode().splitlines()
    if first_out.count("save") != 200 or "save failed" in first_out:
        failures.append(f"the holder saved {first_out.count('save')} of 200 times")
    told = [l for l in second_out if l.startswith("log another copy of the game holds the save")]
    if second_out.count("save failed") != 100 or "save" in second_out or len(told) != 100:
        failures.append(f"the second copy: {second_out.count('save')} done, {second_out.count('save failed')} failed, "
                        f"told {len(told)} times")
    if "sound 0" in second_out or "show seikou" in second_out:
        failures.append("the second copy showed a failed save as saved")
    expected = {f"flag{n:03d}": "0" for n in range(256)}
    for i in range(200):  # the holder's flags after its last save
        expected[f"flag{even[i % len(even)]:03d}"] = "1" if (i // len(even)) % 2 == 0 else "0"
    if whole_save(open(prefs).read()) != expected:
        failures.append("the file is not the holder's last save")

    # Both started together, both saving as fast as they can: whatever each was told, the file is
    # whole, and the last save reported done by one of them.
    prefs = os.path.join(tmp, "race.txt")
    paths = []
    for name, flags in (("even", even), ("odd", odd)):
        paths.append(os.path.join(tmp, name + ".script"))
        with open(paths[-1], "w") as f:
            f.write(saving_script(flags, 300))
    racers = [start(prefs, path) for path in paths]
    outs = [r.communicate(timeout=120)[0].decode().splitlines() for r in racers]
    final = whole_save(open(prefs).read())
    if final is None or not any(o.count("save") for o in outs):
        failures.append(f"racing copies: saves {[o.count('save') for o in outs]}, file whole: {final is not None}")

    # -- a save that cannot be written, and a FIFO where the file should be
    cases = [
        (os.path.join(tmp, "missing", "prefs.txt"), None),
        (os.path.join(tmp, "fifo"), "fifo"),
    ]
    for path, kind in cases:
        if kind == "fifo":
            os.mkfifo(path)
        try:
            out = subprocess.run([exe, "--headless", "--prefs", path, "--script", "-"],
                                 input=b"scene title\nscene parts/room1_menus\ncall MovesWindow.Save\n",
                                 capture_output=True, timeout=20).stdout.decode().splitlines()
        except subprocess.TimeoutExpired:
            failures.append(f"{path}: the start hangs")
            continue
        tail = out[out.index("save failed"):] if "save failed" in out else out[-5:]
        if tail[:2] != ["save failed", "log could not write the preference file"] or "show SaveFailed" not in tail:
            failures.append(f"{path}: {tail}")
        if "sound 0" in tail or "show seikou" in tail:
            failures.append(f"{path}: a failed save shown as saved: {tail}")
        if kind == "fifo":
            if not stat.S_ISFIFO(os.lstat(path).st_mode):
                failures.append("the FIFO was replaced")
            if not any("not a regular file" in l for l in out):
                failures.append(f"the FIFO was not named: {out[:3]}")

for f in failures:
    print(f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
