#!/usr/bin/env python3
"""The column-name check of the suite's source tree.

Each table family under common/db/stores has one header naming its tables
and their columns (common/db/stores/driver/drivercolumns.h, ...): a namespace
per table under vm::col holding `table` and one constant per column, spelled
as the column is (col::Driver::DR_ClassDes). The headers are written from the
schema files (common/schema/*.schema) by this script:

    scripts/check_store_columns.py --write

after a table or column is added there. Statement texts stay literal SQL (the
store-by-table check reads them); code that picks a column by name outside a
statement text (value readers, row mapping, field lists, placeholder maps)
takes the header's constant. This check fails (exit status 1, one line per
finding) on:

  - a schema table with no family (TABLE_FAMILIES in check_store_tables.py,
    or READ_FAMILIES here for tables no statement writes);
  - a family header missing or differing from what the schema gives;
  - a column-shaped name in a string literal of the data layer (common/db)
    that no family header declares: a misspelt or dropped column;
  - a string literal holding exactly one column name, anywhere outside the
    test folders, the shared test support and the benchmarks: name the
    column through its header's constant instead.

A column-shaped name is a word that begins with the prefix of a schema
column written with an underscore (DR_, CT_, Class_, AN_, ...), followed by
the underscore and more. Files listed in PENDING may still pick the listed
number of columns by literal until they move to the constants; the list only
shrinks. Files in OWN_SPELLING name fields another party spells (a service's
field names, a picker's field list) and keep their literals.

Usage: check_store_columns.py [--root DIR]
       check_store_columns.py --write [--root DIR]
       check_store_columns.py --selftest
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import cpp_pieces, in_tests, run_planted_cases, run_tree_check, source_files, under  # noqa: E402
from check_store_tables import EXEMPT_FOLDERS, STORES, TABLE_FAMILIES  # noqa: E402

SCHEMAS = ["common/schema/event.schema", "common/schema/master.schema"]
DATA_LAYER = "common/db"

# Tables no statement text writes (read only, or written through names put
# together at run time), and their family folders.
READ_FAMILIES = {
    "CombTimesSAT": "runs",
    "Finish": "finish",
    "KasClassMap": "classes",
    "ReportList": "reports",
    "Mfg_Tire": "master",
    "Mfg_Car": "master",
    "Mfg_Shock": "master",
    "Mfg_Oil": "master",
    "Mfg_Muffler": "master",
    "Mfg_Spark": "master",
    "Mfg_Wheel": "master",
}

# Tables named Base<n> that share the columns of Base and get no namespace of
# their own (the finish lists of the tests of an event).
NUMBERED_COPIES = ["Finish"]

# Names with a column's prefix that are no column of a table: the class
# table's run columns, made in memory from a class's runs.
NOT_TABLE_COLUMNS = ["CT_C%1_R%2"]

# Files whose literals name fields that another party spells, read from the
# columns without regard to case: the entrant push service's field names, and
# the report selection's field list as the user picks from it and writes it in
# a formula. They keep their own spelling and are not read for column picks.
OWN_SPELLING = [
    "admin/signup/registration/entrantpush.cpp",
    "admin/signup/registration/driverselection.cpp",
    "common/reportselection/selectionfilter.cpp",
]

# Files that still pick columns by literal, with how many such literals they
# hold, until they take the headers' constants. The list only shrinks. The
# files of common/db below the stores are here because the stores include
# them: they reach a family header when their code moves into its family.
PENDING = {
    "common/db/classtable.cpp": 12,
    "common/db/eventcheck.cpp": 7,
    "common/db/stores/event/eventrow.cpp": 40,
    "common/db/eventsettings.cpp": 12,
}

# ------------------------------------------------------------------------------


def table_name(schema_name):
    """A schema file's table name as the statements write it: "[Master_Driver]"
    is the table "Master Driver"."""
    if schema_name.startswith("["):
        return schema_name[1:-1].replace("_", " ")
    return schema_name


def namespace_of(table):
    return table.replace(" ", "")


def read_schema(text):
    """[(table, [column, ...])] of a schema text, in file order."""
    tables = []
    for raw in text.splitlines():
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        words = line.split()
        if not raw.startswith((" ", "\t")):
            if words[0] == "table":
                tables.append((table_name(words[1]), []))
            continue
        if tables and words[0] not in ("index", "unique"):
            tables[-1][1].append(words[0])
    return tables


def schema_tables(root):
    """{table: (columns, schema file)} of every schema file; a table two files
    declare alike counts once."""
    found = {}
    problems = []
    for rel in SCHEMAS:
        with open(os.path.join(root, rel), encoding="utf-8") as fh:
            for table, columns in read_schema(fh.read()):
                if table in found and found[table][0] != columns:
                    problems.append("store columns: %s declares table %s with other columns than %s"
                                    % (rel, table, found[table][1]))
                    continue
                found.setdefault(table, (columns, rel))
    copies = re.compile(r"^(%s)(\d+)$" % "|".join(map(re.escape, NUMBERED_COPIES)))
    for table in list(found):
        m = copies.match(table)
        if m and m.group(1) in found:
            if found[table][0] != found[m.group(1)][0]:
                problems.append("store columns: table %s differs from %s, whose columns it should share"
                                % (table, m.group(1)))
            del found[table]
    return found, problems


def families(tables):
    """{family: [table, ...]} in schema order, and the tables with no family."""
    known = {}
    for name, family in list(TABLE_FAMILIES.items()) + list(READ_FAMILIES.items()):
        known[name.casefold()] = family
    by_family, homeless = {}, []
    for table in tables:
        family = known.get(table.casefold())
        if family is None:
            homeless.append(table)
        else:
            by_family.setdefault(family, []).append(table)
    return by_family, homeless


def header_path(family):
    return "%s/%s/%scolumns.h" % (STORES, family, family)


def header_text(family, tables, schema):
    """The header of a family, as --write writes it."""
    sources = sorted({schema[t][1] for t in tables})
    out = ["// The tables of the %s family and their columns, as" % family,
           "// %s declare%s them." % (" and ".join(sources), "" if len(sources) > 1 else "s"),
           "// Written by scripts/check_store_columns.py --write from the schema files:",
           "// change the schema, then run it. Statement texts name the columns in",
           "// their SQL; code that picks a column by name takes these constants.",
           "#pragma once",
           "",
           "#include <QLatin1StringView>",
           "",
           "namespace vm::col {"]
    for table in tables:
        columns = schema[table][0]
        out.append("")
        if table in NUMBERED_COPIES:
            out.append("// %s1, %s2, ... have the columns of %s." % (table, table, table))
        out.append("namespace %s {" % namespace_of(table))
        out.append('inline constexpr QLatin1StringView table{"%s"};' % table)
        for c in columns:
            out.append('inline constexpr QLatin1StringView %s{"%s"};' % (c, c))
        out.append("} // namespace %s" % namespace_of(table))
    out += ["", "} // namespace vm::col", ""]
    return "\n".join(out)


def expected_headers(root):
    """{header path: text} the schema gives, and the findings on the way."""
    schema, problems = schema_tables(root)
    by_family, homeless = families(list(schema))
    for table in homeless:
        problems.append("store columns: schema table %s has no family folder: give it one in "
                        "TABLE_FAMILIES (written tables) or READ_FAMILIES" % table)
    return {header_path(f): header_text(f, tables, schema) for f, tables in by_family.items()}, schema, problems


def column_prefixes(schema):
    prefixes = set()
    for columns, _ in schema.values():
        for c in columns:
            if "_" in c.strip("_"):
                prefixes.add(c.split("_", 1)[0])
    return prefixes


def literal_findings(root, schema, pending):
    """Column-shaped names in the data layer's literals that no header
    declares, and literals picking one column outside the statements."""
    declared = {c.casefold() for columns, _ in schema.values() for c in columns} | {t.casefold() for t in schema}
    prefixes = "|".join(sorted(map(re.escape, column_prefixes(schema))))
    shaped = re.compile(r"\b(?:%s)_[A-Za-z0-9_]*[A-Za-z0-9]" % prefixes)
    # A name put together at run time ("CT_C%1_R%2") stands for the columns
    # its numbers make.
    pattern = re.compile(r"\b(?:%s)_(?:[A-Za-z0-9_]|%%\d)*(?:[A-Za-z0-9]|%%\d)" % prefixes)
    whole = {c for columns, _ in schema.values() for c in columns if shaped.fullmatch(c)}

    def known(name):
        if name in NOT_TABLE_COLUMNS:
            return True
        if "%" not in name:
            return name.casefold() in declared
        made = re.compile(re.sub(r"%\d", r"\\d+", re.escape(name).replace("\\%", "%")), re.IGNORECASE)
        return any(made.fullmatch(d) for d in declared)

    generated = {header_path(f) for f in set(TABLE_FAMILIES.values()) | set(READ_FAMILIES.values())}
    findings, picks = [], {}
    for f in source_files(root):
        if in_tests(f) or any(under(f, d) for d in EXEMPT_FOLDERS) or f in generated:
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        in_data_layer = under(f, DATA_LAYER)
        own_spelling = f in OWN_SPELLING
        for kind, piece, line in cpp_pieces(text):
            if kind != "string":
                continue
            if piece in whole and not own_spelling:
                picks.setdefault(f, []).append((line, piece))
            if not in_data_layer:
                continue
            for m in pattern.finditer(piece):
                if not known(m.group(0)):
                    findings.append("store columns: %s:%d names column %s, which no table of the schema has"
                                    % (f, line + piece.count("\n", 0, m.start()), m.group(0)))
    for f, found in sorted(picks.items()):
        allowed = pending.get(f, 0)
        if len(found) > allowed:
            line, name = found[0]
            findings.append("store columns: %s:%d picks column %s by a literal%s: take col::<Table>::%s "
                            "from the family's columns header" % (
                                f, line, name,
                                "" if not allowed else " (%d such literals, %d allowed)" % (len(found), allowed),
                                name))
        elif len(found) < allowed:
            findings.append("store columns: %s is allowed %d column literals in PENDING but holds %d: "
                            "lower it" % (f, allowed, len(found)))
    for f, allowed in sorted(pending.items()):
        if f not in picks:
            findings.append("store columns: %s is listed in PENDING but picks no column by literal: "
                            "remove it" % f)
    return findings


def check(root, pending=None):
    pending = PENDING if pending is None else pending
    headers, schema, findings = expected_headers(root)
    for path, text in sorted(headers.items()):
        full = os.path.join(root, path)
        if not os.path.exists(full):
            findings.append("store columns: %s is missing: run scripts/check_store_columns.py --write" % path)
            continue
        with open(full, encoding="utf-8") as fh:
            if fh.read() != text:
                findings.append("store columns: %s differs from the schema: run "
                                "scripts/check_store_columns.py --write" % path)
    return findings + literal_findings(root, schema, pending)


def write(root):
    headers, _, problems = expected_headers(root)
    for line in problems:
        print(line)
    if problems:
        return 1
    for path, text in sorted(headers.items()):
        full = os.path.join(root, path)
        old = None
        if os.path.exists(full):
            with open(full, encoding="utf-8") as fh:
                old = fh.read()
        if old != text:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as fh:
                fh.write(text)
            print("wrote %s" % path)
    return 0


# --- The self-test: planted faults are found, everything else passes. ---------

def selftest():
    """Plants a schema, its headers and files in a small tree and checks what
    the check says of each."""
    schema = ("kinds Event\n"
              "table Driver\n"
              "  DR_ID id\n"
              "  DR_ClassDes text(10)   # the class\n"
              "  DR_Number text(10)\n"
              "  index DR_ClassDes\n"
              "table Finish\n"
              "  FN_Order int\n"
              "table Finish1\n"
              "  FN_Order int\n")
    master = ("table [Master_Driver]\n"
              "  Key id\n"
              "  Dr_LName text(30)\n")

    def tree_files(schema_text=schema, master_text=master):
        files = [(SCHEMAS[0], schema_text), (SCHEMAS[1], master_text)]
        tables, _ = schema_tables_from({SCHEMAS[0]: schema_text, SCHEMAS[1]: master_text})
        by_family, _ = families(list(tables))
        files += [(header_path(f), header_text(f, t, tables)) for f, t in by_family.items()]
        return files

    store = STORES + "/driver/driverstore.cpp"
    reader = ('auto s = QStringLiteral("SELECT DR_ClassDes, DR_Number FROM Driver WHERE DR_ID = ?");\n'
              'auto c = q.value(col::Driver::DR_ClassDes);\n'
              'auto m = QStringLiteral("SELECT Dr_LName FROM \\"Master Driver\\"");\n')
    base = tree_files() + [(store, reader)]
    misspelt_schema = schema.replace("  DR_Number text(10)\n", "  DR_Number text(10)\n  DR_Paid int\n")
    cases = [
        ("untouched tree", None, None, None),
        ("misspelt column in a statement", STORES + "/classes/classstore.cpp",
         'void f()\n{\n    run(QStringLiteral("UPDATE Driver SET DR_ClasDes = ?"));\n}\n', 3),
        ("dropped column in a raw statement", "common/db/eventexport.cpp",
         'auto s = R"sql(\nSELECT DR_Number,\n  DR_Gone FROM Driver)sql";\n', 3),
        ("column picked by a literal in a store", STORES + "/runs/runstore.cpp",
         'auto v = q.value(QStringLiteral("DR_Number"));\n', 1),
        ("column picked by a literal in a program", "admin/export/layout.cpp",
         'const char *const kMap[] = {"<CAR>", "DR_Number"};\n', 1),
        ("pending file within its count", "admin/export/layout.cpp",
         'auto a = "DR_Number";\nauto b = "Dr_LName";\n', None, {"admin/export/layout.cpp": 2}),
        ("pending file over its count", "admin/export/layout.cpp",
         'auto a = "DR_Number";\nauto b = "Dr_LName";\n', 1, {"admin/export/layout.cpp": 1}),
        ("pending file under its count", "admin/export/layout.cpp",
         'auto a = "DR_Number";\n', "is allowed 2", {"admin/export/layout.cpp": 2}),
        ("pending file with no literal left", "admin/export/layout.cpp",
         'auto a = col::Driver::DR_Number;\n', "is listed", {"admin/export/layout.cpp": 1}),
        ("a field list of its own spelling", OWN_SPELLING[0],
         'const char *const kFields[] = {"Dr_Addr", "Dr_Car_Color"};\n', None),
        ("literals in tests and benchmarks", "common/db/stores/tests/seed.cpp",
         'auto s = QStringLiteral("DR_Number");\nauto t = QStringLiteral("SELECT DR_Nope FROM Driver");\n',
         None),
        ("column-shaped words outside the data layer", "admin/main/ops/log.cpp",
         'auto t = QStringLiteral("SELECT DR_Nope FROM Driver");\n', None),
        ("statement text naming several columns", "admin/main/ops/log.cpp",
         'auto t = QStringLiteral("DR_Number DR_ClassDes");\n', None),
        ("header edited by hand", header_path("driver"),
         dict(tree_files())[header_path("driver")].replace('{"DR_Number"}', '{"DR_Num"}'), "differs from the schema"),
        ("schema column added without a header", SCHEMAS[0], misspelt_schema, None,
         {}, "drivercolumns.h differs"),
        ("schema table without a family", SCHEMAS[0], schema + "table Lonely\n  LO_A int\n", None,
         {}, "Lonely has no family"),
        ("numbered copy differing from its base", SCHEMAS[0], schema + "table Finish2\n  FN_Other int\n", None,
         {}, "Finish2 differs from Finish"),
    ]

    def check_case(tree, case):
        findings = check(tree, case[4] if len(case) > 4 else {})
        if len(case) > 5:
            # A finding about a file other than the planted one: wanted among
            # the findings, which are then taken as passed.
            wanted = case[5]
            if any(wanted in f for f in findings):
                return []
            return findings or ["expected a finding holding %r" % wanted]
        return findings

    return run_planted_cases("store-columns", "velmar-store-columns-", cases, base, check_case)


def schema_tables_from(texts):
    """schema_tables over texts given by path instead of a tree."""
    import tempfile
    import shutil
    tmp = tempfile.mkdtemp(prefix="velmar-store-columns-schema-")
    try:
        for rel, text in texts.items():
            full = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as fh:
                fh.write(text)
        return schema_tables(tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main(argv=None):
    argv = list(sys.argv[1:] if argv is None else argv)
    if "--write" in argv:
        argv.remove("--write")
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        if "--root" in argv:
            root = argv[argv.index("--root") + 1]
        return write(os.path.abspath(root))
    return run_tree_check(argv, __doc__, "store-columns",
                          "plant misspelt columns, column literals and stale headers in a scratch tree "
                          "and see the check find them",
                          check, selftest,
                          "the columns headers match the schema, every column named in the data layer is one, and columns are picked through the headers")


if __name__ == "__main__":
    sys.exit(main())
