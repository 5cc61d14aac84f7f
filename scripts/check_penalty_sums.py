#!/usr/bin/env python3
"""The penalty-sum check of the suite's source tree.

A run's corrected time is raw time + cones x cone penalty + gates x gate
penalty, and that sum is written once: PenaltySum in
common/results/correctedtime.h (the corrected-time functions beside it call
it, and so does every other place that adds penalties to a time). This check
fails (exit status 1, one line per finding) on code outside that module that
does arithmetic with a cone or gate penalty itself: a name holding
"conePenalty" or "gatePenalty" (any letter case, with or without a trailing
underscore, a call's parentheses or a conversion such as ToMs(...) around it)
next to a "*", "+" or "-" operator. Pass the penalty to PenaltySum instead.

Mentions in comments and string literals are not findings. Test folders (any
folder named tests) and the benchmarks work their expected figures out by
hand and may write the sum.

Usage: check_penalty_sums.py [--root DIR]
       check_penalty_sums.py --selftest
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import checked_pieces, run_planted_cases, run_tree_check  # noqa: E402  (read as the layering check reads them)

# --- The rules. ---------------------------------------------------------------

# The module that alone writes the sum.
SUM_MODULE = ["common/results/correctedtime.h", "common/results/correctedtime.cpp"]

# Folder names whose files (at any depth below them) may write it.
FREE_FOLDERS = {"tests", "bench"}

# A penalty operand: the name, perhaps a member path before it, a call's
# parentheses after it, or a conversion call around it.
_NAME = r"[\w.\->]*\b\w*(?:cone|gate)_?penalty\w*\b(?:\s*\(\s*\))?"
_OPERAND = r"(?:\w+\s*\(\s*)?" + _NAME + r"(?:\s*\))?"
# A binary operator: "*", "+" or "-" (not "->", "++", "--", "+=", "-=", "*=").
_OP = r"(?:\*(?!=)|\+(?![+=])|-(?![->=]))"
# The operator after an operand (a name, ")" or "]") and before the penalty,
# or after the penalty and before an operand.
_BEFORE = re.compile(r"(?<=[\w)\]])\s*" + _OP + r"\s*" + _OPERAND, re.IGNORECASE)
_AFTER = re.compile(_NAME + r"\s*\)?\s*" + _OP + r"\s*[\w(]", re.IGNORECASE)

# ------------------------------------------------------------------------------


def free_to_use(path):
    return path in SUM_MODULE or any(part in FREE_FOLDERS for part in path.split("/")[:-1])


def check(root):
    findings = []
    for f, kind, code, line in checked_pieces(root, free_to_use):
        if kind != "code":
            continue
        seen = set()
        for pattern in (_BEFORE, _AFTER):
            for m in pattern.finditer(code):
                at = line + code.count("\n", 0, m.start())
                if at in seen:
                    continue
                seen.add(at)
                findings.append("penalty sum: %s:%d writes %s by hand: call PenaltySum of %s instead"
                                % (f, at, m.group(0).strip(), SUM_MODULE[0]))
    return findings


# --- The self-test: planted sums are found, everything else passes. ----------

def selftest():
    """Plants files in a small tree and checks what the check says of each."""
    module_h = ('template <typename T, typename C>\n'
                'T PenaltySum(T raw, C cones, C gates, T conePenalty, T gatePenalty)\n'
                '{ return raw + cones * conePenalty + gates * gatePenalty; }\n')
    module_cpp = 'qint64 f(const R &r) { return ToMs(r.conePenalty) * 3; }\n'
    clean = ('// raw + cones * conePenalty in a comment is fine\n'
             'const double t = PenaltySum(raw, cones, gates, rules.conePenalty, rules.gatePenalty);\n'
             'const QString s = QStringLiteral("time + cones * conePenalty");\n'
             'out.conePenalty = values.conePenalty ? Val(*values.conePenalty) : 2;\n'
             'p->setConePenalty(ev->conePenalty);\n'
             'return settings_.eventType == 5 ? settings_.conePenalty : 2.0;\n'
             'chal.conePenalty = st_->event.rules.conePenalty > 0 ? st_->event.rules.conePenalty : 2.0;\n'
             'double conePenalty() const;\n')
    # (name, file, text, the line the finding names or None when it passes)
    cases = [
        ("untouched tree", None, None, None),
        ("double sum with gates", "announce/pages/page.cpp",
         'double f(const Run &run)\n{\n    return run.time + cones * ev.conePenalty + gates * ev.gatePenalty;\n}\n', 3),
        ("member with an underscore", "twolane/engine/pane.cpp",
         'void f()\n{\n    show(t + conePenalty_);\n}\n', 3),
        ("taking a cone off", "twolane/engine/pane2.cpp", 'const double u = t - conePenalty_;\n', 1),
        ("milliseconds through a conversion", "entry/challenge/desk.cpp",
         'qint64 c = *run.rawMs + run.cones * MsOf(conePenalty());\n', 1),
        ("penalty first", "live/pages/cells.cpp", 'double c = s.conePenalty * k + t;\n', 1),
        ("arrow member", "common/results/other.cpp", 'return raw + n * r->gatePenalty;\n', 1),
        ("upper-case name", "admin/export/x.cpp", 'double c = t + n * EventConePenalty;\n', 1),
        ("sum in a test folder", "live/pages/tests/cells_test.cpp", 'EXPECT_EQ(c, t + 2 * s.conePenalty);\n', None),
        ("sum in the benchmarks", "bench/x_bench.cpp", 'double c = t + 2 * r.conePenalty;\n', None),
    ]
    base = [(SUM_MODULE[0], module_h), (SUM_MODULE[1], module_cpp), ("live/pages/clean.cpp", clean)]
    return run_planted_cases("penalty-sum", "velmar-penalty-sums-", cases, base,
                             lambda tree, case: check(tree))


def main(argv=None):
    return run_tree_check(argv, __doc__, "penalty-sum",
                          "plant hand-written penalty sums in a scratch tree and see the check find them",
                          check, selftest,
                          "penalties are added to times only in %s" % SUM_MODULE[0])


if __name__ == "__main__":
    sys.exit(main())
