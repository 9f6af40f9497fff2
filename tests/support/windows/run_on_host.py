#!/usr/bin/env python3
"""Runs a host command for the Windows build's tests under Wine, which starts Linux
programs but hands back neither their output nor their exit status.

    run_on_host.py RESULT_FOLDER SECONDS COMMAND...

Writes RESULT_FOLDER/output and RESULT_FOLDER/errors, then RESULT_FOLDER/status, by a
rename so that it appears whole and last: the exit status, 124 when the command ran
longer than SECONDS (0: no limit) and was killed, minus the signal that ended it.
"""
import os
import pathlib
import subprocess
import sys

TIMED_OUT = 124


def run(command, seconds):
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=seconds or None)
        return done.stdout, done.stderr, done.returncode
    except subprocess.TimeoutExpired as expired:
        return expired.stdout or b"", expired.stderr or b"", TIMED_OUT
    except OSError as error:
        return b"", str(error).encode(), 127


def main(arguments):
    folder = pathlib.Path(arguments[0])
    output, errors, status = run(arguments[2:], int(arguments[1]))
    (folder / "output").write_bytes(output)
    (folder / "errors").write_bytes(errors)
    (folder / "status.partial").write_text(str(status))
    os.replace(folder / "status.partial", folder / "status")


if __name__ == "__main__":
    main(sys.argv[1:])
