#!/usr/bin/env python3
"""The layering check of the suite's source tree.

Reads every C++ file's includes and every CMakeLists.txt's link lists and
fails (exit status 1, one line per finding) on:

  - an include found nowhere: every include is looked up as the compiler
    does, beside the including file and then in the include folders of the
    targets that compile it (from the include map CMake writes at configure
    time, build/layering-includes.tsv); a quoted one that is neither in the
    tree nor outside it (Qt, the system) nor made by the build (ui_*.h, *.moc)
    is a finding, so no include escapes the checks below;

  - a cycle between folders: folder A includes from folder B and B, directly
    or through others, from A (common/core must never reach common/db);
  - a cycle between areas, a folder's first two levels with everything below
    them (admin/main and admin/signup): program areas are joined one way;
  - an include or a link from one area of a program into another that
    AREA_USES does not name (admin/signup into admin/main), said with the
    rule of the area order (AREA_TIERS) it breaks: upward (into a tier
    above) or sideways (into an area of the same tier); an area of a program
    folder in no tier of AREA_TIERS, and a use in AREA_USES against it;
  - a cycle between modules (a header and its .cpp count as one module):
    foo.cpp includes bar.h while bar.cpp includes foo.h;
  - a cycle between library targets in the link lists;
  - an include or a link against the layer table of docs/architecture.md
    (LAYERS below, the allowed edges): upward (into a layer above) or
    sideways (into a layer beside it, or from one program's folder into
    another's: what two programs share lives in common); a source file in
    no layer of the table;
  - the core library (velmar_core: common/core, common/io, common/net)
    reaching the data layer: an include from common/db, a QtSql header, or a
    link of the data library (velmar_data) or of an SQL library;
  - a Widgets or PrintSupport header included, or Qt6::Widgets,
    Qt6::PrintSupport or a window library linked, outside the window folders;
  - a call of the SQL executor (ExecuteSql, SqlTransaction, QSqlQuery)
    outside the data layer, except in the files listed in
    scripts/layering-pending.txt; and a listed file that no longer calls it
    (the list only shrinks).

Usage: check_layers.py [--root DIR] [--qt-headers DIR] [--pending FILE] [--include-map FILE]
"""

import argparse
import os
import re
import shutil
import sys
import tempfile

# --- The rules: the one place that says which folder may do what. -----------

# The layers of docs/architecture.md ("Layers"), bottom up, as allowed edges:
# (layer, its folders with everything below them, the layers its code may
# include besides its own). A layer's folders never include a layer it does
# not name (an upward or sideways include); the programs are listed in
# PROGRAMS and include only their own folder and the shared layers below.
LAYERS = [
    ("core", ["common/core", "common/io", "common/net"], []),
    ("data", ["common/db"], ["core"]),
    ("paper", ["common/paper"], ["core"]),
    ("results", ["common/results"], ["core", "data"]),
    ("points", ["common/points"], ["core", "results"]),
    ("bracket", ["common/bracket"], ["core", "data", "paper", "results"]),
    ("timing", ["common/timerlink", "common/recording"], ["core", "data", "results"]),
    ("csv export", ["common/export", "common/reportselection"], ["core", "data", "results", "points"]),
    ("window helpers", ["common/widgets"], ["core", "data", "paper", "results"]),
    ("test support", ["tests/support"], ["core", "data", "paper", "points", "results"]),
    # The tests of the shared libraries, whichever layer they test.
    ("common tests", ["common/tests"], ["core", "data", "paper", "points", "results", "bracket", "timing",
                                        "csv export", "window helpers"]),
    ("program", [], ["core", "data", "paper", "points", "results", "bracket", "timing", "csv export",
                     "window helpers"]),
    # Tests and benchmarks of the whole suite drive several programs at once.
    ("suite", ["tests", "bench"], ["core", "data", "paper", "points", "results", "bracket", "timing",
                                   "csv export", "window helpers", "test support", "program"]),
]

# The program folders: each holds one program (or the companion tools) and
# includes no other program's folder; what two programs need lives in common.
PROGRAMS = ["admin", "entry", "twolane", "announce", "live", "tools"]

# The order of the areas inside each program (an area is a folder's first two
# levels: admin/main for admin/main/logic/tests), as tiers from the bottom up.
# An area may include or link only areas of its own program in a tier below
# its own: one in a tier above is an upward use, one in its own tier a
# sideways use, and an area of a program folder in no tier (a new folder) is
# a finding until it is given its place. Today's includes close no cycle
# between two areas, so no tier holds two areas that use each other.
AREA_TIERS = {
    # VmAdmin: main (the window and its commands) > config > grids > print, sheets > reports, desks > the rest.
    "admin": [
        ["admin/entrants", "admin/timeedit", "admin/heats", "admin/challenges", "admin/points", "admin/export"],
        ["admin/signup", "admin/import", "admin/reports"],
        ["admin/printing", "admin/spreadsheets"],
        ["admin/grids"],
        ["admin/config"],
        ["admin/main"],
    ],
    # VmEntry: the desk window over the desk's controller over the challenge mode.
    "entry": [["entry/challenge"], ["entry/deskcore"], ["entry/desk"]],
    # VmKas: the lane windows over the two-lane engine.
    "twolane": [["twolane/engine"], ["twolane/lanes"]],
    # VmAnnounce: the windows over the announcer over the pages over the standings.
    "announce": [["announce/standings"], ["announce/pages"], ["announce/announcer"], ["announce/app"]],
    # VmLive: the window over its options window over the settings and transport, and the page writers beside them.
    "live": [["live/core", "live/pages"], ["live/options"], ["live/app"]],
    # The companion tools: one tier, each tool its own program, none using another.
    "tools": [["tools/mkbase", "tools/mkdata", "tools/mklogo", "tools/startannounce", "tools/timer",
               "tools/updateswap", "tools/utils"]],
}

# Which areas of its program each area uses, within the order above (every
# use points to a tier below). An area absent from this table may use no
# other area of its program. A new edge goes here only when the area above
# really needs the one below; an include the other way fails at once, before
# it closes a cycle.
AREA_USES = {
    # VmAdmin
    "admin/entrants": [],
    "admin/timeedit": [],
    "admin/heats": [],
    "admin/challenges": [],
    "admin/points": [],
    "admin/export": [],
    "admin/signup": ["admin/entrants"],
    "admin/import": ["admin/entrants", "admin/timeedit"],
    "admin/reports": ["admin/entrants", "admin/export"],
    "admin/printing": ["admin/reports"],
    "admin/spreadsheets": ["admin/entrants", "admin/heats", "admin/reports"],
    "admin/grids": ["admin/printing", "admin/reports"],
    "admin/config": ["admin/grids"],
    "admin/main": ["admin/challenges", "admin/config", "admin/entrants", "admin/export", "admin/grids",
                   "admin/heats", "admin/import", "admin/points", "admin/printing", "admin/reports",
                   "admin/signup", "admin/spreadsheets", "admin/timeedit"],
    # VmEntry
    "entry/challenge": [],
    "entry/deskcore": ["entry/challenge"],
    "entry/desk": ["entry/challenge", "entry/deskcore"],
    # VmKas
    "twolane/engine": [],
    "twolane/lanes": ["twolane/engine"],
    # VmAnnounce
    "announce/standings": [],
    "announce/pages": ["announce/standings"],
    "announce/announcer": ["announce/pages", "announce/standings"],
    "announce/app": ["announce/announcer", "announce/pages", "announce/standings"],
    # VmLive
    "live/core": [],
    "live/pages": [],
    "live/options": ["live/core"],
    "live/app": ["live/core", "live/options", "live/pages"],
}

# Any test folder (a folder named tests, and what lies below it) may include
# the shared test support besides what its layer may.
TEST_SUPPORT_LAYER = "test support"


# Folders (with everything below them) whose code may use QtWidgets and
# QtPrintSupport: the shared window helpers and the windows of the programs.
# A program's window library goes here when it is made (e.g. admin/windows).
WINDOW_FOLDERS = [
    "common/widgets",
    "entry/desk",
    "admin/config/ui",
    "admin/config/tests",  # the configuration windows' tests
    "admin/heats/ui",      # heat dialogs and their tests
    "admin/challenges/ui",  # the challenge windows and their tests
    "admin/timeedit/ui",   # time editors, split and join, and their tests
    "admin/export/ui",  # the CSV export picker and its tests
    "admin/grids/ui",  # the grid print windows, the upload dialog and their tests
    "admin/points/ui",  # the season points window and its tests
    "admin/import/ui",  # the import windows and their tests
    "admin/main",  # VmAdmin's main window, its dialogs and their tests
    "announce/app",  # VmAnnounce's windows and their tests
    "admin/signup/form/ui",  # the entrant form and entry defaults windows, and their tests
    "admin/signup/checkin/ui",  # the check-in desk window, its labels and their tests
    "admin/signup/registration/ui",  # the registration desk's dialogs and their tests
    "admin/reports/ui",  # the report preview window, the printer and their tests
    "admin/printing/ui",  # the print windows and their tests
    "live/app",  # VmLive's main window, the program and their tests
    "live/options",  # VmLive's options window and its tests
    "tools/timer/ui",  # VmTimer's window, the program and their tests
    "tools/utils/ui",  # VmUtils's window, the program and their tests
    "admin/signup/master/ui",  # master database windows, finders, maker kind picker
    "twolane/lanes",  # VmKas's windows, the program and their tests
    "bench/endtoend",  # VmLive's window on a given event, for the end-to-end benchmark
]

# Folders inside a window folder that hold headless code all the same: their
# code and libraries are held to the rules of the folders outside.
HEADLESS_FOLDERS = [
    "admin/main/logic",  # the main window's controller and models
    "admin/main/ops",  # the administration operations without windows
    "live/app/logic",  # VmLive's start-up, polling and keys without windows
]

# Single files outside those folders that may use QtWidgets: program mains
# (any file named main.cpp), the GUI main of the window tests, the file
# dialog driver and the cut-text checks those tests share. A test executable
# built with that GUI main is a window test and may link windows.
GUI_TEST_MAIN = "tests/support/guimain.cpp"
WINDOW_FILES = [
    GUI_TEST_MAIN,
    "tests/support/filedialogdriver.h",
    "tests/support/guitexts.h",
]

# The data layer: the only folders whose code runs SQL through the executor.
DATA_LAYER = [
    "common/db",  # with common/db/stores
]

# Code that checks or measures what the data layer stored reads and seeds rows
# itself: test folders (any folder named tests), the shared test support and
# the benchmarks are not held to the executor rule.
EXECUTOR_EXEMPT = [
    "tests/support",
    "bench",
]

# The core library and its folders, below the data layer: they include nothing
# from the data layer's folders and no QtSql header, and the library links
# neither the data library nor an SQL library.
CORE_FOLDERS = ["common/core", "common/io", "common/net"]
CORE_LIBRARY = "velmar_core"
DATA_LIBRARY = "velmar_data"
SQL_LINKS = {DATA_LIBRARY, "Qt6::Sql", "Qt::Sql", "SQLite::SQLite3"}

# The executor's entry points and the query class under it. RunInTransaction
# is not among them: code above the data layer says with it where a unit of
# work of store calls begins and ends (and may run again), running no SQL.
EXECUTOR_NAMES = ["ExecuteSql", "SqlTransaction", "QSqlQuery"]

# Link names that pull QtWidgets into a target (besides the window folders'
# own libraries, which are found from the CMake files).
WIDGET_LINKS = {"Qt6::Widgets", "Qt6::PrintSupport", "Qt6::OpenGLWidgets", "Qt::Widgets", "Qt::PrintSupport"}

# Includes the build generates (forms compiled by uic, moc output): found in
# the build folder, never in the tree.
GENERATED_INCLUDE_RE = re.compile(r"(^|/)(ui_[^/]+\.h|[^/]+\.moc|moc_[^/]+\.cpp)$")

# The include map CMake writes at configure time (cmake/IncludeMap.cmake):
# the folders each target's compiler searches. Looked for in the build folder
# beside the tree unless --include-map names it.
INCLUDE_MAP_DEFAULT = "build/layering-includes.tsv"

# Folders never read (besides hidden ones and build trees).
SKIP_DIRS = {"node_modules"}

SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".cxx")

PENDING_DEFAULT = "scripts/layering-pending.txt"

# ------------------------------------------------------------------------------

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
EXECUTOR_RE = re.compile(r"\b(" + "|".join(EXECUTOR_NAMES) + r")\b")


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def area_of(folder):
    """The area a folder lies in: its first two levels (admin/main for
    admin/main/logic/tests)."""
    return "/".join(folder.split("/")[:2])


def in_tests(path):
    return "tests" in path.split("/")[:-1]


def may_use_widgets(path):
    if os.path.basename(path) == "main.cpp" or path in WINDOW_FILES:
        return True
    return folder_may_use_widgets(path)


def folder_may_use_widgets(folder):
    if any(under(folder, f) for f in HEADLESS_FOLDERS):
        return False
    return any(under(folder, f) for f in WINDOW_FOLDERS)


def layer_of(path):
    """(layer, program) of a tree file or folder: the layer whose folder holds
    it most closely, and for a program folder its name; (None, None) when no
    layer holds it."""
    top = path.split("/")[0]
    if top in PROGRAMS:
        return "program", top
    best, best_len = None, -1
    for layer, folders, _uses in LAYERS:
        for folder in folders:
            if under(path, folder) and len(folder) > best_len:
                best, best_len = layer, len(folder)
    return best, None


LAYER_ORDER = {layer: i for i, (layer, _folders, _uses) in enumerate(LAYERS)}
LAYER_USES = {layer: set(uses) for layer, _folders, uses in LAYERS}


TEST_SUPPORT_LIBRARY = "velmar_testsupport"


def test_code_folders(tree, targets):
    """The folders holding code built with the test support: the sources of
    the tests and of the programs they start (a desk storing runs as a child
    process links the test support too)."""
    folders = set()
    for name, _folder, sources, _incs in tree.targets:
        t = targets.get(name)
        if t and (t["kind"] == "test" or TEST_SUPPORT_LIBRARY in t["links"]):
            folders.update(os.path.dirname(src) for src in sources if src in tree.file_set)
    return folders


def may_use_layer(layer, program, dst_layer, dst_program, test_code):
    """None when code of (layer, program) may use (dst_layer, dst_program);
    else "upward" or "sideways"."""
    if dst_layer == layer:
        return "sideways" if program and dst_program != program else None
    if dst_layer in LAYER_USES[layer] or (dst_layer == TEST_SUPPORT_LAYER and test_code):
        return None
    return "upward" if LAYER_ORDER[dst_layer] > LAYER_ORDER[layer] else "sideways"


def area_tiers(tiers=None):
    """{area: (program, tier index)} of the area order."""
    tiers = AREA_TIERS if tiers is None else tiers
    return {area: (program, i) for program, rows in tiers.items() for i, row in enumerate(rows) for area in row}


def area_rule(src_area, dst_area, tiers=None):
    """Where dst_area lies in the area order from src_area: the rule an
    include of it breaks ("upward: ...", "sideways: ..."), a note that it lies
    below, or that one of the two has no tier."""
    placed = area_tiers(tiers)
    missing = [a for a in (src_area, dst_area) if a not in placed]
    if missing:
        return "%s lies in no tier of AREA_TIERS" % " and ".join(missing)
    src_tier, dst_tier = placed[src_area][1], placed[dst_area][1]
    if dst_tier > src_tier:
        return "upward: %s lies in a tier above %s in AREA_TIERS" % (dst_area, src_area)
    if dst_tier == src_tier:
        return "sideways: %s lies beside %s in one tier of AREA_TIERS" % (dst_area, src_area)
    return "%s lies below it: name it in AREA_USES if %s really needs it" % (dst_area, src_area)


def area_order_finding(src, dst, why, tiers=None, uses=None):
    """A finding when an area of a program uses another area of the same
    program that AREA_USES does not let it use, with the rule of the area
    order it breaks; None otherwise."""
    uses = AREA_USES if uses is None else uses
    src_area, dst_area = area_of(src), area_of(dst)
    program = src_area.split("/")[0]
    if src_area == dst_area or program not in PROGRAMS or dst_area.split("/")[0] != program:
        return None
    if dst_area in uses.get(src_area, []):
        return None
    allowed = ", ".join(uses.get(src_area, [])) or "no other area"
    return ("area order: %s uses %s (%s), but AREA_USES lets %s use %s; %s"
            % (src_area, dst_area, why, src_area, allowed, area_rule(src_area, dst_area, tiers)))


def area_table_findings(tiers=None, uses=None, programs=None):
    """The area order's own tables: every program has its tiers, every area
    lies in one tier of its own program, and every use AREA_USES names points
    to a tier below."""
    tiers = AREA_TIERS if tiers is None else tiers
    uses = AREA_USES if uses is None else uses
    programs = PROGRAMS if programs is None else programs
    findings = []
    seen = {}
    for program in programs:
        if program not in tiers:
            findings.append("area order: the program folder %s has no order in AREA_TIERS" % program)
    for program, rows in tiers.items():
        for i, row in enumerate(rows):
            for area in row:
                if area.split("/")[0] != program or len(area.split("/")) != 2:
                    findings.append("area order: %s in the order of %s is no area of that program folder"
                                    % (area, program))
                if area in seen:
                    findings.append("area order: %s lies in two tiers of AREA_TIERS" % area)
                seen[area] = i
    for area, used in sorted(uses.items()):
        for dst in used:
            rule = area_rule(area, dst, tiers)
            if rule.startswith(("upward", "sideways")) or "no tier" in rule:
                findings.append("area order: AREA_USES lets %s use %s, but %s" % (area, dst, rule))
    return findings


def unplaced_area_findings(tree, targets, tiers=None):
    """An area of a program folder that holds sources or a CMake target but
    lies in no tier of the area order: a new folder gets its place there."""
    placed = area_tiers(tiers)
    first = {}
    for f in tree.files:
        if f.split("/")[0] in PROGRAMS:
            first.setdefault(area_of(os.path.dirname(f)), f)
    for _name, t in sorted(targets.items()):
        if t["folder"].split("/")[0] in PROGRAMS:
            first.setdefault(area_of(t["folder"]), t["folder"] + "/CMakeLists.txt")
    return ["area order: %s (%s) lies in no tier of AREA_TIERS (scripts/check_layers.py): give the new area "
            "its place in its program's order" % (area, where)
            for area, where in sorted(first.items()) if area not in placed]


def link_direction_findings(targets):
    """Every link of a library of the tree against the layer table: a target
    links no library of another program's folder, nor of a layer it may not
    use (tests and the programs they start may link the test support)."""
    findings = []
    for name, t in sorted(targets.items()):
        layer, program = layer_of(t["folder"])
        if layer is None:
            continue  # said for its files
        test_code = t["kind"] == "test" or TEST_SUPPORT_LIBRARY in t["links"] or in_tests(t["folder"] + "/x")
        for lib in sorted(t["links"]):
            if lib not in targets:
                continue
            dst_layer, dst_program = layer_of(targets[lib]["folder"])
            if dst_layer is None:
                continue
            direction = may_use_layer(layer, program, dst_layer, dst_program, test_code)
            if direction:
                findings.append("%s: %s (%s/CMakeLists.txt) links %s from %s (%s), a %s it may not use"
                                % (direction, name, t["folder"], lib, targets[lib]["folder"],
                                   dst_program or dst_layer,
                                   "program's folder" if dst_program else "layer"))
    return findings


def direction_findings(tree, targets):
    """Every include against the layer table: from one program folder into
    another (sideways), from a layer into one it may not use (upward when
    that layer lies above it in the table, sideways otherwise), and files in
    no layer of the table. Test code may include the test support besides."""
    findings = []
    test_folders = test_code_folders(tree, targets)
    for f in tree.files:
        layer, program = layer_of(f)
        if layer is None:
            findings.append("layer: %s lies in no layer of the table (LAYERS in scripts/check_layers.py)" % f)
            continue
        for _quote, name, resolved, _unresolved in tree.includes(f):
            if resolved is None or resolved.startswith("..") or resolved.startswith("/"):
                continue
            dst_layer, dst_program = layer_of(resolved)
            if dst_layer is None:
                continue  # said once, for the file itself
            where = os.path.dirname(resolved) or "."
            test_code = in_tests(f) or os.path.dirname(f) in test_folders
            direction = may_use_layer(layer, program, dst_layer, dst_program, test_code)
            if direction and dst_layer == layer:
                findings.append("sideways: %s includes %s from %s, another program's folder: what two "
                                "programs share moves down to common" % (f, name, where))
            elif direction:
                findings.append("%s: %s (%s) includes %s from %s (%s), a layer it may not use"
                                % (direction, f, program or layer, name, where, dst_layer))
    return findings


# Where a piece other than code may start: a comment, a string or a
# character literal (a raw string is a string whose quote follows an R).
PIECE_START_RE = re.compile(r"//|/\*|[\"']")


def cpp_pieces(text):
    """A C++ text cut into (kind, piece, line) in order: kind "code" (a run of
    code), "line comment", "block comment", "string" (a string literal's
    contents; a raw string R"d(...)d" gives what is between the parentheses)
    or "char" (a character literal's). `line` is where the piece starts."""
    pieces = []
    i, n, line, code_start = 0, len(text), 1, 0

    def flush(upto):
        if upto > code_start:
            pieces.append(("code", text[code_start:upto], line - text.count("\n", code_start, upto)))

    while True:
        # Code runs on to the next place a comment or a literal may start.
        m = PIECE_START_RE.search(text, i)
        if m is None:
            break
        line += text.count("\n", i, m.start())
        i = m.start()
        c = text[i]
        if text.startswith("//", i):
            flush(i)
            j = text.find("\n", i)
            end = n if j < 0 else j
            pieces.append(("line comment", text[i:end], line))
        elif text.startswith("/*", i):
            flush(i)
            j = text.find("*/", i + 2)
            end = n if j < 0 else j + 2
            pieces.append(("block comment", text[i:end], line))
        elif c == '"' and i > 0 and text[i - 1] == "R":
            flush(i)
            open_paren = text.find("(", i)
            close = text.find(")" + text[i + 1:open_paren] + '"', open_paren) if open_paren >= 0 else -1
            end = n if close < 0 else close + open_paren - i + 1
            pieces.append(("string", text[open_paren + 1:close] if close >= 0 else "", line))
        else:
            flush(i)
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            pieces.append(("string" if c == '"' else "char", text[i + 1:j], line))
        line += text.count("\n", i, end)
        i = code_start = end
    line += text.count("\n", i, n)
    flush(n)
    return pieces


def strip_comments_and_strings(text):
    """The code of a C++ text with comments and string literals blanked."""
    blank = {"line comment": "", "block comment": " ", "string": '""', "char": '""'}
    return "".join(piece if kind == "code" else blank[kind] for kind, piece, _ in cpp_pieces(text))


def skipped_dir(parent, name):
    """Folders never read: hidden ones, build trees (named build* or holding a
    CMakeCache.txt) and the like."""
    if name in SKIP_DIRS or name.startswith(".") or name.startswith("build"):
        return True
    return os.path.exists(os.path.join(parent, name, "CMakeCache.txt"))


def source_files(root):
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames if not skipped_dir(dirpath, d))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                rel = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
                files.append(rel)
    return files


def checked_pieces(root, free_to_use):
    """The pieces (code, strings, comments: see cpp_pieces) of every source
    file a word or pattern check reads, as (file, kind, text, line); a file
    free_to_use(path) lets off is not read."""
    for f in source_files(root):
        if free_to_use(f):
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for kind, piece, line in cpp_pieces(text):
            yield f, kind, piece, line


def module_headers(qt_headers, modules):
    """Header names of the Qt modules (from the Qt installation); empty when
    no installation is found."""
    names = set()
    candidates = [qt_headers] if qt_headers else []
    candidates += ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6", "/usr/include/qt6"]
    for base in candidates:
        if not base:
            continue
        for module in modules:
            d = os.path.join(base, module)
            if os.path.isdir(d):
                names.add(module)
                for entry in os.listdir(d):
                    names.add(entry)
                    names.add(module + "/" + entry)
        if names:
            return names
    return names


def sql_headers(qt_headers):
    """Header names of QtSql."""
    names = module_headers(qt_headers, ("QtSql",))
    # Known without a Qt installation too: the module and the classes the data layer uses.
    fallback = ["QSqlDatabase", "QSqlError", "QSqlQuery", "QSqlRecord", "QSqlField", "QSqlDriver"]
    names.update(fallback)
    names.update("QtSql/" + n for n in fallback)
    names.add("QtSql")
    return names


def widget_headers(qt_headers):
    """Header names of QtWidgets and QtPrintSupport (from the Qt installation)."""
    names = module_headers(qt_headers, ("QtWidgets", "QtPrintSupport", "QtOpenGLWidgets"))
    if names:
        return names
    # No Qt headers found: the module includes and the classes the windows use.
    fallback = ["QWidget", "QDialog", "QMainWindow", "QMessageBox", "QApplication", "QLabel", "QLineEdit",
                "QPushButton", "QTableWidget", "QTableView", "QAbstractItemView", "QHeaderView", "QComboBox",
                "QCheckBox", "QListWidget", "QFileDialog", "QPrinter", "QPrintDialog", "QAction", "QMenu"]
    names.update(fallback)
    names.update("QtWidgets/" + n for n in fallback)
    names.update(["QtWidgets", "QtPrintSupport"])
    return names


def read_include_map(path, root):
    """The compiled targets of the include map: (name, folder, sources, include
    folders), paths relative to the tree (the map may come from another
    checkout of it: paths under the root it names are moved to this one).
    Include folders outside the tree are kept as absolute paths."""
    map_root = None
    targets = []
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "root" and len(parts) == 2:
                map_root = os.path.normpath(parts[1])
            elif parts[0] == "target" and len(parts) == 5:
                targets.append(parts[1:])
    if map_root is None:
        raise ValueError("%s names no source folder" % path)

    def tree_path(p, base):
        p = os.path.normpath(os.path.join(base, p))
        rel = os.path.relpath(p, map_root)
        if rel == "." or not rel.startswith(".."):
            return rel.replace(os.sep, "/")
        return p  # outside the tree (Qt, GoogleTest, system)

    result = []
    for name, folder, sources, dirs in targets:
        base = os.path.normpath(folder)
        srcs = [tree_path(x, base) for x in sources.split(";") if x]
        incs = []
        for d in dirs.split(";"):
            if d:
                d = tree_path(d, base)
                if d not in incs:
                    incs.append(d)
        result.append((name, tree_path(folder, map_root), srcs, incs))
    return result


class Tree:
    def __init__(self, root, include_map):
        self.root = root
        self.files = source_files(root)
        self.file_set = set(self.files)
        self.texts = {}
        for f in self.files:
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
                self.texts[f] = fh.read()
        self.raw = {f: [(m.group(1), m.group(2).strip()) for m in INCLUDE_RE.finditer(self.texts[f])]
                    for f in self.files}
        self.targets = read_include_map(include_map, root)
        # The tree is read once and does not change while it is checked: an
        # include folder's place and an include's file are worked out once
        # (the same few folders and names come back thousands of times).
        self._in_tree = {}
        self._found = {}
        self.search = self.search_folders()

    def in_tree(self, folder):
        """Whether an include folder is one of the tree's (not outside it, not
        in a build folder: what the build generates is never read)."""
        known = self._in_tree.get(folder)
        if known is None:
            if os.path.isabs(folder) or folder.startswith(".."):
                known = False
            else:
                top = folder.split("/")[0]
                known = not (top != "." and skipped_dir(self.root, top))
            self._in_tree[folder] = known
        return known

    def find(self, including, name, folders):
        """The tree file an include names, searched as the compiler does: a
        quoted name first beside the including file, then in the folders."""
        quote, name = name
        beside = os.path.dirname(including) if quote == '"' else None
        key = (beside, name, tuple(folders))
        if key in self._found:
            return self._found[key]
        candidates = [beside] if beside is not None else []
        candidates += [d for d in folders if self.in_tree(d)]
        found = None
        for folder in candidates:
            c = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
            if c in self.file_set:
                found = c
                break
        self._found[key] = found
        return found

    def search_folders(self):
        """The include folders each file is compiled with: those of every target
        that compiles it, or includes it from a file it compiles. A file no
        target reaches (a planted or unused one) takes those of the targets
        defined nearest above it."""
        search = {}
        for _name, _folder, sources, folders in self.targets:
            todo = [f for f in sources if f in self.file_set]
            seen = set(todo)
            while todo:
                f = todo.pop()
                known = search.setdefault(f, [])
                known.extend(d for d in folders if d not in known)
                for inc in self.raw[f]:
                    r = self.find(f, inc, folders)
                    if r and r not in seen:
                        seen.add(r)
                        todo.append(r)
        by_folder = {}
        for _name, folder, _sources, folders in self.targets:
            known = by_folder.setdefault(folder, [])
            known.extend(d for d in folders if d not in known)
        for f in self.files:
            if f in search:
                continue
            folder = os.path.dirname(f) or "."
            while folder not in by_folder and folder not in (".", ""):
                folder = os.path.dirname(folder) or "."
            search[f] = by_folder.get(folder, [])
        return search

    def external(self, name, folders):
        """Whether an include is found outside the tree (Qt, GoogleTest, the
        system, files the build generates)."""
        if GENERATED_INCLUDE_RE.search(name):
            return True
        return any(os.path.isabs(d) and os.path.exists(os.path.join(d, name)) for d in folders)

    def includes(self, f):
        """(kind, name, resolved, unresolved) for each include of a file:
        resolved is the tree file it names; unresolved says it is found
        neither in the tree nor outside it."""
        folders = self.search.get(f, [])
        for quote, name in self.raw[f]:
            resolved = self.find(f, (quote, name), folders)
            unresolved = resolved is None and quote == '"' and not self.external(name, folders)
            yield quote, name, resolved, unresolved


def strongly_connected(graph):
    """Tarjan's components of more than one node (or a node on itself)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    result = []
    counter = [0]

    def visit(v):
        # Iterative depth-first search, so deep graphs need no recursion.
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                if len(comp) > 1 or node in graph.get(node, ()):
                    result.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def describe_cycle(comp, edges):
    """One readable cycle through a component, with an include that makes each step."""
    members = set(comp)
    start = comp[0]
    path = [start]
    seen = {start}
    node = start
    while True:
        nxt = sorted(w for w in edges.get(node, {}) if w in members)
        back = [w for w in nxt if w == start]
        if back and len(path) > 1:
            path.append(start)
            break
        fresh = [w for w in nxt if w not in seen]
        if not fresh:
            path.append(start if start in nxt else nxt[0])
            break
        node = fresh[0]
        seen.add(node)
        path.append(node)
    steps = []
    for a, b in zip(path, path[1:]):
        via = edges.get(a, {}).get(b)
        steps.append("%s -> %s (%s)" % (a, b, via) if via else "%s -> %s" % (a, b))
    return "; ".join(steps)


# --- CMake link lists ------------------------------------------------------------

COMMAND_RE = re.compile(r"\b(add_library|add_executable|velmar_add_test|target_link_libraries)\s*\(", re.I)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "MODULE", "SOURCES", "LIBS",
            "EXCLUDE_FROM_ALL", "IMPORTED", "GLOBAL", "ALIAS", "WIN32", "MACOSX_BUNDLE"}


def cmake_commands(text):
    """(command, [arguments]) for the commands the check reads, comments removed."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in COMMAND_RE.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        args = text[m.end():i - 1].split()
        yield m.group(1).lower(), args


def cmake_targets(root):
    """Targets by name: folder of their CMakeLists.txt, kind, and the names they link."""
    targets = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not skipped_dir(dirpath, d))
        if "CMakeLists.txt" not in filenames:
            continue
        folder = os.path.normpath(os.path.relpath(dirpath, root)).replace(os.sep, "/")
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for command, args in cmake_commands(text):
            if not args:
                continue
            name = args[0]
            if command in ("add_library", "add_executable"):
                targets.setdefault(name, {"folder": folder, "kind": command, "links": set()})
            elif command == "velmar_add_test":
                links = set()
                if "LIBS" in args:
                    for a in args[args.index("LIBS") + 1:]:
                        if a in KEYWORDS:
                            break
                        links.add(a)
                t = targets.setdefault(name, {"folder": folder, "kind": "test", "links": set()})
                t["links"] |= links
                t["gui"] = any(a.endswith(GUI_TEST_MAIN) for a in args)
            elif command == "target_link_libraries":
                t = targets.setdefault(name, {"folder": folder, "kind": "unknown", "links": set()})
                t["links"] |= {a for a in args[1:] if a not in KEYWORDS}
    return targets


# --- The checks ------------------------------------------------------------------

def check(root, include_map, qt_headers=None, pending_path=None):
    findings = []
    tree = Tree(root, include_map)
    widgets = widget_headers(qt_headers)
    sql = sql_headers(qt_headers)

    folder_edges = {}  # folder -> {folder: "file includes name"}
    module_edges = {}
    for f in tree.files:
        src_folder = os.path.dirname(f) or "."
        src_module = os.path.splitext(f)[0]
        in_core = any(under(f, d) for d in CORE_FOLDERS)
        for quote, name, resolved, unresolved in tree.includes(f):
            if unresolved:
                findings.append("unresolved: %s includes \"%s\", found in none of the folders its targets "
                                "search (%s)" % (f, name, ", ".join(d for d in tree.search.get(f, [])
                                                                     if tree.in_tree(d)) or "none"))
            if quote == "<" and name in widgets and not may_use_widgets(f):
                findings.append("widgets: %s includes <%s>, but %s is not a window folder" % (f, name, src_folder))
            if quote == '"' and not may_use_widgets(f) and name.split("/")[0] in ("QtWidgets", "QtPrintSupport"):
                findings.append("widgets: %s includes \"%s\", but %s is not a window folder" % (f, name, src_folder))
            if in_core and quote == "<" and name in sql:
                findings.append("core: %s includes <%s>, but QtSql belongs to the data layer" % (f, name))
            if resolved is None:
                continue
            if resolved.startswith("..") or resolved.startswith("/"):
                continue
            if in_core and any(under(resolved, d) for d in DATA_LAYER):
                findings.append("core: %s includes %s from the data layer (%s)"
                                % (f, name, os.path.dirname(resolved)))
            dst_folder = os.path.dirname(resolved) or "."
            dst_module = os.path.splitext(resolved)[0]
            if dst_folder != src_folder:
                folder_edges.setdefault(src_folder, {}).setdefault(dst_folder, "%s includes %s" % (f, name))
            if dst_module != src_module:
                module_edges.setdefault(src_module, {}).setdefault(dst_module, "%s includes %s" % (f, name))
            if not may_use_widgets(f) and may_use_widgets(resolved) and os.path.basename(resolved) != "main.cpp":
                findings.append("widgets: %s includes %s from the window folder %s"
                                % (f, name, dst_folder))

    for comp in strongly_connected({k: set(v) for k, v in folder_edges.items()}):
        findings.append("folder cycle: " + describe_cycle(comp, folder_edges))
    area_edges = {}
    for src, dsts in folder_edges.items():
        for dst, why in dsts.items():
            if area_of(src) != area_of(dst):
                area_edges.setdefault(area_of(src), {}).setdefault(area_of(dst), why)
    for comp in strongly_connected({k: set(v) for k, v in area_edges.items()}):
        findings.append("area cycle: " + describe_cycle(comp, area_edges))
    for src, dsts in sorted(area_edges.items()):
        for dst, why in sorted(dsts.items()):
            finding = area_order_finding(src, dst, why)
            if finding:
                findings.append(finding)
    findings += area_table_findings()
    findings += unplaced_area_findings(tree, cmake_targets(root))
    for comp in strongly_connected({k: set(v) for k, v in module_edges.items()}):
        findings.append("file cycle: " + describe_cycle(comp, module_edges))

    # Link lists: no cycle between targets, no Widgets in a headless target.
    targets = cmake_targets(root)
    window_targets = {n for n, t in targets.items() if folder_may_use_widgets(t["folder"])
                      and t["kind"] == "add_library"}
    link_edges = {}
    for name, t in targets.items():
        for lib in sorted(t["links"]):
            if lib in targets:
                link_edges.setdefault(name, {})[lib] = "%s/CMakeLists.txt" % t["folder"]
                finding = area_order_finding(t["folder"], targets[lib]["folder"],
                                             "%s (%s/CMakeLists.txt) links %s" % (name, t["folder"], lib))
                if finding:
                    findings.append(finding)
            if name == CORE_LIBRARY and lib in SQL_LINKS:
                findings.append("core: %s (%s/CMakeLists.txt) links %s, but the core stays below the data layer"
                                % (name, t["folder"], lib))
            if folder_may_use_widgets(t["folder"]) or t.get("gui"):
                continue
            if lib in WIDGET_LINKS or lib in window_targets:
                findings.append("widgets: %s (%s/CMakeLists.txt) links %s, but %s is not a window folder"
                                % (name, t["folder"], lib, t["folder"]))
    for comp in strongly_connected({k: set(v) for k, v in link_edges.items()}):
        findings.append("link cycle: " + describe_cycle(comp, link_edges))

    # Direction: every include and every link against the layer table.
    findings += direction_findings(tree, targets)
    findings += link_direction_findings(targets)

    # The executor outside the data layer.
    pending_path = pending_path or os.path.join(root, PENDING_DEFAULT)
    pending = []
    if os.path.exists(pending_path):
        with open(pending_path, encoding="utf-8") as fh:
            for line in fh:
                line = line.split("#", 1)[0].strip()
                if line:
                    pending.append(line)
    pending_set = set(pending)
    callers = set()
    for f in tree.files:
        if any(under(f, d) for d in DATA_LAYER) or in_tests(f) or any(under(f, d) for d in EXECUTOR_EXEMPT):
            continue
        m = EXECUTOR_RE.search(strip_comments_and_strings(tree.texts[f]))
        if m:
            callers.add(f)
            if f not in pending_set:
                findings.append("executor: %s calls %s outside the data layer (common/db, common/db/stores): "
                                "move the SQL into a store" % (f, m.group(1)))
    rel_pending = os.path.relpath(pending_path, root)
    for f in pending:
        if f not in callers:
            findings.append("executor: %s is listed in %s but no longer calls the executor: "
                            "remove it from the list" % (f, rel_pending))
    return findings



def run_planted_cases(label, prefix, cases, base_files, check_tree):
    """The self-test of a tree check: each case plants its file beside base_files in a
    scratch tree and check_tree(tree, case) gives the findings. A case is (name, file, text,
    expected, ...): expected None wants no finding, a line number wants every finding to
    name file:line, a text wants every finding to hold "<file> <text>"."""
    failures = []
    for case in cases:
        name, rel, text, expected = case[:4]
        tmp = tempfile.mkdtemp(prefix=prefix)
        try:
            for path, body in list(base_files) + ([(rel, text)] if rel else []):
                full = os.path.join(tmp, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as fh:
                    fh.write(body)
            findings = check_tree(tmp, case)
            if expected is None:
                if findings:
                    failures.append("%s: expected no finding, got %s" % (name, findings))
                continue
            wanted = ("%s:%d " % (rel, expected)) if isinstance(expected, int) else ("%s %s" % (rel, expected))
            if not findings or not all(wanted in f for f in findings):
                failures.append("%s: expected a finding at %s, got %s" % (name, wanted.strip(), findings))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    for line in failures:
        print("selftest: " + line)
    if failures:
        print("%s selftest: %d of %d case(s) failed" % (label, len(failures), len(cases)))
        return 1
    print("%s selftest: %d cases as expected" % (label, len(cases)))
    return 0


def run_tree_check(argv, doc, label, selftest_help, check_tree, selftest, clean_text):
    """The command line of a tree check: --root names the tree, --selftest runs the self-test;
    findings are printed one a line and make the exit status 1."""
    parser = argparse.ArgumentParser(description=doc.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: the checkout holding this script)")
    parser.add_argument("--selftest", action="store_true", help=selftest_help)
    args = parser.parse_args(argv)
    if args.selftest:
        return selftest()
    root = os.path.abspath(args.root)
    findings = check_tree(root)
    for line in findings:
        print(line)
    if findings:
        print("%s check: %d finding(s) in %s" % (label, len(findings), root))
        return 1
    print("%s check: %s" % (label, clean_text))
    return 0

def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: the checkout holding this script)")
    parser.add_argument("--qt-headers", default=None,
                        help="the Qt include folder holding QtWidgets/ (default: the usual places)")
    parser.add_argument("--pending", default=None,
                        help="the list of files still calling the executor (default: %s)" % PENDING_DEFAULT)
    parser.add_argument("--include-map", default=None,
                        help="the include folders of each target, written by CMake at configure time "
                             "(default: %s under the tree)" % INCLUDE_MAP_DEFAULT)
    parser.add_argument("--crossings", action="store_true",
                        help="list the includes against the layer table (upward, sideways, program to program)")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    include_map = args.include_map or os.path.join(root, INCLUDE_MAP_DEFAULT)
    if not os.path.exists(include_map):
        print("layering check: no include map at %s: configure the build first (cmake -S . -B build) "
              "or name it with --include-map" % include_map)
        return 2
    if args.crossings:
        crossings = direction_findings(Tree(root, include_map), cmake_targets(root))
        for line in crossings:
            print(line)
        print("layering check: %d include(s) against the layer table" % len(crossings))
        return 0
    findings = check(root, include_map, args.qt_headers, args.pending)
    for line in findings:
        print(line)
    if findings:
        print("layering check: %d finding(s) in %s" % (len(findings), root))
        return 1
    print("layering check: no cycle, every include and link downward in the layer table and the area order, "
          "no program into another, no Widgets in a headless library, no SQL in the core, the executor only in the data layer "
          "and the listed files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
