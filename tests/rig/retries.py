#!/usr/bin/env python3
"""Names the entries of a ctest log that passed only at a later attempt.

Usage: retries.py <shard log> [lines per failure]

scripts/test.sh runs ctest with --repeat until-pass:2, so an entry that fails
once and then passes counts as passed. ctest prints every attempt as its own
result line ("Test #N: name ....***Failed  1.2 sec", then its output, then
the next attempt's "Start N: name"); this reads them back. For each such entry
it prints one line, and below it, indented, what its first attempt printed:
for a GoogleTest program the cases that failed (from "[ RUN      ]" to
"[  FAILED  ]") and one it ended in, otherwise the last lines. Says so in one
line when there is no such entry (an entry that failed at every attempt is
listed by ctest itself as failed).
"""
import re
import sys

RESULT = re.compile(r"^\s*(?:\d+/\d+ )?Test +#\d+: (\S+) \.*\s*(\*\*\*)?(.*?)\s+([\d.]+) sec\s*$")
START = re.compile(r"^\s*Start +\d+: (\S+)\s*$")
SUMMARY = re.compile(r"^\d+% tests passed|^Total Test time|^The following tests")
RUN = re.compile(r"^\[ RUN      \] (\S+)")
FAILED = re.compile(r"^\[  FAILED  \] (\S+)")


def attempts(lines):
    """Per entry, in the order seen: a list of (passed, status, seconds, output lines)."""
    runs = {}
    current = None  # the output of the attempt being read
    for line in lines:
        line = line.rstrip("\n")
        result = RESULT.match(line)
        if result:
            name, failed, status, seconds = result.groups()
            passed = not failed and status.startswith("Passed")
            current = []
            runs.setdefault(name, []).append((passed, status.strip() or "Failed", seconds, current))
            continue
        if START.match(line) or SUMMARY.match(line):
            current = None
            continue
        if current is not None:
            current.append(line)
    return runs


def excerpt(output, limit):
    """The failed GoogleTest cases of an output, else its last lines."""
    blocks, block, case = [], None, None
    for line in output:
        run = RUN.match(line)
        if run:
            block, case = [line], run.group(1)
            continue
        if block is not None:
            block.append(line)
            failed = FAILED.match(line)
            if failed and failed.group(1).rstrip(",") == case:
                blocks.append(block)
            if failed or line.startswith("[       OK ]"):
                block = None
    if block is not None:  # the case it crashed or hung in
        blocks.append(block)
    lines = [line for b in blocks for line in b] if blocks else [l for l in output if l.strip()]
    if len(lines) > limit:
        if blocks:
            lines = lines[:limit] + ["... (%d more lines in the log)" % (len(lines) - limit)]
        else:
            lines = ["... (%d lines before in the log)" % (len(lines) - limit)] + lines[-limit:]
    return lines


def main():
    path = sys.argv[1]
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            runs = attempts(f)
    except OSError as error:
        print("cannot read %s: %s" % (path, error))
        return 1
    repeated = [name for name, tries in runs.items() if len(tries) > 1 and not tries[0][0] and tries[-1][0]]
    if not repeated:
        print("no entry passed only when repeated")
    for name in repeated:
        tries = runs[name]
        _, status, seconds, output = tries[0]
        print("passed only at attempt %d: %s (first attempt: %s after %s s)" % (len(tries), name, status, seconds))
        for line in excerpt(output, limit):
            print("    " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
