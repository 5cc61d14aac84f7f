#!/usr/bin/env python3
"""The store-by-table check of the suite's source tree.

Each table of the event and master databases has one family folder under
common/db/stores (Driver in driver/, CombTimes in runs/, ...), and only the
code in that folder writes the table: every INSERT, UPDATE, DELETE or REPLACE
statement text that names the table sits there. Other stores and the
programs call the family's store. This check fails (exit status 1, one line
per finding) on:

  - a statement text writing a table outside the table's family folder;
  - a statement text writing a table that has no family here (a new table
    gets its family in TABLE_FAMILIES first).

A statement text is a C++ string literal holding INSERT INTO, REPLACE INTO,
UPDATE ... SET or DELETE FROM followed by the table's name (plain, or quoted
in backticks, double quotes or brackets). Names put together at run time (a
finish table's number, an archive's) are the family's own patterns and are
not read here. Test folders (any folder named tests), the shared test
support and the benchmarks seed and check rows themselves and are not held
to the rule.

Stores listed in PENDING may still write the tables listed with them until
those writes move; the list only shrinks.

Usage: check_store_tables.py [--root DIR]
       check_store_tables.py --selftest
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import cpp_pieces, in_tests, run_planted_cases, run_tree_check, source_files, under  # noqa: E402  (read as the layering check reads them)

# --- The rules. ---------------------------------------------------------------

STORES = "common/db/stores"

# Every table a statement text writes, and the family folder (under STORES)
# whose code alone writes it. Names compare without regard to case, as the
# databases compare them.
TABLE_FAMILIES = {
    "Driver": "driver",
    "CombTimes": "runs",
    "Classes": "classes",
    "ClassStatuses": "classes",
    "EventCategories": "classes",
    "CourseNames": "classes",
    "Challenge": "challenge",
    "Event": "event",
    "OzmCompTypeData": "event",
    "VarName": "event",
    "Grid": "heats",
    "GridHeat": "heats",
    "WorkDriver": "work",
    "WorkClass": "work",
    # The announcer's notices of finished runs, its display log and the
    # standings it last displayed.
    "Announce": "announce",
    "Data": "announce",
    "DrStatus": "announce",
    "Master Driver": "master",
    "Master Car": "master",
    # The report scratch table (the final positions of the match-series
    # shootouts are written through its store too).
    "crRuns": "reports",
    # The two-lane desk's copy of its result panes.
    "KasScreen": "twolane",
}

# Code that seeds and checks rows itself (besides test folders).
EXEMPT_FOLDERS = ["tests/support", "bench"]

# Files below the stores that keep the event file itself, and the tables they
# write there: the schema version is stamped by the code that creates and
# upgrades an event file, and the event's identity by the code that creates
# and opens it, which every store sits above.
EVENT_FILE_KEEPERS = {
    "common/db/eventcheck.cpp": ["Event"],
    "common/db/eventidentity.cpp": ["VarName"],
}

# Stores that still write another family's table, each with those tables,
# until their writes move to that family's store. The list only shrinks: a
# listed store that no longer writes a listed table is a finding too.
PENDING = {
}

# ------------------------------------------------------------------------------

_FAMILY_OF = {name.casefold(): (name, family) for name, family in TABLE_FAMILIES.items()}

_NAME = r'(?:`([^`]+)`|"([^"]+)"|\[([^\]]+)\]|(?!SET\b)([A-Za-z_][A-Za-z0-9_]*))'
_STATEMENT_RE = re.compile(
    r"\b(?:(?P<insert>(?:INSERT|REPLACE)(?:\s+IGNORE)?\s+INTO)\s+" + _NAME
    + r"(?=\s*(?:\(|VALUES\b|SELECT\b|$))"
    r"|(?P<update>UPDATE)\s+" + _NAME + r"(?=\s+SET\b|\s*$)"
    r"|(?P<delete>DELETE\s+FROM)\s+" + _NAME + r"(?=\s+WHERE\b|\s*$))",
    re.IGNORECASE)
_KEYWORD_GROUPS = {_STATEMENT_RE.groupindex[k] for k in ("insert", "update", "delete")}


def written_tables(text):
    """(table as written, line) of every statement text in a C++ text that
    writes a named table."""
    found = []
    for kind, piece, line in cpp_pieces(text):
        if kind != "string":
            continue
        for m in _STATEMENT_RE.finditer(piece):
            keyword = m.group("insert") or m.group("update") or m.group("delete")
            name = next(g for i, g in enumerate(m.groups(), 1) if g is not None and i not in _KEYWORD_GROUPS)
            # A known table counts whatever the letter case; an unknown name
            # only after keywords written as this code writes SQL (upper
            # case), so a message such as "Cannot post the update notice" is
            # no statement.
            if name.casefold() in _FAMILY_OF or keyword.isupper():
                found.append((name, line + piece.count("\n", 0, m.start())))
    return found


def held_to_rule(path):
    return not in_tests(path) and not any(under(path, d) for d in EXEMPT_FOLDERS)


def check(root, pending=None):
    pending = PENDING if pending is None else pending
    findings = []
    pending_seen = set()
    for f in source_files(root):
        if not held_to_rule(f):
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for name, line in written_tables(text):
            known = _FAMILY_OF.get(name.casefold())
            if known is None:
                findings.append("store tables: %s:%d writes table %s, which has no family folder: "
                                "give it one in TABLE_FAMILIES" % (f, line, name))
                continue
            table, family = known
            folder = "%s/%s" % (STORES, family)
            if table in pending.get(f, []):
                pending_seen.add((f, table))
                continue
            if not under(f, folder) and table not in EVENT_FILE_KEEPERS.get(f, []):
                findings.append("store tables: %s:%d writes %s outside %s: call the %s family's store instead"
                                % (f, line, table, folder, family))
    for f, tables in sorted(pending.items()):
        for table in tables:
            if (f, table) not in pending_seen:
                findings.append("store tables: %s is listed as still writing %s but no longer does: "
                                "remove it from PENDING" % (f, table))
    return findings


# --- The self-test: planted writers are found, everything else passes. --------

def selftest():
    """Plants files in a small tree and checks what the check says of each."""
    driver_store = ('void DriverStore::drop(DbConnection &c, int key)\n'
                    '{\n'
                    '    ExecuteSql(c, QStringLiteral("DELETE FROM Driver WHERE Key = ?"), {key});\n'
                    '    ExecuteSql(c, QStringLiteral("UPDATE Driver SET DR_Number = ?"\n'
                    '                                 " WHERE Key = ?"), {n, key});\n'
                    '}\n')
    clean_reader = ('// UPDATE Driver SET ... is the driver store\'s; this one only reads.\n'
                    'const auto sql = QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = ?");\n'
                    'const QString log = QStringLiteral("UPDATE DRIVER INFO");\n'
                    'const QString t = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table);\n')
    # (name, file, text, the line the finding names or None when it passes)
    cases = [
        ("untouched tree", None, None, None),
        ("update in another family's store", "common/db/stores/classes/classstore.cpp",
         'void f()\n{\n    run(QStringLiteral("UPDATE Driver SET DR_ClassDes = ? WHERE DR_ClassDes = ?"));\n}\n', 3),
        ("insert in a read model", "common/db/stores/readmodels/pagestore.cpp",
         'const char *s = "INSERT INTO CombTimes (CT_Run) VALUES (?)";\n', 1),
        ("delete in the data layer beside the stores", "common/db/demo.cpp",
         'auto s = QStringLiteral("DELETE FROM Classes WHERE Class_Designation = ?");\n', 1),
        ("lower-case keywords and table", "admin/main/ops/x.cpp",
         'auto s = QStringLiteral("update classes set Class_Index = ?");\n', 1),
        ("quoted table name in a raw string", "live/pages/y.cpp",
         'auto s = R"sql(\nSELECT 1;\nUPDATE `Master Driver` SET DR_LName = ?)sql";\n', 3),
        ("statement cut across literals", "common/db/stores/heats/gridstore.cpp",
         'auto s = QStringLiteral("DELETE FROM ")\n  + QStringLiteral("UPDATE Challenge SET C_Run = ?");\n', 2),
        ("the schema version stamp below the stores", "common/db/eventcheck.cpp",
         'auto s = QStringLiteral("UPDATE Event SET Event_DB_Version = ?");\n', None),
        ("another table written by the event file's keeper", "common/db/eventcheck.cpp",
         'auto s = QStringLiteral("UPDATE Driver SET DR_Total = 0");\n', 1),
        ("a pending store's listed table", "common/db/stores/challenge/liststore.cpp",
         'auto s = QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = 0");\n', None,
         {"common/db/stores/challenge/liststore.cpp": ["Driver"]}),
        ("a pending store's other table", "common/db/stores/challenge/liststore.cpp",
         'auto s = QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = 0");\n'
         'auto t = QStringLiteral("UPDATE Classes SET Class_Size = 0");\n', 2,
         {"common/db/stores/challenge/liststore.cpp": ["Driver"]}),
        ("a pending store that no longer writes its table", "common/db/stores/challenge/liststore.cpp",
         'auto s = QStringLiteral("SELECT DR_Chal_ListPlace FROM Driver");\n', "is listed",
         {"common/db/stores/challenge/liststore.cpp": ["Driver"]}),
        ("table without a family", "common/db/stores/event/eventrowstore.cpp",
         'auto s = QStringLiteral("INSERT INTO NewTable (A) VALUES (?)");\n', 1),
        ("upsert's update clause and messages", "common/db/dialect.cpp",
         'auto s = QStringLiteral("ON CONFLICT (Key) DO UPDATE SET A = excluded.A");\n'
         'report(QStringLiteral("Cannot post the update notice"));\n', None),
        ("writer in a test folder", "common/db/stores/tests/seed.cpp",
         'auto s = QStringLiteral("INSERT INTO Driver (Key) VALUES (?)");\n', None),
        ("writer in the shared test support", "tests/support/dbwriter.cpp",
         'auto s = QStringLiteral("INSERT INTO CombTimes (Key) VALUES (?)");\n', None),
        ("writer in its own family's folder", "common/db/stores/classes/templatestore.cpp",
         'auto s = QStringLiteral("DELETE FROM EventCategories");\n'
         'auto t = QStringLiteral("INSERT INTO Classes (A) SELECT A FROM Other");\n', None),
    ]
    base = [(STORES + "/driver/driverstore.cpp", driver_store), ("announce/pages/reader.cpp", clean_reader)]
    return run_planted_cases("store-tables", "velmar-store-tables-", cases, base,
                             lambda tree, case: check(tree, case[4] if len(case) > 4 else {}))


def main(argv=None):
    return run_tree_check(argv, __doc__, "store-tables",
                          "plant table writers in a scratch tree and see the check find them",
                          check, selftest,
                          "every table is written only in its family folder under %s" % STORES)

if __name__ == "__main__":
    sys.exit(main())
