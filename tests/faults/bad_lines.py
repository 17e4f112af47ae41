#!/usr/bin/env python3
"""Bad script lines through the real binary: each ends the run with FILE:LINE: message and
exit 2, promptly, and the trace printed before it is kept even when standard output is a file.
With --window, the window's --script, which reads lines with the same code, is tried too.
  bad_lines.py ESCAPE_ROOM [--window]"""
import os
import subprocess
import sys
import tempfile

exe = sys.argv[1]
failures = []

# script, the error it must end with, trace lines that must be in the output file
cases = [
    (b"flag 3 on\n", "stdin:1: flag: no FlagManager is loaded (no scene is loaded)", []),
    (b"scene demo\nconsent 0 on\n", "stdin:2: consent: no GdManager is loaded (scene 'demo')", ["load demo"]),
    (b"\f\n", "stdin:1: control byte 0x0c in the line", []),
    (b"scene demo\n\v\n", "stdin:2: control byte 0x0b in the line", ["load demo"]),
    (b"scene demo\ntap \x00\n", "stdin:2: control byte 0x00 in the line", ["load demo"]),
    (b"a" * 100000 + b"\n", "stdin:1: line longer than 4096 bytes", []),
    (b"wait 1e300\n", "stdin:1: wait 1e300 is more than a day of game time (at most 86400 seconds)", []),
    (b"frames 1000000000\n", "stdin:1: frames 1000000000 is more than a day of game time (at most 5184000)", []),
    (b"wait nan\n", "stdin:1: 'nan' is not a number", []),
    (b"scene ../../etc/x\n", "stdin:1: ../../etc/x:0: '../../etc/x' is not a scene name", []),
]

with tempfile.TemporaryDirectory() as tmp:
    out_path = os.path.join(tmp, "trace.txt")
    for script, error, kept in cases:
        with open(out_path, "wb") as out:
            try:
                run = subprocess.run([exe, "--headless", "--script", "-"], input=script, stdout=out,
                                     stderr=subprocess.PIPE, timeout=20)
            except subprocess.TimeoutExpired:
                failures.append(f"{script[:40]!r}: still running after 20 s")
                continue
        trace = open(out_path, encoding="utf-8", errors="replace").read().splitlines()
        err = run.stderr.decode(errors="replace").strip()
        if run.returncode != 2:
            failures.append(f"{script[:40]!r}: exit {run.returncode}, expected 2 ({err})")
        if not err.startswith(error):
            failures.append(f"{script[:40]!r}: said {err!r}, expected {error!r}")
        for line in kept:
            if line not in trace:
                failures.append(f"{script[:40]!r}: trace lost {line!r}: {trace}")

    # The window runs scripts through the same reader (off screen when there is no display).
    if "--window" in sys.argv[2:]:
        script_path = os.path.join(tmp, "window.script")
        with open(script_path, "wb") as f:
            f.write(b"scene title\n\f\n")
        # As for the window tests: the libraries SDL loads keep memory LeakSanitizer takes for leaks.
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        env.pop("DISPLAY", None)
        try:
            run = subprocess.run([exe, "--script", script_path, "--screenshot", os.path.join(tmp, "w.png")],
                                 capture_output=True, timeout=60, env=env)
            err = run.stderr.decode(errors="replace")
            if run.returncode != 2 or f"{script_path}:2: control byte 0x0c in the line" not in err:
                failures.append(f"window script: exit {run.returncode}: {err}")
        except subprocess.TimeoutExpired:
            failures.append("window script: still running after 60 s")

for f in failures:
    print(f)
print(f"{len(cases)} cases, {len(failures)} failures")
sys.exit(1 if failures else 0)
