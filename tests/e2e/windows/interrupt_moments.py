#!/usr/bin/env python3
"""Ctrl-C at chosen moments of an export by the Windows executable under Wine, from the
host: Wine turns a SIGINT sent to the program into the console's Ctrl-C event, which
reaches the program's console handler as a key press would.

    interrupt_moments.py TOOL ARCHIVE WORK RUNS SEED

Every close is made to wait a minute (the test build's SKYREND_CLOSE_DELAY_MS), so no
run can end before its Ctrl-C and none depends on how fast the machine is: the files the
run has begun are all temporaries, open and in the close pool's hands, up to its bound of
64. Each run gets Ctrl-C once it has begun a number of them drawn from SEED, and must leave
no file at all. Prints "ok interrupted RUNS runs", or each run's moment and what went wrong.
"""
import os
import random
import signal
import subprocess
import sys
import time

FILES_IN_HAND = 64      # the close pool's bound: the writer waits there for a close
CLOSE_DELAY_MS = 60000  # the longest the hook takes; far longer than a run to its Ctrl-C
SECONDS_PER_RUN = 300   # a Ctrl-C that never arrived


def under_wine(tool):
    return tool.lower().endswith(".exe")


def command(tool, arguments):
    return (["wine", tool] if under_wine(tool) else [tool]) + arguments


def tool_path(tool, path):
    """`path` as the tool names it: a Windows program under Wine takes Wine's form."""
    if not under_wine(tool):
        return path
    return subprocess.run(["winepath", "-w", path], check=True, capture_output=True, text=True).stdout.strip()


def export(tool, archive, out, environment, stop_after):
    """Runs an export into `out` and sends Ctrl-C once `stop_after` files are there.
    Returns the exit status and what it printed."""
    os.makedirs(out)
    with open(out + ".log", "wb") as log:
        arguments = ["-f", tool_path(tool, archive), "-l", "-o", tool_path(tool, out)]
        process = subprocess.Popen(command(tool, arguments), stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, env=environment)
        deadline = time.monotonic() + SECONDS_PER_RUN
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


def main(tool, archive, work, runs, seed):
    environment = dict(os.environ, NO_COLOR="1", SKYREND_CLOSE_DELAY_MS=str(CLOSE_DELAY_MS))
    moments = random.Random(seed)
    failures = []
    for run in range(runs):
        moment = moments.randint(1, FILES_IN_HAND)
        out = os.path.join(work, "out%d" % run)
        status, printed = export(tool, archive, out, environment, stop_after=moment)
        problems = []
        # The summary is the mark of a run that was not stopped (under Wine a program ended
        # by Ctrl-C leaves status 0).
        if "DDS Exported" in printed:
            problems.append("the run was not stopped (status %d):\n%s" % (status, printed))
        left = sorted(os.listdir(out))
        if left:
            problems.append("files left: %s" % left)
        if problems:
            failures.append("seed %d run %d, Ctrl-C after %d files begun: %s" % (seed, run, moment, "; ".join(problems)))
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
