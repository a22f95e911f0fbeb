#!/usr/bin/env python3
"""Brings the conformance table in line with an mfcompare run.

    mfcompare CORPUS OUTDIR > run.txt
    tools/metafile-compare/update-rows.py run.txt tests/metafile/ConformanceTest.cpp

A far row (far() or referenceWrong()) whose file now compares close becomes
close(); the floors of the rows still far are set from the run with a margin for the last bits that
differ between machines (half a grey level and two hundredths of overlap).
Rows that are close, drawn or refused are left as they are: when one of those
changes, the test says so and a person decides what the row should say.
"""
import math
import re
import sys

GREY_MARGIN = 0.5
INK_MARGIN = 0.02


def measurements(run_path):
    found = {}
    for line in open(run_path, encoding="utf-8"):
        fields = line.split()
        if len(fields) >= 7 and fields[-1] in ("close", "far"):
            found[fields[0]] = (fields[-1], float(fields[-5]), float(fields[-4]))
    return found


def main():
    run_path, table_path = sys.argv[1], sys.argv[2]
    found = measurements(run_path)
    row = re.compile(r'(\{"(?P<path>[^"]+)", )(?P<kind>far|referenceWrong)\((?P<grey>[\d.]+), (?P<ink>[\d.]+), (?P<why>"(?:[^"\\]|\\.)*")\)\}')
    closed = refloored = 0

    def update(m):
        nonlocal closed, refloored
        got = found.get(m.group("path"))
        if got is None:
            return m.group(0)
        verdict, grey, ink = got
        if verdict == "close":
            closed += 1
            return m.group(1) + "close()}"
        refloored += 1
        max_grey = math.ceil((grey + GREY_MARGIN) * 2) / 2
        min_ink = max(0.0, math.floor((ink - INK_MARGIN) * 100) / 100)
        return f'{m.group(1)}{m.group("kind")}({max_grey:.1f}, {min_ink:.2f}, {m.group("why")})}}'

    text = open(table_path, encoding="utf-8").read()
    text = row.sub(update, text)
    open(table_path, "w", encoding="utf-8").write(text)
    print(f"{closed} rows now close, {refloored} far rows' floors set from the run")


if __name__ == "__main__":
    main()
