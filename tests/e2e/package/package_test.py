"""The release package as an integrator gets it: scripts/dist builds it into a temporary tree, twice
from the same binaries; the test checks the zip's layout, stamps and checksums, the binaries'
imports and versions, the README, and runs a commissioning session from the unpacked package alone
under Wine, as README.txt describes it."""
import hashlib
import importlib.machinery
import importlib.util
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import mediatest

ARGS = None
BUILD = None
DIST = None          # scripts/dist, loaded as a module
WORK = None          # the temporary directory of the whole run
ZIPS = []            # the package built twice
UNPACKED = None      # the package folder, unpacked from the first zip

EPOCH = 1234567890   # 2009-02-13 23:31:30 UTC: not the time of any commit
FILES = ["README.txt", "SHA256SUMS", "media.dll", "examples/_logger", "examples/demo.script",
         "examples/lwconfig.lwc", "simulator/NL210_32.DLL", "tools/lwcheck.exe", "tools/lwlog.exe",
         "tools/mediahost.exe", "recorder/NL210_32.DLL", "recorder/nlrecorder.ini", "tools/lwrec.exe"]
TOOLS = ["lwcheck", "lwlog", "mediahost", "lwrec"]


def load_dist():
    path = os.path.join(ARGS.source_dir, "scripts", "dist")
    loader = importlib.machinery.SourceFileLoader("dist", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("dist", loader))
    loader.exec_module(module)
    return module


def folder_name():
    return "media-module-" + ARGS.version


def network_file():
    """The simulator's network file: the one line 1 of the example configuration names."""
    with open(os.path.join(UNPACKED, "examples", "lwconfig.lwc"), "rb") as f:
        return f.readline().rstrip(b"\r\n").decode()


def binaries():
    return [f for f in FILES if f.lower().endswith((".exe", ".dll"))]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def setUpModule():
    global DIST, WORK, UNPACKED
    DIST = load_dist()
    WORK = tempfile.mkdtemp(prefix="package_test_")
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH))
    for run in ("first", "second"):
        result = subprocess.run([sys.executable, os.path.join(ARGS.source_dir, "scripts", "dist"),
                                 "--build-dir", os.path.join(WORK, "build"), "--out", os.path.join(WORK, run)],
                                env=env, capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError("scripts/dist failed:\n" + result.stdout[-3000:] + result.stderr)
        ZIPS.append(os.path.join(WORK, run, folder_name() + "-win32.zip"))
    with zipfile.ZipFile(ZIPS[0]) as archive:
        archive.extractall(os.path.join(WORK, "unpacked"))
    UNPACKED = os.path.join(WORK, "unpacked", folder_name())


def tearDownModule():
    if WORK:
        shutil.rmtree(WORK, ignore_errors=True)


class Archive(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(ZIPS[0])
        self.addCleanup(self.archive.close)

    def test_one_folder_with_the_package_files(self):
        prefix = folder_name() + "/"
        expected = {prefix + f for f in FILES + ["simulator/" + network_file()]}
        expected |= {prefix, prefix + "examples/", prefix + "simulator/", prefix + "tools/", prefix + "recorder/"}
        self.assertEqual(sorted(expected), sorted(self.archive.namelist()))

    def test_entries_sorted_with_fixed_stamps_and_permissions(self):
        infos = self.archive.infolist()
        self.assertEqual(sorted(i.filename for i in infos), [i.filename for i in infos])
        for info in infos:
            with self.subTest(info.filename):
                self.assertEqual(time.gmtime(EPOCH)[:6], info.date_time)
                self.assertEqual(3, info.create_system)
                mode = 0o40755 if info.is_dir() else 0o100644
                self.assertEqual(mode, info.external_attr >> 16)

    def test_two_runs_give_identical_bytes(self):
        self.assertEqual(read(ZIPS[0]), read(ZIPS[1]))

    def test_checksums_cover_every_other_file(self):
        sums = read(os.path.join(UNPACKED, "SHA256SUMS")).decode()
        listed = {}
        for line in sums.splitlines():
            digest, path = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line).groups()
            listed[path] = digest
        files = set(FILES + ["simulator/" + network_file()]) - {"SHA256SUMS"}
        self.assertEqual(sorted(files), sorted(listed))
        for path in files:
            with self.subTest(path):
                self.assertEqual(hashlib.sha256(read(os.path.join(UNPACKED, path))).hexdigest(), listed[path])


class Binaries(unittest.TestCase):
    def test_only_what_windows_xp_has_imported(self):
        objdump = DIST.cache_value(os.path.join(WORK, "build"), "CMAKE_OBJDUMP")
        DIST.check_imports(objdump, {path: os.path.join(UNPACKED, path) for path in binaries()})

    def test_no_build_path_inside(self):
        paths = [os.path.join(WORK, "build"), os.path.abspath(ARGS.source_dir)]
        for path in binaries():
            data = read(os.path.join(UNPACKED, path))
            for leaked in paths:
                with self.subTest(path, leaked=leaked):
                    self.assertNotIn(leaked.encode(), data)
                    self.assertNotIn(leaked.replace("/", "\\").encode(), data)

    def test_version_resource_carries_the_project_version(self):
        major, minor, patch = (int(n) for n in ARGS.version.split("."))
        for path in binaries():
            with self.subTest(path):
                data = read(os.path.join(UNPACKED, path))
                at = data.find(struct.pack("<I", 0xFEEF04BD))
                self.assertGreaterEqual(at, 0, "no VERSIONINFO")
                file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
                self.assertEqual((major << 16 | minor, patch << 16), (file_ms, file_ls))
                self.assertEqual((file_ms, file_ls), (product_ms, product_ls))
                self.assertIn(ARGS.version.encode("utf-16-le"), data)

    def test_same_bytes_as_this_build_tree(self):
        # Two build trees in different places, one of them with the tests: the same binaries.
        if ARGS.build_type != "Release":
            self.skipTest("this tree is built as %s, the package in Release" % ARGS.build_type)
        self.assertEqual(len(binaries()), len(ARGS.built), "this tree does not build every package binary")
        for pair in ARGS.built:
            path, built = pair.split("=", 1)
            with self.subTest(path):
                self.assertIn(path, binaries())
                self.assertEqual(read(built), read(os.path.join(UNPACKED, path)))


class Readme(unittest.TestCase):
    def setUp(self):
        self.data = read(os.path.join(UNPACKED, "README.txt"))
        self.text = self.data.decode("ascii")

    def test_plain_text_with_crlf_line_ends(self):
        self.assertTrue(self.data.endswith(b"\r\n"))
        self.assertNotIn(b"\n", self.data.replace(b"\r\n", b""))
        self.assertNotIn(b"\r", self.data.replace(b"\r\n", b""))
        self.assertNotIn("\t", self.text)
        self.assertNotIn("@", self.text, "a placeholder left unfilled")

    def test_names_the_version_every_file_and_the_tools_usage(self):
        self.assertIn(ARGS.version, self.text.splitlines()[0])
        for path in FILES + ["simulator/" + network_file()]:
            with self.subTest(path):
                self.assertIn(path.replace("/", "\\"), self.text)
        for usage in ("tools\\lwcheck.exe [--strict] [--table] [--names FILE] [--logger FILE]",
                      "mediahost.exe --script demo.script", "tools\\lwlog.exe [--config lwconfig.lwc] [--csv] [--html FILE]",
                      "[--fail-on failures [--accept-cut]]", "[--follow [--interval S]] [FILE]", "level=", "max_size=", "enabled="):
            with self.subTest(usage):
                self.assertIn(usage, self.text)


class UnpackedSession(unittest.TestCase):
    """Only files of the package, laid out as README.txt's commissioning steps say."""

    def run_tool(self, argv, cwd, env=None):
        result = BUILD.run(argv, cwd=cwd, env=env)
        output = result.stdout.decode(errors="replace")
        self.assertEqual(0, result.returncode, output + result.stderr.decode(errors="replace"))
        return output.replace("\r\n", "\n")

    def test_tools_print_the_version(self):
        for tool in TOOLS:
            with self.subTest(tool):
                output = self.run_tool([os.path.join("tools", tool + ".exe"), "--version"], UNPACKED)
                self.assertEqual("%s %s\n" % (tool, ARGS.version), output)

    def test_example_files_have_crlf_line_ends(self):
        for path in [f for f in FILES if f.startswith("examples/")] + ["simulator/" + network_file(),
                                                                          "recorder/nlrecorder.ini"]:
            with self.subTest(path):
                data = read(os.path.join(UNPACKED, path))
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""))

    def test_example_configuration_passes_the_check(self):
        self.run_tool([os.path.join(UNPACKED, "tools", "lwcheck.exe"), "lwconfig.lwc"],
                      os.path.join(UNPACKED, "examples"))

    def test_commissioning_session(self):
        folder = os.path.join(WORK, "commission")
        os.mkdir(folder)
        for path in ["media.dll", "tools/mediahost.exe", "simulator/NL210_32.DLL",
                     "simulator/" + network_file()] + [f for f in FILES if f.startswith("examples/")]:
            shutil.copy(os.path.join(UNPACKED, path), folder)
        journal = os.path.join(folder, "journal.txt")
        self.run_tool(["mediahost.exe", "--script", "demo.script"], folder,
                      env={"NLSIM_JOURNAL": BUILD.host_path(journal)})

        calls = read(journal).decode()
        self.assertIn('NLConfigLoad "%s" 0 0 0 0 -> 0\n' % network_file(), calls)
        self.assertIn("NLBacktaskLaunch 10 1 10 -> 0\n", calls)
        log = read(os.path.join(folder, "media.log")).decode()
        lines = log.split("\r\n")
        self.assertRegex(lines[0], r"\Acreated: .{24}\Z")
        self.assertRegex(lines[-2], r"\Aclosed: .{24}\Z")
        self.assertEqual("", lines[-1])
        self.assertIn("info:    StartMedia: NLBacktaskLaunch: ok ", lines)

        # The analyser of the package reads that log: every configured gate, none failed.
        csv = self.run_tool([os.path.join(UNPACKED, "tools", "lwlog.exe"), "--csv", "--config",
                             "lwconfig.lwc", "media.log"], folder).splitlines()
        self.assertEqual("id,name,reads,read_failures,fallbacks,writes,write_failures,retries,wrong_id,"
                         "last_failure,log_cut", csv[0])
        with open(os.path.join(folder, "lwconfig.lwc")) as config:
            ids = [line.split(",")[0] for line in config.read().splitlines()[1:]]
        rows = [row.split(",") for row in csv[1:]]
        self.assertEqual(ids, [row[0] for row in rows])
        for row in rows:
            with self.subTest(gate=row[0]):
                self.assertEqual(["0", "0"], [row[3], row[6]])

    def test_record_carry_home_and_replay(self):
        """README.txt's section 8: a session recorded through the recorder in front of the real
        library (here the simulator, renamed as the README says), its recording read by lwrec and
        replayed by mediahost against the simulator in another folder, to the same answers."""
        plant = os.path.join(WORK, "plant")
        os.mkdir(plant)
        for path in ["media.dll", "tools/mediahost.exe", "recorder/NL210_32.DLL", "recorder/nlrecorder.ini",
                     "simulator/" + network_file()] + [f for f in FILES if f.startswith("examples/")]:
            shutil.copy(os.path.join(UNPACKED, path), plant)
        shutil.copy(os.path.join(UNPACKED, "simulator", "NL210_32.DLL"), os.path.join(plant, "NL210_32.real.DLL"))
        recorded = self.run_tool(["mediahost.exe", "--script", "demo.script"], plant)

        table = self.run_tool([os.path.join(UNPACKED, "tools", "lwrec.exe"), "nlrecorder.nlr"], plant)
        self.assertIn("nviSetpoints", table)
        self.assertIn("median ms", table)

        home = os.path.join(WORK, "home")
        os.mkdir(home)
        for path in ["media.dll", "tools/mediahost.exe", "simulator/NL210_32.DLL"] + \
                [f for f in FILES if f.startswith("examples/")]:
            shutil.copy(os.path.join(UNPACKED, path), home)
        shutil.copy(os.path.join(plant, "nlrecorder.nlr"), home)
        replayed = self.run_tool(["mediahost.exe", "--script", "demo.script"], home,
                                 env={"NLSIM_REPLAY": "nlrecorder.nlr"})
        self.assertEqual(recorded, replayed)


def main():
    global ARGS, BUILD
    parser = mediatest.argument_parser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--build-type", default="")
    parser.add_argument("--built", nargs="*", default=[])
    ARGS, BUILD, argv = mediatest.parse_arguments(parser)
    unittest.main(argv=argv, verbosity=2)


if __name__ == "__main__":
    main()
