#!/usr/bin/env python3
"""The customer-words check of the suite's source tree.

Which club, edition or client an event belongs to is decided in one place,
common/core/customerrules.{h,cpp} (namespace vm::customer): every other file
asks its named predicates (IsFarholtChair, IsMirbEdition ...) and never
compares the words itself. This check fails (exit status 1, one line per
finding) on a C++ string literal outside that module whose text is one of the
customer words, in any letter case and with any blanks around it: such a
literal is a comparison (or a lookup) of a customer word written again.

Words in comments and in longer texts (a page title that names an edition)
are not findings. Test folders (any folder named tests) and data folders (any
folder named data) may hold the words: tests and fixtures set them up.

Usage: check_customer_words.py [--root DIR]
       check_customer_words.py --selftest
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import cpp_pieces, source_files  # noqa: E402  (read as the layering check reads them)

# --- The rules. ---------------------------------------------------------------

# The words of the customer rules: event chairs, editions and clients.
CUSTOMER_WORDS = ["FELLMARK", "Farholt", "Norvale", "QXB", "MIRB", "Tarnwick", "Dunmere"]

# The module that alone may write them.
RULES_MODULE = ["common/core/customerrules.h", "common/core/customerrules.cpp"]

# Folder names whose files (at any depth below them) may hold them.
FREE_FOLDERS = {"tests", "data"}

# ------------------------------------------------------------------------------

_WORDS = {w.casefold(): w for w in CUSTOMER_WORDS}


def free_to_use(path):
    return path in RULES_MODULE or any(part in FREE_FOLDERS for part in path.split("/")[:-1])


def check(root):
    findings = []
    for f in source_files(root):
        if free_to_use(f):
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for kind, literal, line in cpp_pieces(text):
            word = _WORDS.get(literal.strip().casefold()) if kind == "string" else None
            if word:
                findings.append('customer word: %s:%d writes "%s": ask a predicate of %s instead'
                                % (f, line, literal, RULES_MODULE[0]))
    return findings


# --- The self-test: planted comparisons are found, everything else passes. ----

def selftest():
    """Plants files in a small tree and checks what the check says of each."""
    module_h = ('// "Farholt" and "MIRB" as words of the rules\n'
                'bool IsFarholtChair(const QString &chair);\n')
    module_cpp = ('bool IsFarholtChair(const QString &chair) { return chair == QLatin1String("Farholt"); }\n'
                  'bool IsMirbClient(const QString &c) { return c.toUpper() == QLatin1String("MIRB"); }\n')
    clean = ('// The Farholt chair counts by prefix ("Farholt", "QXB" in comments are fine).\n'
             '/* "Norvale" in a block comment */\n'
             'const QString title = QStringLiteral("Tarnwick Shootout");\n'
             'bool f(const QString &c) { return customer::IsFarholtChair(c); }\n'
             "const char quote = '\"';\n"
             'const QString other = QStringLiteral("Farholtish");\n')
    # (name, file, text, the line the finding names or None when it passes)
    cases = [
        ("untouched tree", None, None, None),
        ("equality in a source", "live/pages/page.cpp",
         'bool f(const QString &c)\n{\n    return c == QLatin1String("Farholt");\n}\n', 3),
        ("lower-case word in a header", "entry/recording/desk.h",
         '#pragma once\ninline bool norvale(const Ev &e) { return e.isChair("norvale"); }\n', 2),
        ("padded word", "admin/main/x.cpp", 'bool m = edition.trimmed() == u" MIRB "_s;\n', 1),
        ("raw string", "announce/pages/y.cpp", 'const char *w = R"x(QXB)x";\n', 1),
        ("wide literal after a comment", "live/core/z.cpp",
         '/* FELLMARK\n   edition */\nbool b = s == L"FELLMARK";\n', 3),
        ("word in a list", "entry/deskcore/w.cpp",
         'const QStringList l{QStringLiteral("Dunmere"), QStringLiteral("Tarnwick")};\n', 1),
        ("word in a test folder", "live/pages/tests/page_test.cpp", 'Set(QStringLiteral("Farholt"));\n', None),
        ("word in a data folder", "common/data/seed.h", 'const char *chair = "Norvale";\n', None),
    ]
    failures = []
    for name, rel, text, expected_line in cases:
        tmp = tempfile.mkdtemp(prefix="velmar-customer-words-")
        try:
            for path, body in [(RULES_MODULE[0], module_h), (RULES_MODULE[1], module_cpp),
                               ("live/pages/clean.cpp", clean)] + ([(rel, text)] if rel else []):
                full = os.path.join(tmp, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as fh:
                    fh.write(body)
            findings = check(tmp)
            if expected_line is None:
                if findings:
                    failures.append("%s: expected no finding, got %s" % (name, findings))
            else:
                wanted = "%s:%d " % (rel, expected_line)
                if not findings or not all(wanted in f for f in findings):
                    failures.append("%s: expected a finding at %s, got %s" % (name, wanted.strip(), findings))
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    for line in failures:
        print("selftest: " + line)
    if failures:
        print("customer-words selftest: %d of %d case(s) failed" % (len(failures), len(cases)))
        return 1
    print("customer-words selftest: %d cases as expected" % len(cases))
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: the checkout holding this script)")
    parser.add_argument("--selftest", action="store_true",
                        help="plant customer-word comparisons in a scratch tree and see the check find them")
    args = parser.parse_args(argv)
    if args.selftest:
        return selftest()
    root = os.path.abspath(args.root)
    findings = check(root)
    for line in findings:
        print(line)
    if findings:
        print("customer-words check: %d finding(s) in %s" % (len(findings), root))
        return 1
    print("customer-words check: the customer words are compared only in %s" % " and ".join(RULES_MODULE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
