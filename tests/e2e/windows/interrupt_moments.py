#!/usr/bin/env python3
"""Ctrl-C at chosen moments of a slow export by the Windows executable under Wine, from
the host: Wine turns a SIGINT sent to the program into the console's Ctrl-C event, which
reaches the program's console handler as a key press would.

    interrupt_moments.py TOOL ARCHIVE WORK RUNS SEED

Exports ARCHIVE whole once, then RUNS times with every close made to wait (the test
build's SKYREND_CLOSE_DELAY_MS) and Ctrl-C once the run has begun a number of files drawn
from SEED; each interrupted run must leave no temporary and only files equal to the whole
export's. Prints "ok interrupted RUNS runs", or each run's moment and what went wrong.
"""
import os
import random
import signal
import subprocess
import sys
import time

LATEST_MOMENT = 150     # files begun before the Ctrl-C; the archive holds far more
SECONDS_PER_RUN = 300   # a hang, not a slow machine


def under_wine(tool):
    return tool.lower().endswith(".exe")


def command(tool, arguments):
    return (["wine", tool] if under_wine(tool) else [tool]) + arguments


def tool_path(tool, path):
    """`path` as the tool names it: a Windows program under Wine takes Wine's form."""
    if not under_wine(tool):
        return path
    return subprocess.run(["winepath", "-w", path], check=True, capture_output=True, text=True).stdout.strip()


def export(tool, archive, out, environment, stop_after=None):
    """Runs an export into `out`; with `stop_after`, sends Ctrl-C once that many files are
    there (complete or not). Returns the exit status and what it printed."""
    os.makedirs(out)
    with open(out + ".log", "wb") as log:
        arguments = ["-f", tool_path(tool, archive), "-l", "-o", tool_path(tool, out)]
        process = subprocess.Popen(command(tool, arguments), stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, env=environment)
        deadline = time.monotonic() + SECONDS_PER_RUN
        if stop_after is not None:
            while process.poll() is None and len(os.listdir(out)) < stop_after and time.monotonic() < deadline:
                time.sleep(0.001)
            if process.poll() is None:
                process.send_signal(signal.SIGINT)
        try:
            status = process.wait(max(deadline - time.monotonic(), 1))
        except subprocess.TimeoutExpired:
            process.kill()
            status = process.wait()
    with open(out + ".log", "rb") as log:
        return status, log.read().decode("utf-8", "replace")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(tool, archive, work, runs, seed):
    environment = dict(os.environ, NO_COLOR="1")
    status, printed = export(tool, archive, os.path.join(work, "whole"), environment)
    if status != 0:
        print("the whole export ended with status %d:\n%s" % (status, printed))
        return 1
    whole = os.path.join(work, "whole")
    environment["SKYREND_CLOSE_DELAY_MS"] = "100"
    moments = random.Random(seed)
    failures = []
    for run in range(runs):
        moment = moments.randint(1, LATEST_MOMENT)
        out = os.path.join(work, "out%d" % run)
        status, printed = export(tool, archive, out, environment, stop_after=moment)
        names = sorted(os.listdir(out))
        problems = []
        # The summary is the mark of a run that was not stopped (under Wine a program ended
        # by Ctrl-C leaves status 0).
        if "DDS Exported" in printed:
            problems.append("the run finished before Ctrl-C (status %d):\n%s" % (status, printed))
        left = [name for name in names if name.endswith(".partial")]
        if left:
            problems.append("temporaries left: %s" % left)
        differing = [name for name in names if name not in left and read(os.path.join(out, name)) !=
                     read(os.path.join(whole, name))]
        if differing:
            problems.append("files unlike the whole export's: %s" % differing)
        if problems:
            failures.append("seed %d run %d, Ctrl-C after %d files begun (%d there after it): %s"
                            % (seed, run, moment, len(names), "; ".join(problems)))
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("ok interrupted %d runs" % runs)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])))
