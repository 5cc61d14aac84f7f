#!/usr/bin/env python3
"""The layering check finds what it is meant to find.

Each case copies the suite's source tree (the files the check reads) into a
temporary folder, plants one fault, and runs scripts/check-layers.sh on the
copy: the untouched copy passes, every planted fault fails with its finding.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.dirname(SCRIPTS)
CHECK = os.path.join(SCRIPTS, "check-layers.sh")
# The include folders of each target, as CMake wrote them at configure time
# (ctest passes the build folder's; paths in it are moved to the copy).
INCLUDE_MAP = os.environ.get("VELMAR_LAYERING_MAP", os.path.join(SOURCE, "build", "layering-includes.tsv"))


def copy_tree(target):
    def ignore(folder, names):
        rel = os.path.relpath(folder, SOURCE)
        skipped = []
        for n in names:
            full = os.path.join(folder, n)
            if os.path.isdir(full):
                if n.startswith(".") or n.startswith("build"):
                    skipped.append(n)
            elif not (n.endswith((".h", ".cpp", ".txt")) or n == "CMakeLists.txt") or rel.startswith("build"):
                skipped.append(n)
        return skipped

    shutil.copytree(SOURCE, target, ignore=ignore)


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="velmar-layers-")
        self.root = os.path.join(self.tmp, "src")
        copy_tree(self.root)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def append(self, rel, text):
        with open(self.path(rel), "a", encoding="utf-8") as fh:
            fh.write(text)

    def write(self, rel, text):
        os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
        with open(self.path(rel), "w", encoding="utf-8") as fh:
            fh.write(text)

    def run_check(self):
        p = subprocess.run([CHECK, "--root", self.root, "--include-map", INCLUDE_MAP], capture_output=True,
                           text=True)
        return p.returncode, p.stdout + p.stderr

    def assertFails(self, *expected):
        rc, out = self.run_check()
        self.assertEqual(rc, 1, out)
        for text in expected:
            self.assertIn(text, out)
        return out

    def test_the_tree_as_it_is_passes(self):
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_a_folder_cycle_fails(self):
        # core reaching back into db closes the loop db -> core -> db.
        self.append("common/core/textutil.cpp", '\n#include "db/eventdatabase.h"\n')
        out = self.assertFails("folder cycle:", "common/core -> common/db", "common/db -> common/core")
        self.assertIn("common/core/textutil.cpp includes db/eventdatabase.h", out)

    def test_a_longer_folder_cycle_fails(self):
        # timerlink -> common already; common/io -> recording -> timerlink -> common/io.
        self.append("common/io/serialport.h", '\n#include "recording/finishlist.h"\n')
        self.assertFails("folder cycle:", "common/io -> common/recording")

    def test_a_folder_cycle_through_bare_names_fails(self):
        # The pages find standings headers through the announce folder and
        # their own by bare name through the pages folder the pages library
        # exports: a standings header the pages compile reaching back into
        # them by bare name closes the loop pages -> standings -> pages.
        self.append("announce/standings/classstandings.h", '\n#include "classpage.h"\n')
        out = self.assertFails("folder cycle:", "announce/pages -> announce/standings",
                               "announce/standings -> announce/pages")
        self.assertIn("announce/standings/classstandings.h includes classpage.h", out)

    def test_an_area_cycle_fails(self):
        # VmAdmin's window opens the master windows (admin/main ->
        # admin/signup/master); a finder reaching into the window's
        # controller closes a loop between the two areas that no two single
        # folders make.
        self.append("admin/signup/master/finders.cpp", '\n#include "main/logic/actionstates.h"\n')
        out = self.assertFails("area cycle:", "admin/signup -> admin/main", "admin/main -> admin/signup")
        self.assertIn("admin/signup/master/finders.cpp includes main/logic/actionstates.h", out)
        self.assertNotIn("folder cycle:", out)

    def test_an_include_or_link_against_the_area_order_fails(self):
        # Two areas of VmAdmin that do not use each other: the heats reaching
        # into the time editors, and the season points linking the results
        # pages, close no cycle but go against the area order; the sign-up
        # windows reaching into the main window's controller go the wrong way.
        self.append("admin/heats/classstatus.cpp", '\n#include "../timeedit/runtext.h"\n')
        self.append("admin/points/CMakeLists.txt", "\ntarget_link_libraries(velmar_seasonpoints PRIVATE velmar_export)\n")
        self.append("admin/signup/master/finders.cpp", '\n#include "main/logic/actionstates.h"\n')
        out = self.assertFails(
            "area order: admin/heats uses admin/timeedit (admin/heats/classstatus.cpp includes ../timeedit/runtext.h)"
            ", but AREA_USES lets admin/heats use no other area",
            "area order: admin/points uses admin/export (velmar_seasonpoints (admin/points/CMakeLists.txt) links "
            "velmar_export), but AREA_USES lets admin/points use no other area",
            "area order: admin/signup uses admin/main (admin/signup/master/finders.cpp includes "
            "main/logic/actionstates.h), but AREA_USES lets admin/signup use admin/entrants")
        self.assertNotIn("area cycle: admin/heats", out)

    def test_a_wrong_way_include_between_areas_fails_with_its_rule(self):
        # The sign-up desk sits in a tier below VmAdmin's configuration, and
        # VmLive's page writers beside its settings: neither include closes a
        # cycle, both go against the area order, one upward, one sideways.
        self.append("admin/signup/master/finders.cpp", '\n#include "../../config/eventconfig.h"\n')
        self.append("live/pages/liverank.cpp", '\n#include "../core/livesettings.h"\n')
        out = self.assertFails(
            "area order: admin/signup uses admin/config (admin/signup/master/finders.cpp includes "
            "../../config/eventconfig.h), but AREA_USES lets admin/signup use admin/entrants; upward: admin/config "
            "lies in a tier above admin/signup in AREA_TIERS",
            "area order: live/pages uses live/core (live/pages/liverank.cpp includes ../core/livesettings.h), "
            "but AREA_USES lets live/pages use no other area; sideways: live/core lies beside live/pages in one "
            "tier of AREA_TIERS")
        self.assertNotIn("cycle:", out)

    def test_an_area_in_no_tier_fails(self):
        # A new folder of a program gets its place in the order before it
        # passes, whether or not anything uses it yet; one the main window
        # already includes says so for the include too.
        self.write("admin/plantedarea/planted.h", "#pragma once\nint Planted();\n")
        self.write("tools/plantedtool/planted.cpp", "int PlantedTool();\n")
        self.append("admin/main/frmmain.cpp", '\n#include "../plantedarea/planted.h"\n')
        self.assertFails(
            "area order: admin/plantedarea (admin/plantedarea/planted.h) lies in no tier of AREA_TIERS",
            "area order: tools/plantedtool (tools/plantedtool/planted.cpp) lies in no tier of AREA_TIERS",
            "area order: admin/main uses admin/plantedarea (admin/main/frmmain.cpp includes "
            "../plantedarea/planted.h), but AREA_USES lets admin/main use admin/challenges")

    def test_the_area_tables_hold_each_other(self):
        # The order and the uses checked against each other: a use into a
        # tier above or into the same tier, an area in no tier or in two, an
        # area filed under another program, a program with no order.
        sys.path.insert(0, SCRIPTS)
        import check_layers
        tiers = {"admin": [["admin/entrants", "admin/export"], ["admin/reports"], ["admin/main", "entry/desk"]],
                 "live": [["live/core"], ["live/core"]]}
        uses = {"admin/entrants": ["admin/reports"], "admin/export": ["admin/entrants"],
                "admin/reports": ["admin/entrants", "admin/plantedarea"], "admin/main": ["admin/reports"]}
        findings = check_layers.area_table_findings(tiers, uses, ["admin", "live", "tools"])
        self.assertEqual(sorted(findings), sorted([
            "area order: the program folder tools has no order in AREA_TIERS",
            "area order: entry/desk in the order of admin is no area of that program folder",
            "area order: live/core lies in two tiers of AREA_TIERS",
            "area order: AREA_USES lets admin/entrants use admin/reports, but upward: admin/reports lies in a "
            "tier above admin/entrants in AREA_TIERS",
            "area order: AREA_USES lets admin/export use admin/entrants, but sideways: admin/entrants lies "
            "beside admin/export in one tier of AREA_TIERS",
            "area order: AREA_USES lets admin/reports use admin/plantedarea, but admin/plantedarea lies in no "
            "tier of AREA_TIERS",
        ]))
        self.assertEqual(check_layers.area_table_findings(), [])

    def test_an_upward_include_fails(self):
        # The paper output lies below the shared results, a shared library
        # below every program, and library code below the test support.
        self.append("common/paper/sheetbook.cpp", '\n#include "results/bests.h"\n')
        self.append("common/results/bests.cpp", '\n#include "../../tools/startannounce/startannounce.h"\n'
                                                '#include "../../tests/support/fixtures.h"\n')
        out = self.assertFails(
            "upward: common/paper/sheetbook.cpp (paper) includes results/bests.h from common/results (results)",
            "upward: common/results/bests.cpp (results) includes ../../tools/startannounce/startannounce.h from "
            "tools/startannounce (program)",
            "upward: common/results/bests.cpp (results) includes ../../tests/support/fixtures.h from tests/support "
            "(test support)")
        self.assertNotIn("cycle:", out)

    def test_a_sideways_include_fails(self):
        # One program's folder into another's, and a shared layer into one
        # beside it that its row of the table does not name.
        self.append("announce/pages/classcsv.cpp", '\n#include "../../admin/export/htmlresults.h"\n')
        self.write("twolane/engine/plantdesk.cpp", '#include "../../entry/deskcore/deskcontroller.h"\n')
        self.append("common/points/pointstable.cpp", '\n#include "paper/sheetbook.h"\n')
        out = self.assertFails(
            "sideways: announce/pages/classcsv.cpp includes ../../admin/export/htmlresults.h from admin/export, "
            "another program's folder",
            "sideways: twolane/engine/plantdesk.cpp includes ../../entry/deskcore/deskcontroller.h from "
            "entry/deskcore, another program's folder",
            "sideways: common/points/pointstable.cpp (points) includes paper/sheetbook.h from common/paper (paper)")
        self.assertNotIn("cycle:", out)

    def test_a_link_against_the_layers_fails(self):
        self.append("twolane/engine/CMakeLists.txt",
                    "\ntarget_link_libraries(velmar_twolane_engine PRIVATE velmar_deskcore)\n")
        self.append("common/paper/CMakeLists.txt", "\ntarget_link_libraries(velmar_paper PRIVATE velmar_results)\n")
        self.assertFails("sideways: velmar_twolane_engine (twolane/engine/CMakeLists.txt) links velmar_deskcore "
                         "from entry/deskcore (entry)",
                         "upward: velmar_paper (common/paper/CMakeLists.txt) links velmar_results from common/results "
                         "(results)")

    def test_suite_tests_may_drive_several_programs(self):
        self.write("tests/clubday/planted_test.cpp", '#include "../../admin/export/htmlresults.h"\n'
                                                   '#include "../../twolane/engine/kasdesk.h"\n'
                                                   '#include "../support/fixtures.h"\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_a_file_in_no_layer_fails(self):
        self.write("plantedtop/planted.cpp", "int planted();\n")
        self.assertFails("layer: plantedtop/planted.cpp lies in no layer of the table")

    def test_an_include_found_nowhere_fails(self):
        self.append("announce/announcer/announcecontroller.cpp", '\n#include "plantedmissing.h"\n')
        self.append("common/core/textutil.cpp", '\n#include "pagecontext.h"\n')
        self.assertFails('unresolved: announce/announcer/announcecontroller.cpp includes "plantedmissing.h"',
                         # a header of a library the file's target does not link
                         'unresolved: common/core/textutil.cpp includes "pagecontext.h"')

    def test_two_files_including_each_other_fail(self):
        self.write("common/recording/plantfirst.h", "#pragma once\nint First();\n")
        self.write("common/recording/plantsecond.h", "#pragma once\nint Second();\n")
        self.write("common/recording/plantfirst.cpp", '#include "plantfirst.h"\n#include "plantsecond.h"\n')
        self.write("common/recording/plantsecond.cpp", '#include "plantsecond.h"\n#include "plantfirst.h"\n')
        self.assertFails("file cycle:", "common/recording/plantfirst -> common/recording/plantsecond")

    def test_a_widgets_include_in_a_headless_library_fails(self):
        self.append("common/recording/announce.cpp", "\n#include <QMessageBox>\n")
        self.assertFails("widgets: common/recording/announce.cpp includes <QMessageBox>")

    def test_a_window_header_in_a_headless_library_fails(self):
        self.append("common/results/bests.cpp", '\n#include "widgets/windowhelpers.h"\n')
        self.assertFails("widgets: common/results/bests.cpp includes widgets/windowhelpers.h from the window folder")

    def test_a_widgets_link_in_a_headless_library_fails(self):
        self.append("common/recording/CMakeLists.txt", "\ntarget_link_libraries(velmar_recording PRIVATE Qt6::Widgets)\n")
        self.append("common/timerlink/CMakeLists.txt", "\ntarget_link_libraries(velmar_timerlink PUBLIC velmar_widgets)\n")
        self.assertFails("widgets: velmar_recording (common/recording/CMakeLists.txt) links Qt6::Widgets",
                         "widgets: velmar_timerlink (common/timerlink/CMakeLists.txt) links velmar_widgets")

    def test_a_headless_test_linking_a_window_library_fails(self):
        self.append("common/tests/CMakeLists.txt",
                    "\nvelmar_add_test(common_planted_tests SOURCES planted.cpp LIBS velmar_widgets)\n")
        self.assertFails("widgets: common_planted_tests (common/tests/CMakeLists.txt) links velmar_widgets")

    def test_a_window_test_with_the_gui_main_may_link_windows(self):
        self.append("common/tests/CMakeLists.txt",
                    "\nvelmar_add_test(common_planted_tests SOURCES planted.cpp\n"
                    "  ${PROJECT_SOURCE_DIR}/tests/support/guimain.cpp LIBS velmar_widgets)\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_a_headless_folder_inside_a_window_folder_stays_headless(self):
        self.write("admin/main/logic/plantlogic.cpp", "#include <QMessageBox>\n")
        self.write("admin/main/logic/CMakeLists.txt",
                   "add_library(velmar_plantlogic STATIC plantlogic.cpp)\n"
                   "target_link_libraries(velmar_plantlogic PUBLIC Qt6::Widgets)\n")
        self.assertFails("widgets: admin/main/logic/plantlogic.cpp includes <QMessageBox>",
                         "widgets: velmar_plantlogic (admin/main/logic/CMakeLists.txt) links Qt6::Widgets")

    def test_windows_may_use_widgets(self):
        self.append("entry/desk/finishdesk.cpp", "\n#include <QMessageBox>\n")
        self.append("common/widgets/CMakeLists.txt", "\ntarget_link_libraries(velmar_widgets PRIVATE Qt6::PrintSupport)\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_a_link_cycle_fails(self):
        self.append("common/CMakeLists.txt", "\ntarget_link_libraries(velmar_data PRIVATE velmar_results)\n")
        self.assertFails("link cycle:", "velmar_data -> velmar_results")

    def test_the_core_reaching_the_data_layer_fails(self):
        self.append("common/net/ftpworker.cpp", '\n#include "db/connection.h"\n')
        self.append("common/io/comport.cpp", "\n#include <QSqlRecord>\n")
        self.append("common/core/textutil.h", "\n#include <QtSql/QSqlQuery>\n")
        self.append("common/CMakeLists.txt", "\ntarget_link_libraries(velmar_core PRIVATE Qt6::Sql SQLite::SQLite3)\n")
        self.assertFails("core: common/net/ftpworker.cpp includes db/connection.h from the data layer (common/db)",
                         "core: common/io/comport.cpp includes <QSqlRecord>, but QtSql belongs to the data layer",
                         "core: common/core/textutil.h includes <QtSql/QSqlQuery>",
                         "core: velmar_core (common/CMakeLists.txt) links Qt6::Sql",
                         "core: velmar_core (common/CMakeLists.txt) links SQLite::SQLite3")

    def test_the_data_layer_may_use_the_core_and_sql(self):
        self.append("common/db/connection.cpp", '\n#include "core/textutil.h"\n#include <QSqlQuery>\n')
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_an_executor_call_outside_the_data_layer_fails(self):
        self.append("common/timerlink/startfinish.cpp",
                    "\nnamespace vm { void Planted(DbConnection &c) { ExecuteSql(c, \"DELETE FROM Driver\"); } }\n")
        self.append("common/results/penaltycodes.cpp", "\nstatic QSqlQuery *planted = nullptr;\n")
        self.assertFails("executor: common/timerlink/startfinish.cpp calls ExecuteSql outside the data layer",
                         "executor: common/results/penaltycodes.cpp calls QSqlQuery outside the data layer")

    def test_the_executor_named_in_comments_and_texts_passes(self):
        self.append("common/timerlink/startfinish.cpp",
                    "\n// Never calls ExecuteSql; RunInTransaction belongs to the stores.\n"
                    "/* QSqlQuery */ static const char *plantedText = \"SqlTransaction\";\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def test_the_data_layer_and_tests_may_call_the_executor(self):
        self.write("common/db/stores/plantstore.cpp", "void f() { RunInTransaction(); }\n")
        self.write("common/timerlink/tests/plant_test.cpp", "void g() { ExecuteSql(); }\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)

    def listed(self, rel):
        self.append("scripts/layering-pending.txt", rel + "\n")

    def test_a_listed_file_that_no_longer_calls_the_executor_fails(self):
        gone = "common/timerlink/startfinish.cpp"
        self.listed(gone)
        self.write(gone, "// moved into a store\n")
        self.assertFails("executor: %s is listed in scripts/layering-pending.txt but no longer calls the executor"
                         % gone)

    def test_a_listed_file_that_still_calls_the_executor_passes(self):
        still = "common/timerlink/startfinish.cpp"
        self.listed(still)
        self.append(still, "\nnamespace vm { void Planted(DbConnection &c) { ExecuteSql(c, \"DELETE FROM Driver\"); } }\n")
        rc, out = self.run_check()
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[1:])
