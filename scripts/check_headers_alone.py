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
costs next to nothing. It compiles as many headers at once as the build runs
jobs (build_jobs(): `cmake --build -j2` or `ninja -j2` bounds it to two),
unless --jobs says otherwise. Without the cache, the Qt headers most of them reach
in the includes they open with are read once per group of headers
(SHARED_PREFIX below), and Clang's front end, where installed, checks them
first (quick_front_end()): a header it does not pass is compiled again with
the build's compiler, whose verdict alone counts.
--selftest plants headers and checks the check.

Usage: check_headers_alone.py --build DIR [--jobs N] [--changed-since REV] [--no-cache] [HEADER...]
       check_headers_alone.py --build DIR --selftest
       check_headers_alone.py --print-jobs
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


def jobs_of_command(argv):
    """The job count a make or ninja command line asks for (-jN, -j N,
    --jobs=N, --jobs N); None when it names none."""
    for i, a in enumerate(argv):
        value = None
        if a in ("-j", "--jobs") and i + 1 < len(argv):
            value = argv[i + 1]
        elif a.startswith("--jobs="):
            value = a[len("--jobs="):]
        elif a.startswith("-j") and len(a) > 2:
            value = a[2:]
        if value is not None and value.isdigit() and int(value) > 0:
            return int(value)
    return None


def jobs_of_makeflags(makeflags):
    """The -jN GNU make hands its commands in MAKEFLAGS (" -j2 --jobserver-auth=3,4"); None without one."""
    for word in makeflags.split():
        if word.startswith("--jobs="):
            word = "-j" + word[len("--jobs="):]
        if word.startswith("-j") and word[2:].isdigit() and int(word[2:]) > 0:
            return int(word[2:])
    return None


def parent_commands(pid=None):
    """The command lines of the processes this one runs under, nearest first (Linux /proc)."""
    pid = os.getppid() if pid is None else pid
    seen = set()
    while pid > 1 and pid not in seen:
        seen.add(pid)
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                argv = [a.decode("utf-8", "replace") for a in f.read().split(b"\0") if a]
            with open("/proc/%d/stat" % pid, encoding="utf-8") as f:
                # pid (comm) state ppid ...: comm may hold spaces and parentheses.
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return
        yield argv


def build_jobs(environ=None, commands=None):
    """The job count of the build this check runs in: the -jN that GNU make
    hands down in MAKEFLAGS, else the -j of the nearest ninja or make it runs
    under (`cmake --build -j N` and `--parallel N` hand ninja -j N), else
    VELMAR_BUILD_JOBS, else the cores. A make without -j runs one job; a
    ninja without -j as many as the cores."""
    environ = os.environ if environ is None else environ
    commands = parent_commands() if commands is None else commands
    jobs = jobs_of_makeflags(environ.get("MAKEFLAGS", ""))
    if jobs:
        return jobs
    for argv in commands:
        if not argv:
            continue
        tool = os.path.basename(argv[0])
        if tool in ("ninja", "make", "gmake", "samu"):
            jobs = jobs_of_command(argv[1:])
            if jobs:
                return jobs
            if tool != "ninja" and tool != "samu" and "MAKEFLAGS" in environ:
                return 1
            break
    if (environ.get("VELMAR_BUILD_JOBS") or "").isdigit() and int(environ["VELMAR_BUILD_JOBS"]) > 0:
        return int(environ["VELMAR_BUILD_JOBS"])
    return os.cpu_count() or 2


def jobs_selftest():
    """build_jobs() on given command lines and environments, and on a real
    process that calls itself ninja and runs this script with -j2 and -j 3."""
    cases = [
        ("ninja -j2", {}, [["ninja", "-j2"]], 2),
        ("ninja -j 3 under cmake --build", {}, [["/bin/sh", "-c", "x"], ["/usr/bin/ninja", "-j", "3"], ["cmake", "--build", "b"]], 3),
        ("ninja --jobs=5", {}, [["ninja", "--jobs=5", "all"]], 5),
        ("make -j4 through MAKEFLAGS", {"MAKEFLAGS": " -j4 --jobserver-auth=3,4"}, [["make"]], 4),
        ("make without -j", {"MAKEFLAGS": "w"}, [["make"]], 1),
        ("ninja without -j, VELMAR_BUILD_JOBS=6", {"VELMAR_BUILD_JOBS": "6"}, [["ninja"]], 6),
        ("ninja -j2 beats VELMAR_BUILD_JOBS=6", {"VELMAR_BUILD_JOBS": "6"}, [["ninja", "-j2"]], 2),
        ("no build tool", {}, [["bash"]], os.cpu_count() or 2),
    ]
    ok = True
    for name, env, commands, want in cases:
        got = build_jobs(env, commands)
        ok = ok and got == want
        print("%s jobs: %s: %d%s" % ("ok  " if got == want else "FAIL", name, got, "" if got == want else " (want %d)" % want))
    script = os.path.abspath(__file__)
    for args, want in ((["-j2"], 2), (["-j", "3"], 3)):
        # bash renamed "ninja" with the job arguments, running this script
        # as its child (the ": ;" keeps bash from replacing itself with it).
        cmd = 'exec -a ninja bash -c \'"$0" "$1" --print-jobs; :\' %s %s %s' % (
            shlex.quote(sys.executable), shlex.quote(script), " ".join(args))
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "VELMAR_BUILD_JOBS")}
        out = subprocess.run(["bash", "-c", cmd], capture_output=True, text=True, env=env).stdout.strip()
        good = out == str(want)
        ok = ok and good
        print("%s jobs: a process named ninja with %s: %s" % ("ok  " if good else "FAIL", " ".join(args), out))
    return ok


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
        kept, skip = [], 0
        for i, a in enumerate(args):
            if skip:
                skip -= 1
                continue
            # Clang's precompiled header comes through -Xclang: -emit-pch
            # alone, -include-pch and -include each with a value of their
            # own behind a second -Xclang.
            if a == "-Xclang" and i + 1 < len(args):
                if args[i + 1] == "-emit-pch":
                    skip = 1
                    continue
                if args[i + 1] in ("-include-pch", "-include"):
                    skip = 3
                    continue
            # -x: the language of the target's first entry, which for a
            # target that makes a precompiled header is that header's
            # (c++-header); each header is compiled as C++ (compile_alone),
            # so its flags match those of the target's other files.
            if a in ("-o", "-c", "-include", "-MF", "-MT", "-MQ", "-x"):
                skip = 1
                continue
            # -Werror (CI's build) left out too: a header compiled as a file
            # of its own draws GCC's "#pragma once in main file", which
            # says nothing of the header.
            if a in ("-Winvalid-pch", "-fpch-preprocess", "-fpch-instantiate-templates", "-MD", "-MMD",
                     "-Werror") or a.endswith((".cpp", ".cxx", ".cc")):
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


# Reading the Qt headers is most of what compiling a header alone costs. The
# ones below that a header reaches in the block of includes it opens with
# (before any other line), itself or through the suite's headers that block
# includes (and the blocks those open with, and so on), are as well read
# before that block: they depend on nothing of the suite, and the suite's
# headers the block includes are each checked alone too, so none of them
# leans on coming first. An include under a condition, or after a line of
# code, ends a block and is never followed. The headers whose flags differ
# only where the Qt headers do not look (their include folders, the suite's
# own definitions, optimisation and warnings) and that reach the same ones
# therefore share them, compiled once into a precompiled header given with
# -include; what a header uses without including it is missing all the
# same. Only without a compiler cache: with one, each header's result is
# kept, and a precompiled header made afresh on every check would miss every
# entry.
SHARED_PREFIX = ("QString", "QStringList", "QVariant", "QObject", "QWidget", "QDialog")
# A precompiled header costs about one header's compile: fewer headers than
# this read theirs themselves.
SHARED_PREFIX_MIN_HEADERS = 4

_include_line = re.compile(r'#\s*include\s*([<"])([^>"]+)[>"]\s*(//.*)?$')


def opening_block(text):
    """The includes of the block a header opens with: comments, #pragma once,
    its include guard and includes, up to the first other line. [(system?, name)]."""
    found, guard, in_comment = [], None, False
    for line in text.splitlines():
        s = line.strip()
        if in_comment:
            if "*/" not in s:
                continue
            in_comment, s = False, s.split("*/", 1)[1].strip()
        if s.startswith("/*"):
            in_comment = "*/" not in s
            if not in_comment and s.split("*/", 1)[1].strip():
                break
            continue
        if not s or s.startswith("//") or re.match(r"#\s*pragma\s+once\s*$", s):
            continue
        m = re.match(r"#\s*ifndef\s+(\w+)\s*$", s)
        if m and guard is None and not found:
            guard = m.group(1)
            continue
        m = re.match(r"#\s*define\s+(\w+)\s*$", s)
        if m and guard is not None and m.group(1) == guard:
            continue
        m = _include_line.match(s)
        if not m:
            break
        found.append((m.group(1) == "<", m.group(2).strip()))
    return found


def reached_in_opening(header, include_dirs, seen=None):
    """The system headers a header reaches in its opening block: its own, and
    those of the suite's headers the block includes, recursively (found
    beside the header, else in the include folders given)."""
    seen = set() if seen is None else seen
    if header in seen:
        return set()
    seen.add(header)
    try:
        with open(header, encoding="utf-8", errors="replace") as f:
            block = opening_block(f.read())
    except OSError:
        return set()
    found = set()
    for system, name in block:
        if system:
            found.add(name)
            continue
        for folder in [os.path.dirname(header)] + include_dirs:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path):
                found |= reached_in_opening(path, include_dirs, seen)
                break
    return found


def include_dirs_of(flags):
    return [a[2:] for a in flags if a.startswith("-I") and len(a) > 2]


def shared_prefix(reached, reads):
    """The shared Qt headers a header reaches in its opening block, given the
    system headers it reaches there (reached_in_opening). reads: {Qt header:
    the files the compiler reads for it}; a shared one is reached as well
    through a Qt header that reads every file it does (<QMessageBox> reads
    all of <QDialog>, <QTimer> all of <QObject>)."""
    def through_qt(name):
        files = reads.get(name)
        return bool(files) and any(reads.get(n) and files <= reads[n] for n in reached)
    return tuple(name for name in SHARED_PREFIX if name in reached or through_qt(name))


def files_read(name, directory, flags):
    """The files the compiler reads for #include <name> (a frozenset, empty
    if it is not found), preprocessing only."""
    cmd = prefix_flags(flags) + ["-x", "c++", "-M", "-"]
    r = subprocess.run(cmd, cwd=directory, input="#include <%s>\n" % name, capture_output=True, text=True)
    if r.returncode != 0:
        return frozenset()
    files = r.stdout.split(":", 1)[-1].replace("\\\n", " ").split()
    # Not the file <name> itself (Qt's <QString> is one line, including
    # qstring.h, which the other Qt headers include instead).
    own = os.path.basename(name)
    return frozenset(os.path.normpath(f) for f in files if f != "\\" and os.path.basename(f) != own)


def qt_reads(jobs, reached, pool):
    """{Qt header: files_read} for the shared ones and every Qt header the
    headers of jobs reach in their opening blocks ({header: reached_in_opening}),
    each read with flags that
    find every Qt module the jobs use. What a Qt header reads does not depend
    on which module folders are searched: its own includes name their module
    (<QtCore/qstring.h>), found from the Qt folder every target searches; a
    header whose flags do not find a Qt header it includes fails anyway."""
    if not jobs:
        return {}
    names, folders = set(SHARED_PREFIX), []
    for header, _, flags in jobs:
        names |= {n for n in reached[header] if n.startswith("Q")}
        for i, a in enumerate(flags[:-1]):
            if a == "-isystem" and flags[i + 1] not in folders:
                folders.append(flags[i + 1])
    directory, flags = jobs[0][1], jobs[0][2]
    base = [a for i, a in enumerate(flags) if a != "-isystem" and (i == 0 or flags[i - 1] != "-isystem")]
    every = base[:1] + [x for folder in folders for x in ("-isystem", folder)] + base[1:]
    futures = {n: pool.submit(files_read, n, directory, every) for n in sorted(names)}
    return {n: f.result() for n, f in futures.items()}


def prefix_flags(flags):
    """A target's flags as the shared Qt headers see them: without the
    include folders of the suite, the suite's and the Qt modules' own
    definitions (the Qt headers read only the QT_NO_* and QT_DISABLE_*
    ones), optimisation, debug information and warnings (given anew)."""
    kept = []
    for a in flags:
        if a.startswith("-I") or re.match(r"-(O|g|W)", a):
            continue
        if a.startswith("-D") and not a.startswith(("-DQT_NO_", "-DQT_DISABLE_", "-DNDEBUG")):
            continue
        kept.append(a)
    return kept


def flags_key(flags):
    # The Qt module folders are left out as well: a module's headers are
    # found wherever the target's flags look, and the precompiled header is
    # made with the folders of a header that includes them.
    kept = prefix_flags(flags)
    qt_modules = {i for i, a in enumerate(kept)
                  if a == "-isystem" and i + 1 < len(kept) and re.search(r"/Qt\w+$", kept[i + 1])}
    return tuple(a for i, a in enumerate(kept) if i not in qt_modules and i - 1 not in qt_modules)


def make_prefix(names, directory, flags, scratch, index, front=None):
    """The precompiled header of the given Qt headers; None if it does not
    build. front: the quick front end (quick_front_end()) it is made for."""
    text = os.path.join(scratch, "prefix-%d.h" % index)
    with open(text, "w", encoding="utf-8") as f:
        f.write("".join("#include <%s>\n" % n for n in names))
    if front:
        # Made with the templates the Qt headers use already instantiated:
        # each header compiled after it would otherwise instantiate them anew.
        cmd = [front] + prefix_flags(flags)[1:] + ["-O0", "-g0", "-fpch-instantiate-templates", "-x", "c++-header",
                                                  text, "-o", text + ".pch"]
    else:
        cmd = prefix_flags(flags) + ["-O0", "-g0", "-x", "c++-header", text, "-o", text + ".gch"]
    r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    return (text + ".pch" if front else text) if r.returncode == 0 else None


def plan_prefixes(jobs, min_headers, pool):
    """jobs: (header, directory, flags). The groups of headers that share a
    precompiled header: {(flags key, names): [header...]}. The headers that
    reach the same ones make a group when there are min_headers of them; a
    header of too small a group joins the group of the most of the ones it
    reaches (any of them may come first). pool runs the preprocessor."""
    reached = {h: reached_in_opening(h, include_dirs_of(f)) for h, _, f in jobs}
    reads = qt_reads(jobs, reached, pool)
    reaching = {}
    for header, _, flags in jobs:
        names = shared_prefix(reached[header], reads)
        if names:
            reaching.setdefault((flags_key(flags), names), []).append(header)
    groups = {k: list(v) for k, v in reaching.items() if len(v) >= min_headers}
    for (key, names), headers in reaching.items():
        if (key, names) in groups:
            continue
        within = [k for k in groups if k[0] == key and set(k[1]) <= set(names)]
        if within:
            groups[max(within, key=lambda k: (len(k[1]), k[1]))].extend(headers)
    return groups


def first_error(stderr):
    errors = [l for l in stderr.splitlines() if ": error:" in l or ": fatal error:" in l]
    return errors[0] if errors else " ".join(stderr.strip().splitlines()[-1:])


def compile_alone(header, directory, flags, scratch, launcher, prefix=None, front=None):
    # The header itself is the file compiled (GCC notes "#pragma once in main
    # file"; only errors count), into an object of its own so that a compiler
    # cache keeps the result: a header unchanged since the last check costs
    # nothing the next time. prefix: the precompiled Qt headers it opens with.
    # front: the quick front end the prefix was made for; a header it does
    # not pass is compiled again with the build's compiler, without a prefix,
    # and only that compiler's verdict counts (returned second: whether the
    # header was compiled again).
    if front:
        first = ["-include-pch", prefix] if prefix else []
        cmd = [front] + flags[1:] + ["-O0", "-g0"] + first + ["-x", "c++", "-fsyntax-only", header]
        if subprocess.run(cmd, cwd=directory, capture_output=True, text=True).returncode == 0:
            return None, False
        r = subprocess.run(flags + ["-O0", "-g0", "-x", "c++", "-fsyntax-only", header], cwd=directory,
                           capture_output=True, text=True)
        return (None if r.returncode == 0 else first_error(r.stderr)), True
    obj = os.path.join(scratch, re.sub(r"[^A-Za-z0-9]", "_", header) + ".o")
    first = ["-include", prefix] if prefix else []
    # Without a cache nothing keeps the object: the compiler only checks.
    out = ["-c", header, "-o", obj] if launcher else ["-fsyntax-only", header]
    cmd = launcher + flags + ["-O0", "-g0"] + first + ["-x", "c++"] + out
    r = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    return (None if r.returncode == 0 else first_error(r.stderr)), False


def quick_front_end():
    """Clang's front end, when installed: with the Qt headers precompiled and
    their templates instantiated once, it checks a header in about two thirds
    of GCC's time, which instantiates them again for every header.
    VELMAR_HEADER_CHECK_CXX names another (empty: the build's compiler alone)."""
    name = os.environ.get("VELMAR_HEADER_CHECK_CXX", "clang++")
    return shutil.which(name) if name else None


def compile_all(jobs, scratch, launcher, workers, min_headers=SHARED_PREFIX_MIN_HEADERS, front=None, again=None):
    """jobs: (header, directory, flags). {header: first error or None}.
    front: the quick front end (without a cache only); again, a list: gets
    the headers it did not pass, compiled again with the build's compiler."""
    prefixes = {}
    front = None if launcher else front
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, workers)) as pool:
        if not launcher:
            groups = plan_prefixes(jobs, min_headers, pool)
            made = {}
            for i, (key, headers) in enumerate(sorted(groups.items())):
                header = headers[0]
                directory, flags = next((d, f) for h, d, f in jobs if h == header)
                made[pool.submit(make_prefix, key[1], directory, flags, scratch, i, front)] = headers
            for fut, headers in made.items():
                text = fut.result()
                if text:
                    prefixes.update((h, text) for h in headers)
        futures = {pool.submit(compile_alone, h, d, f, scratch, launcher, prefixes.get(h), front): h for h, d, f in jobs}
        result = {}
        for fut in concurrent.futures.as_completed(futures):
            result[futures[fut]], compiled_again = fut.result()
            if compiled_again and again is not None:
                again.append(futures[fut])
        return result


def is_clang(compiler):
    """Whether the compiler is Clang (it defines __clang__)."""
    r = subprocess.run([compiler, "-dM", "-E", "-x", "c++", os.devnull], capture_output=True, text=True)
    return r.returncode == 0 and "#define __clang__ " in r.stdout


def selftest(build, launcher, jobs):
    """Planted headers, each case checked twice: header by header (through
    the compiler cache, if any) and with the shared precompiled Qt headers.
    One that uses a class it does not include must be named, also when it
    opens with a shared one that does not bring it in; its mended copy must
    pass, and so must one that includes a planted header which includes for
    it; a planted header that leans on the Qt header its includer opens
    with is named though that header comes first in the shared reading."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        flags = flags_by_target(json.load(f))
    core = "inline int width(const QString &s) { return int(s.size()); }\n"
    window = "inline void show(QDialog &d) { d.open(); }\n"
    # (name, target whose flags compile it, files, headers that must be
    # named, headers that may be named too)
    cases = [
        ("uses QString without including it", "velmar_core", {"a.h": "#pragma once\n" + core}, {"a.h"}, set()),
        ("includes what it uses", "velmar_core", {"a.h": "#pragma once\n#include <QString>\n" + core}, set(), set()),
        ("gets it from a header it includes", "velmar_core",
         {"b.h": "#pragma once\n#include <QString>\n", "a.h": '#pragma once\n#include "b.h"\n' + core}, set(), set()),
        ("a header it includes is missing", "velmar_core",
         {"a.h": '#pragma once\n#include "gone.h"\n' + core}, {"a.h"}, set()),
        ("uses QDateTime, opens with QString only", "velmar_core",
         {"a.h": "#pragma once\n#include <QString>\ninline QDateTime at() { return {}; }\n"}, {"a.h"}, set()),
        ("uses QDialog, opens with QString and QWidget", "velmar_widgets",
         {"a.h": "#pragma once\n#include <QString>\n#include <QWidget>\n" + window}, {"a.h"}, set()),
        ("opens with QString and QDialog", "velmar_widgets",
         {"a.h": "#pragma once\n#include <QString>\n#include <QDialog>\n" + window}, set(), set()),
        ("includes QDialog after its first line of code", "velmar_widgets",
         {"a.h": "#pragma once\n#include <QString>\n" + window + "#include <QDialog>\n"}, {"a.h"}, set()),
        ("gets QDialog through the header it opens with", "velmar_widgets",
         {"b.h": "#pragma once\n#include <QString>\n#include <QDialog>\n",
          "a.h": '#pragma once\n#include "b.h"\n' + window}, set(), set()),
        ("the header it opens with includes QDialog under a condition only", "velmar_widgets",
         {"b.h": "#pragma once\n#include <QString>\n#ifdef VELMAR_NEVER_DEFINED\n#include <QDialog>\n#endif\n",
          "a.h": '#pragma once\n#include "b.h"\n' + window}, {"a.h"}, set()),
        ("the header it opens with includes QDialog after its code", "velmar_widgets",
         {"b.h": "#pragma once\n#include <QString>\n" + core + "#include <QDialog>\n",
          "a.h": '#pragma once\n#include "b.h"\n' + window}, set(), set()),
        ("gets QDialog through a Qt header that includes it", "velmar_widgets",
         {"a.h": "#pragma once\n#include <QMessageBox>\n" + window}, set(), set()),
        ("uses QDialog, opens with a Qt header that reaches QWidget only", "velmar_widgets",
         {"a.h": "#pragma once\n#include <QLabel>\n" + window}, {"a.h"}, set()),
        # Compiled again with the build's compiler, which has the last word:
        # GCC takes it, Clang (when it builds the suite) names it.
        ("the quick front end does not take it", "velmar_core",
         {"a.h": "#pragma once\n#ifdef __clang__\n#error not for Clang\n#endif\n#include <QString>\n" + core},
         {"a.h"} if is_clang(flags["velmar_core"][1][0]) else set(), set()),
        ("includes a header leaning on its own QString", "velmar_core",
         {"b.h": "#pragma once\n" + core, "a.h": '#pragma once\n#include "b.h"\n#include <QString>\n'},
         {"b.h"}, {"a.h"}),
    ]
    front = quick_front_end()
    modes = [("alone", launcher, float("inf"), None), ("shared", [], 1, None)]
    runs = [c + m for c in cases for m in modes]
    # The quick front end shares the grouping checked above; these three
    # show that its precompiled headers hide no missing include and that the
    # build's compiler has the last word. Three only: each makes a
    # precompiled header of its own, and ctest runs the self-test beside the
    # other tests.
    quick = {"uses QDateTime, opens with QString only", "opens with QString and QDialog",
             "the quick front end does not take it"}
    if front:
        runs += [c + ("shared, " + os.path.basename(front), [], 1, front) for c in cases if c[0] in quick]

    def run(name, target, files, must, may, mode, mode_launcher, min_headers, mode_front):
        directory, f = flags[target]
        with tempfile.TemporaryDirectory(prefix="headers-alone-selftest-") as tmp:
            for fname, text in files.items():
                with open(os.path.join(tmp, fname), "w", encoding="utf-8") as out:
                    out.write(text)
            jobs = [(os.path.join(tmp, fname), directory, f) for fname in sorted(files)]
            result = compile_all(jobs, tmp, mode_launcher, 1, min_headers, mode_front)
        named = {os.path.basename(h) for h, err in result.items() if err}
        if must <= named <= must | may:
            return True, "ok   %s (%s)" % (name, mode)
        return False, "FAIL %s (%s): expected %s named, got %r" % (name, mode, sorted(must) or "none", result)

    # At most 4 at once: ctest runs it beside the other tests.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(jobs, 4))) as pool:
        outcomes = list(pool.map(lambda args: run(*args), runs))
    for _, line in outcomes:
        print(line)
    jobs_ok = jobs_selftest()
    return 0 if all(ok for ok, _ in outcomes) and jobs_ok else 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build")
    p.add_argument("--jobs", type=int, help="headers compiled at once (default: the build's job count)")
    p.add_argument("--print-jobs", action="store_true", help="print the build's job count and stop")
    p.add_argument("--changed-since")
    p.add_argument("--no-cache", action="store_true", help="compile without the compiler cache")
    p.add_argument("headers", nargs="*")
    p.add_argument("--selftest", action="store_true", help="check the check on planted headers")
    a = p.parse_args()
    if a.print_jobs:
        print(build_jobs())
        return 0
    if not a.build:
        p.error("--build is required")
    if a.jobs is None:
        a.jobs = build_jobs()
    # CCACHE_DISABLE turns the cache off for the build as well.
    cached = shutil.which("ccache") and not a.no_cache and not os.environ.get("CCACHE_DISABLE")
    launcher = [shutil.which("ccache")] if cached else []
    if a.selftest:
        return selftest(a.build, launcher, a.jobs)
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
    findings, unowned, jobs = [], [], []
    for h in headers:
        owner = owner_of(h, targets, flags, by_name)
        if owner is None:
            unowned.append(h)
            continue
        jobs.append((h, flags[owner][0], flags[owner][1]))
    again = []
    with tempfile.TemporaryDirectory(prefix="headers-alone-") as scratch:
        for h, err in compile_all(jobs, scratch, launcher, a.jobs, front=quick_front_end(), again=again).items():
            if err:
                findings.append("%s: does not compile alone: %s" % (os.path.relpath(h, root), err))
    for h in unowned:
        findings.append("%s: no target compiles it (not in any target's folder)" % os.path.relpath(h, root))
    for line in sorted(findings):
        print(line)
    if again:
        print("%d headers compiled again with the build's compiler (the quick front end did not pass them)" % len(again))
    print("%d headers checked, %d findings" % (len(headers), len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
