"""Shared pieces of the end-to-end tests: running a program of either build, and comparing logs.

Expected logs are written with LF line ends and two placeholders:
  <TIME>  the 24-character time text of the opening and closing lines
  <EXE>   the full path of the host executable, as the module reports it
On Windows the module writes CRLF; the expected text is converted before the byte-wise comparison.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

TIME_TEXT = rb"(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) " \
            rb"[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}"


class Build:
    """One build tree: native (programs run directly) or win32 (programs run under Wine)."""

    def __init__(self, binary_dir, runner=""):
        self.binary_dir = binary_dir
        self.runner = shlex.split(runner)
        self.windows = bool(self.runner)

    @property
    def newline(self):
        return b"\r\n" if self.windows else b"\n"

    def program(self, name):
        return name + ".exe" if self.windows else name

    def module_file(self):
        return "media.dll" if self.windows else "media.so"

    def environment(self, cwd, env=None):
        """The environment of a program run in cwd, with env added."""
        full_env = dict(os.environ)
        if env:
            full_env.update(env)
        if not self.windows:
            # The native module finds the simulator NL210_32.DLL through the library path.
            full_env["LD_LIBRARY_PATH"] = cwd + os.pathsep + full_env.get("LD_LIBRARY_PATH", "")
        return full_env

    def run(self, argv, cwd, env=None, stdin=None, timeout=600):
        return subprocess.run(self.runner + list(argv), cwd=cwd, env=self.environment(cwd, env), input=stdin,
                              capture_output=True, timeout=timeout)

    def host_path(self, path):
        """The path of a file as the module sees it: a Wine drive path in the Windows build."""
        if not self.windows:
            return path
        return "Z:" + os.path.abspath(path).replace("/", "\\")


class RunFolders:
    """The folders of one run of a suite: tests/e2e/SUITE/runs/run-XXXXXXXX/NAME in the build.
    Each run has a parent of its own, so that runs of a suite at the same time in one build folder
    never share a folder. The parent is removed when the run passed and kept to be looked at when
    it failed."""

    def __init__(self, build, suite):
        parent = os.path.join(build.binary_dir, "tests", "e2e", suite, "runs")
        os.makedirs(parent, exist_ok=True)
        self.path = os.path.realpath(tempfile.mkdtemp(prefix="run-", dir=parent))
        # As an ordinary folder, not mkdtemp's private one: a case may run a host as another user.
        os.chmod(self.path, 0o755)

    def folder(self, name):
        """A new empty folder of this run."""
        path = os.path.join(self.path, name)
        os.makedirs(path)
        return path

    def finish(self, passed):
        if passed:
            shutil.rmtree(self.path, ignore_errors=True)
        else:
            sys.stderr.write("the run's folders are kept in %s\n" % self.path)


def run_suite(argv, runs):
    """Runs the calling script's unittest cases, keeps the run's folders when one failed, and exits
    with the result."""
    passed = unittest.main(module="__main__", argv=argv, verbosity=2, exit=False).result.wasSuccessful()
    runs.finish(passed)
    sys.exit(0 if passed else 1)


def _placeholder_pattern(data, exe_path):
    """The regex bytes of an expected text: <TIME> and <EXE> as described above, the rest as it is."""
    pattern = b""
    for part in re.split(rb"(<TIME>|<EXE>)", data):
        if part == b"<TIME>":
            pattern += TIME_TEXT
        elif part == b"<EXE>":
            pattern += re.escape(exe_path if isinstance(exe_path, bytes) else exe_path.encode())
        else:
            pattern += re.escape(part)
    return pattern


def expected_log_pattern(expected, build, exe_path=""):
    """A regex over the actual bytes: the expected text with placeholders, line ends as stored."""
    data = expected.encode() if isinstance(expected, str) else expected
    data = data.replace(b"\r\n", b"\n").replace(b"\n", build.newline)
    return re.compile(_placeholder_pattern(data, exe_path) + rb"\Z", re.S)


def first_difference(actual, expected_lines, build, exe_path=""):
    """Compares the complete lines of a log being written with the lines it is to hold (texts
    with placeholders, no line ends). Gives how many of them it holds so far, and the account of
    its first line that differs from them, or None: a test that waits for a log's lines can fail
    at that line instead of waiting for lines that can no longer come."""
    lines = actual.split(build.newline)[:-1]
    for index, line in enumerate(lines):
        if index >= len(expected_lines):
            return index, "line %d is one too many: %r" % (index + 1, line.decode(errors="replace"))
        wanted = expected_lines[index]
        wanted = wanted.encode() if isinstance(wanted, str) else wanted
        if not re.fullmatch(_placeholder_pattern(wanted, exe_path), line, re.S):
            return index, "line %d differs:\n  expected %r\n  actual   %r" % (
                index + 1, wanted.decode(errors="replace"), line.decode(errors="replace"))
    return len(lines), None


def log_matches(actual, expected, build, exe_path=""):
    return expected_log_pattern(expected, build, exe_path).match(actual) is not None


def show_difference(actual, expected, build):
    """A readable account of two logs for a failing test."""
    exp = expected.encode() if isinstance(expected, str) else expected
    exp = exp.replace(b"\r\n", b"\n").replace(b"\n", build.newline)
    sys.stderr.write("--- expected\n%s\n--- actual\n%s\n" % (exp.decode(errors="replace"),
                                                              actual.decode(errors="replace")))


def check_log(testcase, actual, expected, build, exe_path=""):
    """Fails the test case, showing both logs, unless the actual log matches the expected one."""
    if not log_matches(actual, expected, build, exe_path):
        show_difference(actual, expected, build)
        testcase.fail("media.log differs")


def argument_parser():
    """The options every end-to-end test gets from the build: --build-dir and --runner."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runner", default="")
    return parser


def parse_arguments(parser):
    """The test's options, its build, and the arguments left for unittest.main."""
    args, rest = parser.parse_known_args()
    return args, Build(args.build_dir, args.runner), [sys.argv[0]] + rest


def run_table(cases, run_case, separator="; "):
    """Runs each case (its title first) through run_case, which returns its problems; reports the
    failing ones and a count, and gives the exit status of the test."""
    failed = 0
    for case in cases:
        problems = run_case(case)
        if problems:
            failed += 1
            sys.stderr.write("FAIL %s: %s\n" % (case[0], separator.join(problems)))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0
