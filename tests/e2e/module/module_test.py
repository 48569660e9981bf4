"""The real module loaded and unloaded by a small host: what "media.log" holds after OpenMedia and
CloseMedia under various "_logger" files, and, for the Windows build, the module's export and
import tables, string table and version resource."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import mediatest

ARGS = None
BUILD = None

OLD_LOG = b"a log from some earlier run\n"
FRAME = "created: <TIME>\n{}closed: <TIME>\n"


def run_host(directory, *operations):
    """Runs the test host in the directory against the module; fails the test on a bad exit."""
    result = BUILD.run([ARGS.testhost, BUILD.host_path(ARGS.module)] + list(operations), cwd=directory)
    if result.returncode != 0:
        raise AssertionError("testhost %s exited %d: %s" % (" ".join(operations), result.returncode,
                                                            result.stderr.decode(errors="replace")))


class LogScenarios(unittest.TestCase):
    """One fresh directory per case: optional "_logger" and old "media.log", the calls, the log."""

    CASES = [
        # (what, "_logger" content or None, calls, expected log or None for "left as it was")
        ("no settings file", None, ["open", "close"], None),
        ("empty settings: errors only", b"", ["open", "close"], FRAME.format("")),
        ("level=0", b"level=0\n", ["open", "close"],
         FRAME.format("info:    OpenMedia: \ninfo:    CloseMedia: \n")),
        ("DOS line ends", b"max_size=2\r\nlevel=0\r\n", ["open"], FRAME.format("info:    OpenMedia: \n")),
        ("enabled=false", b"level=0\nenabled=false\n", ["open", "close"], None),
        ("max_size=0", b"level=0\nmax_size=0\n", ["open", "close"], FRAME.format("")),
        ("OpenMedia twice", b"level=0\n", ["open", "open"],
         FRAME.format("info:    OpenMedia: \ninfo:    OpenMedia: \n")),
        ("CloseMedia without OpenMedia", b"level=0\n", ["close"], FRAME.format("info:    CloseMedia: \n")),
        ("no calls at all", b"level=0\n", [], FRAME.format("")),
    ]

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="module_test_")

    def tearDown(self):
        shutil.rmtree(self.directory, ignore_errors=True)

    def write(self, name, data, directory=None):
        with open(os.path.join(directory or self.directory, name), "wb") as f:
            f.write(data)

    def read_log(self, directory=None):
        with open(os.path.join(directory or self.directory, "media.log"), "rb") as f:
            return f.read()

    def assert_log(self, expected, directory=None):
        actual = self.read_log(directory)
        mediatest.check_log(self, actual, expected, BUILD)

    def test_settings_and_calls(self):
        for number, (what, settings, calls, expected) in enumerate(self.CASES):
            for old_log in (False, True):
                with self.subTest(what, old_log=old_log):
                    directory = os.path.join(self.directory, "case%d%s" % (number, "-old" if old_log else ""))
                    os.mkdir(directory)
                    if settings is not None:
                        self.write("_logger", settings, directory)
                    if old_log:
                        self.write("media.log", OLD_LOG, directory)
                    run_host(directory, *calls)
                    if expected is not None:
                        self.assert_log(expected, directory)
                    elif old_log:
                        self.assertEqual(self.read_log(directory), OLD_LOG)
                    else:
                        self.assertFalse(os.path.exists(os.path.join(directory, "media.log")))

    def test_second_load_empties_the_log_of_the_first(self):
        self.write("_logger", b"level=0\n")
        run_host(self.directory, "open", "open")
        run_host(self.directory, "close")
        self.assert_log(FRAME.format("info:    CloseMedia: \n"))

    def test_threshold_above_info_keeps_results(self):
        self.write("_logger", b"level=1\n")
        run_host(self.directory, "open", "close", "open")
        self.assert_log(FRAME.format(""))

    def test_misaligned_stack(self):
        if not BUILD.windows:
            self.skipTest("the 32-bit Windows build only")
        self.write("_logger", b"level=0\n")
        run_host(self.directory, "misaligned:open", "close", "misaligned:close")
        self.assert_log(FRAME.format("info:    OpenMedia: \ninfo:    CloseMedia: \ninfo:    CloseMedia: \n"))


class WindowsModule(unittest.TestCase):
    """The binary itself: what a host binds, what it imports, its resources."""

    EXPORTS = sorted(["?OpenMedia@@YAHAAJ@Z", "?CloseMedia@@YAHAAJ@Z", "?StartMedia@@YAHAAJ@Z",
                      "?StopMedia@@YAHAAJ@Z", "?WriteMedia@@YAHAAJPADHAAH@Z", "?ReadMedia@@YAHAAJPADHAAH@Z"])

    def setUp(self):
        if not BUILD.windows:
            self.skipTest("the Windows build only")

    def headers(self):
        return subprocess.run([ARGS.objdump, "-p", ARGS.module], capture_output=True, check=True,
                              text=True).stdout

    def test_exports_exactly_the_six_decorated_names(self):
        table = self.headers().split("[Ordinal/Name Pointer] Table", 1)[1]
        names = re.findall(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", table, re.M)
        self.assertEqual(sorted(names), self.EXPORTS)

    def test_imports_only_system_libraries(self):
        libraries = re.findall(r"^\s*DLL Name:\s*(\S+)", self.headers(), re.M)
        self.assertEqual(sorted(set(name.lower() for name in libraries)), ["kernel32.dll", "msvcrt.dll"])

    def test_string_table_and_version(self):
        result = BUILD.run([ARGS.resource_probe, BUILD.host_path(ARGS.module)], cwd=os.path.dirname(ARGS.module))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        lines = result.stdout.decode().replace("\r\n", "\n").splitlines()
        strings = {}
        for line in lines:
            match = re.match(r"string (\d+): (.*)$", line)
            if match:
                strings[int(match.group(1))] = match.group(2)
        self.assertEqual(sorted(strings), list(range(16)))
        self.assertRegex(strings[1], r"^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$")
        self.assertEqual(len(strings[1]), 38)
        self.assertEqual({i: text for i, text in strings.items() if i != 1}, {i: "" for i in range(16) if i != 1})
        self.assertIn("file version: %s.0" % ARGS.version, lines)
        self.assertIn("FileVersion: %s" % ARGS.version, lines)
        self.assertIn("ProductVersion: %s" % ARGS.version, lines)


def main():
    global ARGS, BUILD
    parser = mediatest.argument_parser()
    parser.add_argument("--testhost", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--resource-probe")
    parser.add_argument("--objdump")
    parser.add_argument("--version")
    ARGS, BUILD, argv = mediatest.parse_arguments(parser)
    unittest.main(argv=argv, verbosity=2)


if __name__ == "__main__":
    main()
