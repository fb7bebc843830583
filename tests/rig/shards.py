#!/usr/bin/env python3
"""Splits a test build's ctest entries into the shards that scripts/test.sh runs.

Usage: shards.py <test build dir> [ctest arguments...]
Prints one line per shard, "<shard> <regex>" (an empty regex: no entries),
for the shards "1", "2" and "solo".

Shards 1 and 2 run side by side, each with its own Wine prefix, wineserver,
X display and simulated driver; they are balanced by the entries' running
times. The entries named in solo.txt need the whole machine and run alone
afterwards. Fixture set-ups (the prefix's preparation) are left out: ctest adds
them to every shard that needs them. An entry that no list names still runs:
it counts as 30 s. Times come from times.txt, or from the shard logs of the
last run in the build tree where they name the entry.
"""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SECONDS = 30.0


def read_names_and_times(path):
    """Lines "name [seconds]"; '#' starts a comment."""
    entries = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if fields:
                entries[fields[0]] = float(fields[1]) if len(fields) > 1 else 0.0
    return entries


def recorded_times(build):
    """The times of the last sharded run in this build tree, from its shard logs
    (ctest's own record is unreliable with two ctest runs in one tree)."""
    times = {}
    line = re.compile(r"Test +#\d+: (\S+) .*?(Passed|Failed|\*\*\*\S+).*?([\d.]+) sec$")
    for shard in ("1", "2", "solo"):
        try:
            with open(os.path.join(build, f"shard-{shard}.log"), encoding="utf-8", errors="replace") as f:
                for text in f:
                    found = line.search(text.rstrip())
                    if found:
                        times[found.group(1)] = float(found.group(3))
        except OSError:
            pass
    return times


def selected_entries(build, ctest_args):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", *ctest_args],
                             check=True, capture_output=True, text=True).stdout
    names = []
    for test in json.loads(listing).get("tests", []):
        props = {p["name"] for p in test.get("properties", [])}
        if "FIXTURES_SETUP" not in props:
            names.append(test["name"])
    return names


def split(names, solo, times):
    """Longest first, each to the shard with less time so far."""
    shards = {"1": [], "2": [], "solo": []}
    load = {"1": 0.0, "2": 0.0}
    for name in sorted(names, key=lambda n: (-times.get(n, DEFAULT_SECONDS), n)):
        if name in solo:
            shards["solo"].append(name)
            continue
        shard = min(load, key=lambda s: (load[s], s))
        shards[shard].append(name)
        load[shard] += times.get(name, DEFAULT_SECONDS)
    return shards


def main():
    build, ctest_args = sys.argv[1], sys.argv[2:]
    solo = read_names_and_times(os.path.join(HERE, "solo.txt"))
    times = read_names_and_times(os.path.join(HERE, "times.txt"))
    times.update(recorded_times(build))
    shards = split(selected_entries(build, ctest_args), solo, times)
    for shard, names in shards.items():
        regex = "^(" + "|".join(re.escape(n) for n in names) + ")$" if names else ""
        print(shard, regex)


if __name__ == "__main__":
    main()
