#!/usr/bin/env python3
"""What ./run.sh and ./test.sh build.

Each script runs with stand-ins for cmake and dpkg-query first on the PATH
(they log their arguments and do nothing) and a build folder that is already
configured but holds no program: ./run.sh must build the programs and
the data files they read and nothing else (no tests, no benchmarks), and
./test.sh every target before it runs the tests.
"""

import os
import stat
import subprocess
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.dirname(SCRIPTS)

PROGRAMS = ["VmAdmin", "VmEntry", "VmKas", "VmAnnounce", "VmLive", "VmStartAnnounce", "VmTimer", "VmUtils", "VmUpdateSwap",
            "velmar_basefiles", "velmar_datafiles"]


def stand_in(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class StartScripts(unittest.TestCase):
    def run_script(self, script):
        with tempfile.TemporaryDirectory(prefix="velmar-start-") as tmp:
            stubs = os.path.join(tmp, "stubs")
            build = os.path.join(tmp, "build")
            os.makedirs(stubs)
            os.makedirs(os.path.join(build, "bin"))
            open(os.path.join(build, "CMakeCache.txt"), "w").close()
            log = os.path.join(tmp, "cmake.log")
            stand_in(stubs, "cmake", 'printf "%s\\n" "$*" >> "' + log + '"\n')
            stand_in(stubs, "ctest", 'printf "ctest %s\\n" "$*" >> "' + log + '"\n')
            stand_in(stubs, "dpkg-query", 'echo "install ok installed"\n')
            env = dict(os.environ)
            env["PATH"] = stubs + os.pathsep + env.get("PATH", "")
            env["VELMAR_BUILD_DIR"] = build
            done = subprocess.run([os.path.join(SOURCE, script)], env=env, capture_output=True, text=True,
                                  timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            with open(log) as f:
                return [line.split() for line in f.read().splitlines()]

    def test_run_builds_the_programs_only(self):
        calls = [c for c in self.run_script("run.sh") if "--build" in c]
        self.assertEqual(len(calls), 1, calls)
        call = calls[0]
        self.assertIn("--target", call)
        self.assertEqual(sorted(call[call.index("--target") + 1:]), sorted(PROGRAMS))

    def test_test_builds_everything_then_runs_the_tests(self):
        calls = self.run_script("test.sh")
        builds = [c for c in calls if "--build" in c]
        self.assertEqual(len(builds), 1, calls)
        self.assertNotIn("--target", builds[0])
        self.assertEqual(calls[-1][0], "ctest")


if __name__ == "__main__":
    unittest.main()
