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

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import checked_pieces, run_planted_cases, run_tree_check  # noqa: E402  (read as the layering check reads them)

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
    for f, kind, literal, line in checked_pieces(root, free_to_use):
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
    base = [(RULES_MODULE[0], module_h), (RULES_MODULE[1], module_cpp), ("live/pages/clean.cpp", clean)]
    return run_planted_cases("customer-words", "velmar-customer-words-", cases, base,
                             lambda tree, case: check(tree))


def main(argv=None):
    return run_tree_check(argv, __doc__, "customer-words",
                          "plant customer-word comparisons in a scratch tree and see the check find them",
                          check, selftest,
                          "the customer words are compared only in %s" % " and ".join(RULES_MODULE))

if __name__ == "__main__":
    sys.exit(main())
