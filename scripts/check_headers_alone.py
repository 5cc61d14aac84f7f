#!/usr/bin/env python3
"""Every header of the tree compiles on its own.

A header that uses a type it does not include compiles today only because
each file that includes it happens to include that type first, or because the
precompiled header brings it in: the next file to include it, or a build
without precompiled headers, breaks. This check compiles each header alone,
as the one line of a file of its own, with the flags of a target that owns it
(its include folders and definitions, without the precompiled header), and
fails (exit status 1) listing every header that does not compile, with the
compiler's first error.

The flags come from the build's compile_commands.json; which target owns a
header from the include map the build writes for the layering check
(layering-includes.tsv): the target that lists the header among its sources,
else the target whose folder holds it most closely.

The build runs it after every target (the target headers_alone_check, again
whenever a header changes); through the compiler cache an unchanged header
costs next to nothing. --selftest plants headers and checks the check.

Usage: check_headers_alone.py --build DIR [--jobs N] [--changed-since REV] [--no-cache] [HEADER...]
       check_headers_alone.py --build DIR --selftest
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile


def read_include_map(path):
    root, targets = None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "root":
                root = parts[1]
            elif parts[0] == "target" and len(parts) >= 4:
                folder = parts[2]
                sources = [s if os.path.isabs(s) else os.path.join(folder, s) for s in parts[3].split(";") if s]
                targets.append((parts[1], os.path.normpath(folder), {os.path.normpath(s) for s in sources}))
    return root, targets


def target_of_output(entry):
    """The target a compile_commands entry belongs to, from its object path."""
    args = shlex.split(entry["command"])
    out = args[args.index("-o") + 1] if "-o" in args else ""
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
    return m.group(1) if m else None


def flags_by_target(compile_commands):
    """One compile line per target, stripped of its source, object and precompiled header."""
    flags = {}
    for entry in compile_commands:
        target = target_of_output(entry)
        if not target or target in flags:
            continue
        args = shlex.split(entry["command"])
        kept, skip = [], False
        for i, a in enumerate(args):
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-include", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if a in ("-Winvalid-pch", "-fpch-preprocess", "-MD", "-MMD") or a.endswith((".cpp", ".cxx", ".cc")):
                continue
            kept.append(a)
        flags[target] = (entry["directory"], kept)
    return flags


def includers(targets):
    """For each header name, the targets with a source file that includes it."""
    by_name = {}
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    for name, _, sources in targets:
        for src in sources:
            if not src.endswith((".cpp", ".h")) or not os.path.isfile(src):
                continue
            with open(src, encoding="utf-8", errors="replace") as f:
                for inc in include.findall(f.read()):
                    by_name.setdefault(os.path.basename(inc), []).append((name, src))
    return by_name


def owner_of(header, targets, flags, by_name):
    listed = [t for t in targets if header in t[2] and t[0] in flags]
    if listed:
        # A library before a test that compiles the same header.
        listed.sort(key=lambda t: ("test" in t[0], t[0]))
        return listed[0][0]
    # A header no target lists (a test's helper, say): the flags of a target
    # that includes it, one with a source beside it first.
    users = [(n, src) for n, src in by_name.get(os.path.basename(header), []) if n in flags]
    users.sort(key=lambda u: (os.path.dirname(u[1]) != os.path.dirname(header), u[0]))
    if users:
        return users[0][0]
    best = None
    for name, folder, _ in targets:
        if name not in flags:
            continue
        if header.startswith(folder + os.sep) and (best is None or len(folder) > len(best[1])):
            best = (name, folder)
    return best[0] if best else None


def tree_headers(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "*.h"], capture_output=True, text=True, check=True)
    return [os.path.normpath(os.path.join(root, p)) for p in out.stdout.split()]


def changed_headers(root, rev):
    out = subprocess.run(["git", "-C", root, "diff", "--name-only", "--diff-filter=AMR", rev, "--", "*.h"],
                         capture_output=True, text=True, check=True)
    return [os.path.normpath(os.path.join(root, p)) for p in out.stdout.split()]


def compile_alone(header, directory, flags, scratch, launcher):
    # The header itself is the file compiled (GCC notes "#pragma once in main
    # file"; only errors count), into an object of its own so that a compiler
    # cache keeps the result: a header unchanged since the last check costs
    # nothing the next time.
    obj = os.path.join(scratch, re.sub(r"[^A-Za-z0-9]", "_", header) + ".o")
    cmd = launcher + flags + ["-O0", "-g0", "-x", "c++", "-c", header, "-o", obj]
    r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    if r.returncode == 0:
        return None
    errors = [l for l in r.stderr.splitlines() if ": error:" in l or ": fatal error:" in l]
    return errors[0] if errors else " ".join(r.stderr.strip().splitlines()[-1:])


def selftest(build, launcher):
    """Planted headers, compiled with the core library's flags: one that uses
    a class it does not include must be named, its mended copy must pass, and
    so must one that includes a planted header which includes for it."""
    root, targets = read_include_map(os.path.join(build, "layering-includes.tsv"))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        directory, flags = flags_by_target(json.load(f))["velmar_core"]
    body = "inline int width(const QString &s) { return int(s.size()); }\n"
    cases = [
        ("uses QString without including it", {"a.h": "#pragma once\n" + body}, "a.h", True),
        ("includes what it uses", {"a.h": "#pragma once\n#include <QString>\n" + body}, "a.h", False),
        ("gets it from a header it includes",
         {"b.h": "#pragma once\n#include <QString>\n", "a.h": '#pragma once\n#include "b.h"\n' + body}, "a.h", False),
        ("a header it includes is missing", {"a.h": '#pragma once\n#include "gone.h"\n' + body}, "a.h", True),
    ]
    failures = 0
    for name, files, header, fails in cases:
        with tempfile.TemporaryDirectory(prefix="headers-alone-selftest-") as tmp:
            for fname, text in files.items():
                with open(os.path.join(tmp, fname), "w", encoding="utf-8") as f:
                    f.write(text)
            got = compile_alone(os.path.join(tmp, header), directory, flags, tmp, launcher)
            if bool(got) != fails:
                failures += 1
                print("FAIL %s: expected %s, got %r" % (name, "a finding" if fails else "none", got))
            else:
                print("ok   %s" % name)
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--jobs", type=int, default=int(os.environ.get("VELMAR_BUILD_JOBS") or os.cpu_count() or 2))
    p.add_argument("--changed-since")
    p.add_argument("--no-cache", action="store_true", help="compile without the compiler cache")
    p.add_argument("headers", nargs="*")
    p.add_argument("--selftest", action="store_true", help="check the check on planted headers")
    a = p.parse_args()
    launcher = [shutil.which("ccache")] if shutil.which("ccache") and not a.no_cache else []
    if a.selftest:
        return selftest(a.build, launcher)
    root, targets = read_include_map(os.path.join(a.build, "layering-includes.tsv"))
    with open(os.path.join(a.build, "compile_commands.json"), encoding="utf-8") as f:
        flags = flags_by_target(json.load(f))
    if a.headers:
        headers = [os.path.normpath(os.path.abspath(h)) for h in a.headers]
    elif a.changed_since:
        headers = changed_headers(root, a.changed_since)
    else:
        headers = tree_headers(root)
    by_name = includers(targets)
    findings, unowned = [], []
    with tempfile.TemporaryDirectory(prefix="headers-alone-") as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        jobs = {}
        for h in headers:
            owner = owner_of(h, targets, flags, by_name)
            if owner is None:
                unowned.append(h)
                continue
            directory, f = flags[owner]
            jobs[pool.submit(compile_alone, h, directory, f, scratch, launcher)] = h
        for fut in concurrent.futures.as_completed(jobs):
            err = fut.result()
            if err:
                findings.append("%s: does not compile alone: %s" % (os.path.relpath(jobs[fut], root), err))
    for h in unowned:
        findings.append("%s: no target compiles it (not in any target's folder)" % os.path.relpath(h, root))
    for line in sorted(findings):
        print(line)
    print("%d headers checked, %d findings" % (len(headers), len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
