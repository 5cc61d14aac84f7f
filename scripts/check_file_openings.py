#!/usr/bin/env python3
"""The file-opening check of the suite's source tree.

Every file the suite makes, appends to, reads from a shared folder, renames
or removes goes through the safe file layer (common/core/safefile.*: no link
followed, exclusive temporary names, the mode set on the descriptor, what was
opened checked for type and owner). This check lists every call that opens,
makes, renames or removes a file by name anywhere else (a QFile, QLockFile or
QSettings made on a name among them, sqlite3_open, and a file handed to the
desktop's viewer), and fails (exit status 1, one line per finding) on:

  - a call that the allow-list below does not name for its file: route it
    through the safe layer, or add it to ALLOWED with the reason it may stay;
  - more calls of a kind in a file than ALLOWED gives it (the count is the
    most it may make), or an entry for a call the file no longer makes: the
    list only shrinks.

The calls are found in code only (comments and string literals are left
out). Test folders (any folder named tests), the shared test support, the
benchmarks and the build tools that make the shipped data files at build
time are not held to the rule.

Usage: check_file_openings.py [--root DIR]
       check_file_openings.py --selftest
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import cpp_pieces, in_tests, run_planted_cases, run_tree_check, source_files, under  # noqa: E402  (read as the layering check reads them)

# --- The rules. ---------------------------------------------------------------

# The safe layer itself.
SAFE_LAYER = ["common/core/safefile.h", "common/core/safefile.cpp"]

# Folders not held to the rule: the benchmarks, the shared test support, and
# the tools run by the build to make shipped files from the repository.
EXEMPT_FOLDERS = ["bench", "tests", "tools/mkdata", "tools/mkbase", "tools/mklogo"]

# The calls that open, make, rename or remove a file by name. Each is a name
# (the key of ALLOWED) and the pattern of code that is the call.
CALLS = {
    "QIODevice open": r"\.open\(\s*(QIODevice|QIODeviceBase|QFile)::",
    "QSaveFile": r"(?<!<)\bQSaveFile\b(?!>)",
    "QTemporaryFile": r"(?<!<)\bQTemporaryFile\b(?!>)",
    "QFile::copy": r"\bQFile::copy\s*\(",
    "QFile::rename": r"\bQFile::rename\s*\(",
    "QFile::remove": r"\bQFile::remove\s*\(",
    "QFile::link": r"\bQFile::link\s*\(",
    "QFile::setPermissions": r"\bQFile::setPermissions\s*\(|\.setPermissions\s*\(",
    # A QFile, QLockFile or QSettings made on a name opens (or makes) that
    # file by name, whatever it is later asked to do.
    "QFile by name": r"(?<![<\w:])QFile(\s+\w+)?\s*[({](?!\s*[)}])",
    "QLockFile": r"(?<![<\w:])QLockFile(\s+\w+)?\s*[({]",
    "QDir mkpath or mkdir": r"\.(mkpath|mkdir)\s*\(",
    "QDir removeRecursively": r"\.removeRecursively\s*\(",
    "open(2)": r"(?<![\w.>])::open(at)?\s*\(",
    "fopen": r"\bf(d)?open\s*\(",
    "C++ file stream": r"\bstd::(o|i)?fstream\b",
    "rename(2)": r"(\bstd::|(?<![\w.>])::)rename(at)?\s*\(",
    "unlink(2)": r"(?<![\w.>])::unlink(at)?\s*\(",
    "mkdir(2)": r"(?<![\w.>])::mkdir\s*\(",
    "chmod(2)": r"(?<![\w.>])::chmod\s*\(",
    "symlink(2)": r"(?<![\w.>])::symlink\s*\(",
    "link(2)": r"(?<![\w.>])::link(at)?\s*\(",
    "xlsxwriter workbook": r"\bworkbook_new\s*\(",
    "QSettings file": r"(?<!class )(?<![<\w:])QSettings(\s+\w+)?\s*([({]|;)",
    "sqlite3_open": r"\bsqlite3_open(16|_v2)?\s*\(",
    "QDesktopServices": r"\bQDesktopServices::openUrl\s*\(",
}

# What may stay outside the safe layer: per file, per call, how many (the
# most) and why; a third element True marks calls being moved to the safe
# layer by work under way, whose entry may outlive them until it is removed.
ALLOWED = {
    # Memory buffers, not files.
    "admin/reports/renderer.cpp": {"QIODevice open": (1, "QBuffer: the ODF writer fills memory")},
    "admin/spreadsheets/barcodelabels.cpp": {"QIODevice open": (1, "QBuffer: the ODF writer fills memory")},
    "common/paper/pdfpages.cpp": {"QIODevice open": (1, "QBuffer: the PDF writer fills memory")},
    # The workbook library writes by name, only inside a private 0700 folder
    # of ours (QTemporaryDir); the bytes are landed by the safe layer.
    "common/paper/sheetbook.cpp": {"xlsxwriter workbook": (1, "writes inside a private QTemporaryDir only")},
    # Files of the program's own installation or given on the command line.
    "common/db/schema.cpp": {"QIODevice open": (2, "reads the schema texts built into the program (Qt resources)"),
                             "QFile by name": (2, "the QFiles of those Qt resources")},
    "common/core/secrets.cpp": {
        "QIODevice open": (2, "the copy of the secrets file (read safely) inside a private QTemporaryDir (0700) "
                              "that QSettings works on; the result is landed by ReplaceFileSafely"),
        "QSettings file": (2, "QSettings on that private copy"),
        "QFile by name": (2, "the QFiles of that private copy"),
    },
    "common/results/positions.cpp": {"QIODevice open": (1, "reads the tour challenge list file the user named"),
                                     "QFile by name": (1, "the QFile of that list, read only")},
    "admin/main/logic/adminsession.cpp": {"QTemporaryFile": (1, "probes whether an event's folder can be written: "
                                                                "an exclusive random name, removed at once")},
    "admin/config/classtemplate.cpp": {"QFile::setPermissions": (1, "adds the owner's write bit to the data folder's "
                                                                     "copy of a base file, which writableCopy takes "
                                                                     "only as this user's plain file")},
    "common/timerlink/timerlink.cpp": {"QIODevice open": (1, "reads a test timer script given on the command line"),
                                       "QFile by name": (1, "the QFile of that script, read only")},
    "twolane/engine/timerloop.cpp": {"QIODevice open": (1, "reads a test timer script given on the command line"),
                                     "QFile by name": (1, "the QFile of that script, read only")},
    "admin/import/msrevent.cpp": {
        "QIODevice open": (1, "keeps the MSR replies in the import's own QTemporaryDir"),
        "QFile::setPermissions": (1, "sets that QTemporaryDir (made by mkdtemp) to 0700"),
        "QFile by name": (1, "the QFile of a reply in that QTemporaryDir"),
    },
    # Descriptors opened with O_NOFOLLOW and checked on what was opened, in
    # the few places that need a handle of their own.
    "common/core/processend.cpp": {"open(2)": (2, "O_NOFOLLOW|O_EXCL request files of the end handshake")},
    "common/core/instancemarker.cpp": {"unlink(2)": (3, "removes its own marker by name after checking it")},
    "common/recording/announce.cpp": {
        "open(2)": (2, "the announce record's spare file: unnamed (O_TMPFILE), or O_CREAT|O_EXCL|O_NOFOLLOW"),
        "link(2)": (1, "links its unnamed spare under a new name (a link never replaces a name)"),
        "unlink(2)": (7, "removes its own spare, temporary and consumed record files"),
        "rename(2)": (3, "renames its own temporary record into place"),
        "QFile::remove": (1, "removes its own temporary record"),
    },
    "common/timerlink/dropfile.cpp": {"unlink(2)": (1, "removes an oversized drop file, after checking it is the same file")},
    "twolane/engine/startree.cpp": {"open(2)": (1, "the parallel-port device of the start tree")},
    # The event database files: SQLite opens them by name; the event file
    # operations work on the event's own name and its -wal/-shm/-journal.
    "common/db/eventschema.cpp": {"QFile::remove": (4, "removes the SQLite file it is creating after a failure")},
    "common/db/eventcopy.cpp": {"QFile::remove": (2, "RemoveEventDatabase: the event file and journals the caller removes")},
    "common/db/eventexport.cpp": {
        "QFile::remove": (1, "removes the -wal/-shm of its own temporary export"),
        "link(2)": (1, "gives its complete export its name (a link never replaces a file)"),
    },
    "common/db/eventfile.cpp": {
        "QFile::remove": (2, "the -wal/-shm of the event file the repair replaces"),
    },
    "entry/deskcore/deskdemo.cpp": {
        "QFile::remove": (1, "removes the demo event it failed to make"),
    },
    # The lock beside the registry file, in its owner-only folder: QLockFile
    # makes it exclusively (O_CREAT|O_EXCL), so a link at the name is never
    # followed, and removes it when the change is saved.
    "common/core/registry.cpp": {"QLockFile": (1, "the registry's own lock file, made exclusively in a 0700 folder")},
    # The event database: SQLite opens it by name, as every connection to it
    # does (the event file operations keep to its own name).
    "common/db/walcheckpointer.cpp": {"sqlite3_open": (1, "a second connection to the open event database")},
    # A document the program has just written through the safe layer, handed
    # to the user's own viewer: nothing is read or written here.
    # Every program opens its written files through this one opener.
    "common/widgets/desktopopener.cpp": {"QDesktopServices": (1, "opens a written document in the user's viewer where no xdg-open is found")},
    "common/core/datafile.cpp": {"QFile::remove": (1, "RemoveFile: deletes a name the caller chose")},
}

# ------------------------------------------------------------------------------

_CALL_RES = {name: re.compile(pattern) for name, pattern in CALLS.items()}


def held_to_rule(path):
    return not in_tests(path) and path not in SAFE_LAYER and not any(under(path, d) for d in EXEMPT_FOLDERS)


def file_calls(text):
    """(call name, line) of every file-opening call in the code of a C++ text."""
    found = []
    for kind, piece, line in cpp_pieces(text):
        if kind != "code":
            continue
        for name, call in _CALL_RES.items():
            for m in call.finditer(piece):
                found.append((name, line + piece.count("\n", 0, m.start())))
    return found


def check(root, allowed=None):
    allowed = ALLOWED if allowed is None else allowed
    findings = []
    for f in source_files(root):
        if not held_to_rule(f):
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        by_call = {}
        for name, line in file_calls(text):
            by_call.setdefault(name, []).append(line)
        listed = allowed.get(f, {})
        for name, lines in sorted(by_call.items()):
            count = listed.get(name, (0, ""))[0]
            if len(lines) > count:
                for line in lines[count:] if count else lines:
                    findings.append("file openings: %s:%d calls %s outside the safe layer (common/core/safefile.h): "
                                    "use the safe layer, or give the reason in ALLOWED" % (f, line, name))
        for name in sorted(listed):
            if name not in by_call and not (len(listed[name]) > 2 and listed[name][2]):
                findings.append("file openings: %s is allowed %s but no longer calls it: remove it from ALLOWED"
                                % (f, name))
    for f in sorted(allowed):
        if not os.path.exists(os.path.join(root, f)):
            findings.append("file openings: %s is in ALLOWED but no longer exists: remove it" % f)
    return findings


# --- The self-test: planted openings are found, everything else passes. -------

def selftest():
    """Plants files in a small tree and checks what the check says of each."""
    allowed = {"common/db/eventfile.cpp": {"QFile::remove": (1, "the event's own -wal")}}
    event_file = 'void drop(const QString &p)\n{\n    QFile::remove(p + QStringLiteral("-wal"));\n}\n'
    # (name, file, text, the line the finding names or a text, or None when it passes)
    cases = [
        ("untouched tree", None, None, None),
        ("QFile opened for writing", "admin/export/x.cpp",
         'void f()\n{\n    QFile out(path); out.open(QIODevice::WriteOnly);\n}\n', 3),
        ("a QFile on a name opened with a mode held elsewhere", "admin/export/m.cpp",
         'void f(QIODevice::OpenMode mode)\n{\n    QFile out(path);\n    out.open(mode);\n}\n', 3),
        ("a QFile made on a name for its permissions", "entry/deskcore/p.cpp",
         'QFile(event).setPermissions(QFile::ReadOwner | QFile::WriteOwner);\n', 1),
        ("a lock file by name", "common/core/k.cpp", 'QLockFile lock(path + QStringLiteral(".lock"));\n', 1),
        ("QSettings on a file", "admin/config/i.cpp", 'QSettings ini(path, QSettings::IniFormat);\n', 1),
        ("QSettings on the platform's own file", "announce/app/j.cpp", 'void f()\n{\n    QSettings s;\n}\n', 3),
        ("sqlite3_open", "common/db/o.cpp",
         'int rc = sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE, nullptr);\n', 1),
        ("a written file handed to the desktop", "twolane/lanes/d.cpp",
         'bool ok = QDesktopServices::openUrl(QUrl::fromLocalFile(path));\n', 1),
        ("QFile statics, a QFile without a name, declarations", "admin/main/n.cpp",
         'class QSettings;\nclass QLockFile;\nbool e = QFile::exists(p) && QFileInfo(p).isFile();\n'
         'QFile unnamed; QList<QFile *> files; QString n = QFile::decodeName(b);\n', None),
        ("QSaveFile", "admin/spreadsheets/y.cpp", '#include <QSaveFile>\nvoid f() { QSaveFile s(p); }\n', 2),
        ("a link followed by open(2)", "live/pages/z.cpp", 'int fd = ::open(name, O_WRONLY | O_CREAT, 0644);\n', 1),
        ("std::rename", "common/db/w.cpp", 'bool ok = std::rename(a, b) == 0;\n', 1),
        ("a name made by linkat(2)", "common/recording/l.cpp",
         'bool ok = ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0;\n', 1),
        ("fopen", "tools/timer/v.cpp", 'FILE *f = fopen(name, "w");\n', 1),
        ("stream", "twolane/engine/u.cpp", 'std::ofstream out(name);\n', 1),
        ("folder made by QDir", "announce/app/t.cpp", 'QDir().mkpath(folder);\n', 1),
        ("workbook by name", "common/paper/s.cpp", 'lxw_workbook *b = workbook_new(name);\n', 1),
        ("a second remove beside an allowed one", "common/db/eventfile.cpp",
         event_file + 'void g() { QFile::remove(q); }\n', 5),
        ("an allowed call that is gone", "common/db/eventfile.cpp", 'void drop() {}\n', "is allowed QFile::remove"),
        ("a call being moved that is gone", "admin/main/ops/compaction.cpp", 'void compact() {}\n', None,
         {"admin/main/ops/compaction.cpp": {"QFile::remove": (2, "moving", True)}}),
        ("calls named in comments and texts only", "admin/main/r.cpp",
         '// QFile::remove(path) and ::open( are the safe layer\'s\n'
         'const char *m = "QSaveFile out(path); out.open(QIODevice::WriteOnly)";\n', None),
        ("safe layer calls", "admin/main/q.cpp",
         'bool ok = WriteOutputFile(p, b, &e) && AppendFileSafely(l, b) && MakeFolder(d, 0700);\n'
         'ReadFileSafely(p, 10); serial.open(name, settings); window.open();\n', None),
        ("the safe layer itself", "common/core/safefile.cpp", 'int fd = ::open(n, O_RDONLY | O_NOFOLLOW);\n', None),
        ("a test folder", "admin/export/tests/x_test.cpp", 'QFile f(p); f.open(QIODevice::WriteOnly);\n', None),
    ]
    base = [("common/db/eventfile.cpp", event_file)]
    return run_planted_cases("file-openings", "velmar-file-openings-", cases, base,
                             lambda tree, case: check(tree, dict(allowed, **case[4]) if len(case) > 4 else allowed))


def main(argv=None):
    return run_tree_check(argv, __doc__, "file-openings",
                          "plant file openings in a scratch tree and see the check find them",
                          check, selftest,
                          "every file is opened, made, renamed or removed through the safe layer "
                          "or for a reason in ALLOWED")


if __name__ == "__main__":
    sys.exit(main())
