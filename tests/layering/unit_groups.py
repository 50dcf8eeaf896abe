#!/usr/bin/python3
"""Fails when units of src/ include each other's headers.

A unit is a header and its source of the same name (job/font_job.h and
job/font_job.cpp); it uses another unit when either of its files includes the
other's header. Units that use each other, directly or round a longer ring,
form a group: one of them cannot be understood, built or tested without the
others, which is a piece missing between them (a header of the types or
names they share). Every group found is listed, and any fails the check.

    unit_groups.py SRC_FOLDER
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)\.h"', re.MULTILINE)


def units_of(src):
    units = {}
    for folder, _, files in os.walk(src):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            unit = os.path.relpath(os.path.join(folder, stem), src).replace(os.sep, "/")
            units.setdefault(unit, []).append(os.path.join(folder, name))
    return units


def uses_of(units):
    headers = {unit for unit, files in units.items() if any(f.endswith(".h") for f in files)}
    uses = {}
    for unit, files in units.items():
        used = set()
        for path in files:
            with open(path, encoding="utf-8") as f:
                for included in INCLUDE.findall(f.read()):
                    if included != unit and included in headers:
                        used.add(included)
        uses[unit] = used
    return uses


def groups_of(uses):
    """The strongly connected parts of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for root in sorted(uses):
        if root in index:
            continue
        work = [(root, iter(sorted(uses[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            unit, following = work[-1]
            advanced = False
            for other in following:
                if other not in index:
                    index[other] = low[other] = counter
                    counter += 1
                    stack.append(other)
                    on_stack.add(other)
                    work.append((other, iter(sorted(uses[other]))))
                    advanced = True
                    break
                if other in on_stack:
                    low[unit] = min(low[unit], index[other])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[unit])
            if low[unit] == index[unit]:
                group = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.add(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    groups.append(group)
    return groups


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    uses = uses_of(units_of(sys.argv[1]))
    failed = False
    for group in sorted(groups_of(uses), key=sorted):
        print("units that include each other: " + ", ".join(sorted(group)))
        for unit in sorted(group):
            print("    %s uses %s" % (unit, ", ".join(sorted(uses[unit] & group))))
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
