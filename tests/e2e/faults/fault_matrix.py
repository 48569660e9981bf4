"""Faults and bad order, end to end, through mediahost against the simulator NL210_32.DLL.

Recovery: each start step fails in turn; StopMedia must leave the simulator with nothing running
(its journal replayed, and natively the library no longer mapped into the host), and once the
fault is repaired a new StartMedia in the same process succeeds and serves a read. mediahost
reads its commands from a pipe, and each command is sent once "media.log" holds the lines of the
one before, so that the run directory can be repaired between two commands.

Also: a library exporting only some names, an unusable "media.log", "_logger" files of random
bytes, a configuration of 100,000 records, and the exports called out of order.
"""
import os
import random
import shutil
import subprocess
import time
import unittest

import mediatest

ARGS = None
BUILD = None
RUNS = None
WAIT_SECONDS = 120

NETWORK = "nv nvA 2 0a1b\nnv nvB 1\nnv nvC 4\n"
# Out of id order: the gates are marked in ascending id whatever the order of the lines.
RECORDS = ("3,nvC,13,0,0,0,0,0,0,0,0,0,0\n"
           "1,nvA,0,0,2,0,0,0,0,0,0,0,0\n"
           "2,nvB,11,0,0,0,1,0,0,0,0,0,0\n")
CONFIG = "plant.net\n" + RECORDS
GATE_NAMES = ["nvA", "nvB", "nvC"]  # in ascending id

ZEROS = " ".join(["00"] * 16)


def info(scope, text):
    return "info:    %s: %s" % (scope, text)


def error(scope, text):
    return "error:   %s: %s" % (scope, text)


START_HEAD = [info("StartMedia", "current module: <EXE>"), info("StartMedia", "NLStartSimple: starting...")]
LIBRARY_UP = START_HEAD + [info("StartMedia", "NLStartSimple: ok")]
LOADED = LIBRARY_UP + [info("load_config", "loaded 3 indices"), info("StartMedia", "NLConfigLoad: loaded plant.net")]


def marked(count):
    return [info("StartMedia", "NLGateMark: marked " + name) for name in GATE_NAMES[:count]]


ALL_MARKED = LOADED + marked(3)
DRIVER_OPEN = ALL_MARKED + [info("StartMedia", "NLDrvOpen: ok ")]
START_OK = DRIVER_OPEN + [info("StartMedia", "NLBacktaskLaunch: ok ")]
STOP_ALL = [info("StopMedia", "NLBacktaskStop: ok"), info("StopMedia", "NLDrvClose: ok"),
            info("StopMedia", "NLConfigUnload: ok"), info("StopMedia", "NLStop: ok")]
STOP_UNLOAD = [info("StopMedia", "NLConfigUnload: ok"), info("StopMedia", "NLStop: ok")]
STOP_RELEASE = [info("StopMedia", "NLStop: ok")]
READ_1 = [info("WriteMedia", "request:"), info("WriteMedia", "01 00 01 " + " ".join(["00"] * 13)),
          info("WriteMedia", ZEROS), info("ReadMedia", "read command"),
          info("ReadMedia", "NLGateRead: ok reading id 1"), info("ReadMedia", "answer:"),
          info("ReadMedia", "01 0a 1b " + " ".join(["00"] * 13)), info("ReadMedia", ZEROS)]

# What the simulator keeps running, by the journal: call -> (part, running after a 0 result).
PARTS = {"NLInitMemory": ("memory", True), "NLInitMemoryInternal": ("memory", True),
         "NLConfigLoad": ("configuration", True), "NLConfigUnload": ("configuration", False),
         "NLDrvOpen": ("driver", True), "NLDrvClose": ("driver", False),
         "NLBacktaskLaunch": ("background task", True), "NLBacktaskStop": ("background task", False)}


def running_parts(journal_text):
    running = set()
    for line in journal_text.splitlines():
        call, _, result = line.rpartition(" -> ")
        function = call.split(" ", 1)[0]
        if result != "0":
            continue
        if function == "NLFreeMemory":
            running.clear()
        elif function in PARTS:
            part, on = PARTS[function]
            (running.add if on else running.discard)(part)
    return running


def write_file(path, text):
    with open(path, "wb") as f:
        f.write(text.encode() if isinstance(text, str) else text)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


class RunDir:
    """A fresh directory holding mediahost, the module and (unless left out) the simulator."""

    def __init__(self, name, library=True):
        self.path = RUNS.folder(name)
        shutil.copy(os.path.join(BUILD.binary_dir, "tools", "mediahost", BUILD.program("mediahost")), self.path)
        shutil.copy(os.path.join(BUILD.binary_dir, BUILD.module_file()), self.path)
        if library:
            self.install(self.simulator())
        self.exe = BUILD.host_path(os.path.join(self.path, BUILD.program("mediahost")))
        self.dir_text = self.exe[:self.exe.rfind("\\") + 1]

    @staticmethod
    def simulator():
        return os.path.join(BUILD.binary_dir, "sim", "NL210_32.DLL")

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, text):
        write_file(self.file(name), text)

    def install(self, library):
        # A new file under the name, never one rewritten in place: the old one may still be mapped.
        staged = self.file("NL210_32.DLL.new")
        shutil.copy(library, staged)
        os.replace(staged, self.file("NL210_32.DLL"))

    def expected_log(self, lines):
        body = "".join(line.replace("<DIR>", self.dir_text) + "\n" for line in lines)
        return "created: <TIME>\n" + body + "closed: <TIME>\n"


class LiveHost:
    """mediahost reading commands from a pipe, one at a time. shown_exe: the executable's path as
    the module writes it, when its bytes are not those of the path."""

    def __init__(self, run_dir, env=None, shown_exe=None):
        self.run_dir = run_dir
        self.shown_exe = run_dir.exe if shown_exe is None else shown_exe
        full_env = {"NLSIM_JOURNAL": "journal.txt"}
        full_env.update(env or {})
        self.lines = []
        self.output = open(run_dir.file("output.txt"), "wb")
        self.process = subprocess.Popen(BUILD.runner + [run_dir.file(BUILD.program("mediahost"))],
                                        cwd=run_dir.path, env=BUILD.environment(run_dir.path, full_env),
                                        stdin=subprocess.PIPE, stdout=self.output, stderr=subprocess.STDOUT)

    def command(self, text, lines):
        """Sends one command and waits until the log holds the lines it is to write. Fails at the
        first line that differs from them, and once the host has answered the command or ended
        while lines are still missing: those can no longer come."""
        self.lines += lines
        answers = self.answers(text)
        self.process.stdin.write(text.encode() + b"\n")
        self.process.stdin.flush()
        expected = ["created: <TIME>"] + [line.replace("<DIR>", self.run_dir.dir_text) for line in self.lines]
        deadline = time.monotonic() + WAIT_SECONDS
        log = self.run_dir.file("media.log")
        while True:
            # The host writes its answer once the module has returned: the log is read after it.
            done = self.process.poll() is not None or self.answers(text) > answers
            held, difference = mediatest.first_difference(read_file(log) if os.path.exists(log) else b"",
                                                          expected, BUILD, self.shown_exe)
            if difference:
                self.fail_command(text, difference)
            if held == len(expected):
                return
            if done or time.monotonic() > deadline:
                self.fail_command(text, "the log lacks line %d: %r" % (held + 1, expected[held]))
            time.sleep(0.02)

    def answers(self, text):
        """How many answers to the command the host has printed."""
        output = read_file(self.run_dir.file("output.txt"))
        return sum(line.startswith(text.encode() + b":") for line in output.splitlines())

    def fail_command(self, text, problem):
        # Say what the host printed and what the log holds, for the failure to be told apart.
        log = self.run_dir.file("media.log")
        raise AssertionError("%r: %s (host %s)\n--- host output\n%s\n--- media.log\n%s" % (
            text, problem, "still running" if self.process.poll() is None else "exited with %s" % self.process.returncode,
            read_file(self.run_dir.file("output.txt")).decode(errors="replace"),
            read_file(log).decode(errors="replace") if os.path.exists(log) else "(none)"))

    def library_mapped(self):
        """Natively: whether NL210_32.DLL is mapped into the host process."""
        with open("/proc/%d/maps" % self.process.pid) as maps:
            return "NL210_32.DLL" in maps.read()

    def finish(self):
        self.process.stdin.close()
        code = self.process.wait(timeout=WAIT_SECONDS)
        self.output.close()
        return code


class Case(unittest.TestCase):
    maxDiff = None

    def assert_log(self, run_dir, lines):
        mediatest.check_log(self, read_file(run_dir.file("media.log")), run_dir.expected_log(lines), BUILD, run_dir.exe)

    def assert_nothing_running(self, run_dir, host):
        journal = run_dir.file("journal.txt")
        text = read_file(journal).decode() if os.path.exists(journal) else ""
        self.assertEqual(running_parts(text), set(), "the simulator still runs these after the stop")
        if not BUILD.windows:
            self.assertFalse(host.library_mapped(), "NL210_32.DLL still loaded after the stop")


class Recovery(Case):
    """A start step fails; StopMedia cleans up; after the repair a new StartMedia succeeds."""

    def run_case(self, name, first_start, stop, repair, config=CONFIG, network=NETWORK, library=None):
        run_dir = RunDir(name, library=library is None)
        if library:
            run_dir.install(library)
        if config is not None:
            run_dir.write("lwconfig.lwc", config)
        run_dir.write("plant.net", network)
        run_dir.write("_logger", "level=0\n")
        host = LiveHost(run_dir)
        host.command("start", first_start)
        host.command("stop", stop)
        self.assert_nothing_running(run_dir, host)
        repair(run_dir)
        host.command("start", START_OK)
        host.command("read 1", READ_1)
        host.command("stop", STOP_ALL)
        self.assert_nothing_running(run_dir, host)
        code = host.finish()
        self.assert_log(run_dir, host.lines)
        # mediahost's status: 1, since the first start failed.
        self.assertEqual(code, 1, read_file(run_dir.file("output.txt")).decode(errors="replace"))

    def test_library_missing(self):
        self.run_case("library_missing", START_HEAD + [error("StartMedia", "NLStartSimple: failed(900)")],
                      [error("StopMedia", "Nothing to do")],
                      lambda d: d.install(RunDir.simulator()), library=False)

    def test_memory_initialisation_failing(self):
        self.run_case("memory_initialisation_failing",
                      START_HEAD + [error("StartMedia", "NLStartSimple: failed(900)")],
                      [error("StopMedia", "Nothing to do")],
                      lambda d: d.install(RunDir.simulator()), library=ARGS.failing_init_library)

    def test_library_without_memory_initialisation(self):
        # It exports names but no NLInitMemory: it cannot be made ready, so it is not bound.
        self.run_case("library_without_memory_initialisation",
                      START_HEAD + [error("StartMedia", "NLStartSimple: failed(900)")],
                      [error("StopMedia", "Nothing to do")],
                      lambda d: d.install(RunDir.simulator()), library=ARGS.library_without_init)

    def test_library_exporting_only_some_names(self):
        # The stub initialises, loads and marks, but has no NLDrvOpen and no NLConfigUnload.
        self.run_case("library_exporting_only_some_names",
                      ALL_MARKED + [error("StartMedia", "NLDrvOpen: failed(999)")],
                      [error("StopMedia", "NLConfigUnload: failed(999)"), info("StopMedia", "NLStop: ok")],
                      lambda d: d.install(RunDir.simulator()), library=ARGS.partial_library)

    def test_configuration_file_missing(self):
        self.run_case("configuration_file_missing",
                      LIBRARY_UP + [error("StartMedia", "cannot open file <DIR>lwconfig.lwc")], STOP_RELEASE,
                      lambda d: d.write("lwconfig.lwc", CONFIG), config=None)

    def test_bad_record(self):
        # The good record before the bad line stays in the table: the repaired file adds the rest.
        bad = "plant.net\n1,nvA,0,0,2,0,0,0,0,0,0,0,0\n2 ,nvB,11,0,0,0,1,0,0,0,0,0,0\n3,nvC,13,0,0,0,0,0,0,0,0,0,0\n"
        self.run_case("bad_record",
                      LIBRARY_UP + [error("StartMedia", "error in config file <DIR>lwconfig.lwc")], STOP_RELEASE,
                      lambda d: d.write("lwconfig.lwc", CONFIG), config=bad)

    def test_configuration_load_failing(self):
        self.run_case("configuration_load_failing",
                      LIBRARY_UP + [info("load_config", "loaded 3 indices"),
                                    error("StartMedia", "NLConfigLoad: failed(7) on file plant.net")],
                      STOP_RELEASE, lambda d: d.write("plant.net", NETWORK),
                      network=NETWORK + "fault NLConfigLoad 7\n")

    def test_gate_mark_failing_on_each_gate(self):
        for k, name in enumerate(GATE_NAMES):
            with self.subTest(gate=k + 1):
                self.run_case("gate_mark_failing_on_gate_%d" % (k + 1),
                              LOADED + marked(k) + [error("StartMedia", "NLGateMark: failed(42)")], STOP_UNLOAD,
                              lambda d: d.write("plant.net", NETWORK),
                              network=NETWORK + "fault NLGateMark:%s 42\n" % name)

    def test_driver_open_failing(self):
        self.run_case("driver_open_failing", ALL_MARKED + [error("StartMedia", "NLDrvOpen: failed(9)")],
                      STOP_UNLOAD, lambda d: d.write("plant.net", NETWORK),
                      network=NETWORK + "fault NLDrvOpen 9\n")

    def test_background_task_launch_failing(self):
        self.run_case("background_task_launch_failing",
                      DRIVER_OPEN + [error("StartMedia", "NLBacktaskLaunch: failed(8)")],
                      [info("StopMedia", "NLDrvClose: ok")] + STOP_UNLOAD, lambda d: d.write("plant.net", NETWORK),
                      network=NETWORK + "fault NLBacktaskLaunch 8\n")


LIBRARY_KEPT = "NLStop: not called, the background task may still run: NL210_32.DLL stays loaded"


class TaskThatDoesNotStop(Case):
    """A library whose background thread a failed NLBacktaskStop leaves running: the library is
    not unloaded under it and stays bound, so a start meanwhile answers 903; every later stop
    retries the task's stop, and the one that succeeds releases the library."""

    def test_library_kept_while_its_task_runs(self):
        run_dir = RunDir("task_that_does_not_stop", library=False)
        run_dir.install(ARGS.threaded_library)
        run_dir.write("lwconfig.lwc", CONFIG)
        run_dir.write("_logger", "level=0\n")
        run_dir.write("task_stuck", "")
        host = LiveHost(run_dir)
        host.command("start", START_OK)
        # The stand-in reports its driver and configuration open at every query.
        kept = [error("StopMedia", "NLBacktaskStop: failed(61)"), info("StopMedia", "NLDrvClose: ok"),
                info("StopMedia", "NLConfigUnload: ok"), error("StopMedia", LIBRARY_KEPT)]
        host.command("stop", kept)
        # Time for the task to run on in the library; unmapped, it would take the host down.
        time.sleep(1)
        host.command("open", [info("OpenMedia", "")])
        if not BUILD.windows:
            self.assertTrue(host.library_mapped(), "NL210_32.DLL unloaded while its task runs")
        host.command("start", START_HEAD + [error("StartMedia", "NLStartSimple: failed(903)")])
        host.command("stop", kept)
        os.remove(run_dir.file("task_stuck"))
        host.command("stop", STOP_ALL)
        if not BUILD.windows:
            self.assertFalse(host.library_mapped(), "NL210_32.DLL still loaded after its task stopped")
        host.command("start", START_OK)
        host.command("stop", STOP_ALL)
        code = host.finish()
        self.assert_log(run_dir, host.lines)
        # 1: the start refused with 903 is a failed command.
        self.assertEqual(code, 1, read_file(run_dir.file("output.txt")).decode(errors="replace"))


SESSION_SCRIPT = "open\nstart\nread 1\nstop\nclose\n"
SESSION_OUTPUT = ["open: 0", "start: 0", "read 1: status 1, length 226", "stop: 0", "close: 0"]
LEVEL_WORDS = (b"info:    ", b"warning: ", b"error:   ", b"default: ")


def scripted_run(run_dir, script, env=None, as_user=None):
    """mediahost over a script; as_user runs it natively under that uid (for permissions as root)."""
    run_dir.write("script.txt", script)
    argv = [run_dir.file(BUILD.program("mediahost")), "--script", "script.txt"]
    if as_user is not None:
        argv = ["setpriv", "--reuid=%d" % as_user, "--regid=%d" % as_user, "--clear-groups"] + argv
    return subprocess.run(BUILD.runner + argv, cwd=run_dir.path, capture_output=True, timeout=600,
                          env=BUILD.environment(run_dir.path, env))


def session_dir(name):
    run_dir = RunDir(name)
    run_dir.write("lwconfig.lwc", CONFIG)
    run_dir.write("plant.net", NETWORK)
    return run_dir


class UnusableLog(Case):
    """The log cannot be written: the module runs as if logging were off and touches nothing."""

    def assert_session_served(self, result):
        lines = result.stdout.decode(errors="replace").replace("\r\n", "\n").splitlines()
        served = [line for line in lines if not line.startswith("  ")]
        self.assertEqual(served, SESSION_OUTPUT, result.stderr.decode(errors="replace"))
        self.assertEqual(result.returncode, 0)

    def test_directory_in_place_of_the_log(self):
        run_dir = session_dir("log_is_a_directory")
        run_dir.write("_logger", "level=0\n")
        os.mkdir(run_dir.file("media.log"))
        self.assert_session_served(scripted_run(run_dir, SESSION_SCRIPT))
        self.assertEqual(os.listdir(run_dir.file("media.log")), [])

    def test_read_only_log(self):
        run_dir = session_dir("log_is_read_only")
        run_dir.write("_logger", "level=0\n")
        old = b"the log of an earlier run\n"
        log = run_dir.file("media.log")
        run_dir.write("media.log", old)
        os.chmod(log, 0o444)
        # root writes to read-only files: make it immutable, or run the host as nobody.
        root = os.geteuid() == 0
        immutable = root and subprocess.run(["chattr", "+i", log], capture_output=True).returncode == 0
        user = None
        if root and not immutable:
            if BUILD.windows:
                self.skipTest("running as root, and chattr +i is refused here")
            user = 65534
            os.chmod(run_dir.path, 0o777)
        try:
            self.assert_session_served(scripted_run(run_dir, SESSION_SCRIPT, as_user=user))
            self.assertEqual(read_file(log), old)
        finally:
            if immutable:
                subprocess.run(["chattr", "-i", log], check=True)
            os.chmod(log, 0o644)


class SecondInstance(Case):
    """A second host in the folder of a running one: its module cannot open the running log, so it
    logs nothing (mediahost says why), and the running host's log stays whole."""

    def test_second_host_leaves_the_running_log_whole(self):
        run_dir = session_dir("second_instance")
        run_dir.write("_logger", "level=0\n")
        host = LiveHost(run_dir)
        host.command("start", START_OK)
        second = scripted_run(run_dir, SESSION_SCRIPT)
        self.assertEqual(second.returncode, 0, second.stderr.decode(errors="replace"))
        self.assertIn(b"media.log is held by another process", second.stderr)
        self.assertIn(b"read 1: status 1, length 226", second.stdout)
        host.command("read 1", READ_1)
        host.command("stop", STOP_ALL)
        self.assertEqual(host.finish(), 0)
        self.assert_log(run_dir, host.lines)


class InstallFolder(Case):
    """An install folder named in letters outside the ANSI code page: "lwconfig.lwc" is found by
    its wide-character path, and the "current module:" line shows the path as the system gives it
    in that code page (under Wine's default western page, each such letter as '?')."""

    FOLDER = "\u043f\u0430\u043f\u043a\u0430_\u4e2d\u6587"

    def test_folder_outside_the_ansi_code_page(self):
        run_dir = session_dir("install_" + self.FOLDER)
        run_dir.write("_logger", "level=0\n")
        shown = run_dir.exe.encode("cp1252", errors="replace") if BUILD.windows else run_dir.exe.encode()
        host = LiveHost(run_dir, shown_exe=shown)
        host.command("start", START_OK)
        host.command("read 1", READ_1)
        host.command("stop", STOP_ALL)
        self.assertEqual(host.finish(), 0)
        mediatest.check_log(self, read_file(run_dir.file("media.log")), run_dir.expected_log(host.lines), BUILD, shown)


    def test_folder_deeper_than_an_ansi_path(self):
        # The folder alone is longer than the 259 characters at which the "current module:" line
        # cuts the path; the error line and mediahost's reason name the file opened beside the
        # executable. Wine cannot start a process in so deep a folder: the run's own folder is
        # the current one.
        if not BUILD.windows:
            self.skipTest("a native path holds no backslash: the configuration is the current folder's")
        run_dir = session_dir("deep_install")
        deep = os.path.join(run_dir.path, *["folder_%02d_" % level + "d" * 50 for level in range(5)])
        os.makedirs(deep)
        for name in (BUILD.program("mediahost"), BUILD.module_file(), "NL210_32.DLL"):
            shutil.copy(run_dir.file(name), deep)
        write_file(os.path.join(deep, "lwconfig.lwc"), "plant.net\n")
        run_dir.write("_logger", "level=0\n")
        exe = BUILD.host_path(os.path.join(deep, BUILD.program("mediahost")))
        self.assertGreater(exe.rfind("\\"), 260)
        run_dir.write("script.txt", "start\nstop\n")
        result = subprocess.run(BUILD.runner + [os.path.join(deep, BUILD.program("mediahost")), "--script", "script.txt"],
                                cwd=run_dir.path, capture_output=True, timeout=600,
                                env=BUILD.environment(run_dir.path))
        config = exe[:exe.rfind("\\") + 1] + "lwconfig.lwc"
        refused = "error in config file " + config
        output = result.stdout.decode(errors="replace")
        self.assertIn("start: -1 (failed: the module refuses %s (" % config, output, result.stderr.decode(errors="replace"))
        self.assertEqual(result.returncode, 1, output)
        lines = LIBRARY_UP + [error("load_config", "loaded 0 indices"), error("StartMedia", refused)] + STOP_RELEASE
        mediatest.check_log(self, read_file(run_dir.file("media.log")), run_dir.expected_log(lines), BUILD, exe[:259])


FULL_LOG_START = ("start: -1 (failed; no reason: media.log reached its max_size of 1 MB (1048576 bytes), so the "
                  "module writes no line to it until it is loaded again; raise max_size in _logger, or log at "
                  "level=2 (failures only))")


class LongFirstLine(Case):
    """A first line of 64 MiB in "lwconfig.lwc", in two starts of one process: the log stops within
    one line part (64 KiB) past its cap of 1 MiB, and the simulator takes the name each time."""

    CAP = 1 << 20
    PART = 64 << 10

    def test_first_line_of_64_mib(self):
        run_dir = session_dir("long_first_line")
        name = b"p" * (64 << 20)
        run_dir.write("lwconfig.lwc", name + b"\n" + RECORDS.encode())
        run_dir.write("_logger", "level=0\n")
        result = scripted_run(run_dir, "start\nstop\nstart\nstop\nopen\n", env={"NLSIM_JOURNAL": "journal.txt"})
        self.assertEqual(result.stdout.replace(b"\r\n", b"\n").decode().splitlines(),
                         [FULL_LOG_START, "stop: 0", FULL_LOG_START, "stop: 0", "open: 0"],
                         result.stderr.decode(errors="replace"))
        self.assertEqual(result.returncode, 1)
        log = read_file(run_dir.file("media.log"))
        closing = log.rindex(b"closed: ")
        self.assertGreaterEqual(closing, self.CAP)
        self.assertLess(closing, self.CAP + self.PART)
        failed = b"error:   StartMedia: NLConfigLoad: failed(3) on file "
        self.assertEqual(log.count(failed), 1)
        self.assertEqual(log[log.index(failed) + len(failed):closing], b"p" * (closing - log.index(failed) - len(failed)))
        journal = read_file(run_dir.file("journal.txt")).split(b"\n")
        loads = [line for line in journal if line.startswith(b"NLConfigLoad ")]
        self.assertEqual(loads, [b'NLConfigLoad "' + name + b'" 0 0 0 0 -> 3'] * 2)


class RandomSettings(Case):
    """"_logger" files of random bytes, and a few nasty ones: the module comes up and serves, and
    "media.log", when there is one, is a well-formed log."""

    NASTY = [b"\0" * 4096, b"level=" + b"9" * 5000 + b"\n", b"x" * 200000, b"max_size=-0\nlevel=-0\nenabled=\r\n",
             b"\r\n" * 1000, b"enabled=1\nlevel=0\nmax_size=0\n", b"level=0\xff\xfe\nenabled=ON\x00\n"]

    def assert_well_formed(self, log):
        newline = BUILD.newline
        self.assertTrue(log.startswith(b"created: "), log[:80])
        lines = log.split(newline)
        self.assertEqual(lines[-1], b"")
        self.assertTrue(lines[-2].startswith(b"closed: "), lines[-2][:80])
        for line in lines[1:-2]:
            self.assertTrue(line.startswith(LEVEL_WORDS), line[:80])

    def test_random_settings_files(self):
        rng = random.Random(20240611)
        settings = list(self.NASTY)
        for _ in range(20):
            size = rng.choice([1, 8, 64, 512, 4096])
            settings.append(bytes(rng.randrange(256) for _ in range(size)))
        run_dir = session_dir("random_settings")
        for index, data in enumerate(settings):
            with self.subTest(settings=index):
                run_dir.write("_logger", data)
                if os.path.exists(run_dir.file("media.log")):
                    os.remove(run_dir.file("media.log"))
                result = scripted_run(run_dir, SESSION_SCRIPT)
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                self.assertIn(b"read 1: status 1, length 226", result.stdout)
                if os.path.exists(run_dir.file("media.log")):
                    self.assert_well_formed(read_file(run_dir.file("media.log")))


class LargeConfiguration(Case):
    """100,000 gate records in shuffled order: all loaded, all marked in ascending id, all usable."""

    COUNT = 100000

    def test_hundred_thousand_records(self):
        rng = random.Random(7)
        ids = list(range(1, self.COUNT + 1))
        rng.shuffle(ids)
        run_dir = RunDir("hundred_thousand_records")
        run_dir.write("lwconfig.lwc", "plant.net\n" + "".join(
            "%d,g%d,0,%d,1,0,0,0,0,0,0,0,0\n" % (i, i, i % 225) for i in ids))
        run_dir.write("plant.net", "".join("nv g%d 225\n" % i for i in range(1, self.COUNT + 1)))
        run_dir.write("_logger", "level=0\nmax_size=100\n")
        result = scripted_run(run_dir, "start\nwrite %d 5a\nread %d\nstop\n" % (self.COUNT, self.COUNT),
                              env={"NLSIM_JOURNAL": ""})
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
        lines = read_file(run_dir.file("media.log")).split(BUILD.newline)
        self.assertIn(b"info:    load_config: loaded 100000 indices", lines)
        prefix = b"info:    StartMedia: NLGateMark: marked g"
        order = [int(line[len(prefix):]) for line in lines if line.startswith(prefix)]
        self.assertEqual(order, list(range(1, self.COUNT + 1)))
        self.assertIn(b"info:    ReadMedia: NLGateWrite: ok writing id 100000", lines)
        self.assertIn(b"info:    StopMedia: NLStop: ok", lines)


class OutOfOrder(Case):
    """The exports in an order no host should use: each call is answered, nothing breaks, and a
    proper start afterwards works."""

    def test_calls_out_of_order(self):
        run_dir = RunDir("calls_out_of_order")
        run_dir.write("plant.net", NETWORK)
        run_dir.write("_logger", "level=0\n")
        host = LiveHost(run_dir)
        wrong_id = READ_1[:3] + [error("ReadMedia", "wrong id 1 in request")]
        host.command("close", [info("CloseMedia", "")])
        host.command("open", [info("OpenMedia", "")])
        host.command("open", [info("OpenMedia", "")])
        host.command("read 1", wrong_id)
        host.command("answer", wrong_id[-1:])
        host.command("stop", [error("StopMedia", "Nothing to do")])
        host.command("stop", [error("StopMedia", "Nothing to do")])
        host.command("start", LIBRARY_UP + [error("StartMedia", "cannot open file <DIR>lwconfig.lwc")])
        host.command("start", START_HEAD + [error("StartMedia", "NLStartSimple: failed(903)")])
        host.command("read 1", wrong_id)
        host.command("stop", STOP_RELEASE)
        self.assert_nothing_running(run_dir, host)
        run_dir.write("lwconfig.lwc", CONFIG)
        host.command("start", START_OK)
        host.command("stop", STOP_ALL)
        host.command("start", START_OK)
        host.command("read 1", READ_1)
        host.command("close", [info("CloseMedia", "")])
        code = host.finish()
        # The end of input stops the fieldbus that the last start left running.
        self.assert_log(run_dir, host.lines + STOP_ALL)
        self.assertEqual(code, 1)


def main():
    global ARGS, BUILD, RUNS
    parser = mediatest.argument_parser()
    parser.add_argument("--partial-library", required=True)
    parser.add_argument("--failing-init-library", required=True)
    parser.add_argument("--library-without-init", required=True)
    parser.add_argument("--threaded-library", required=True)
    ARGS, BUILD, argv = mediatest.parse_arguments(parser)
    RUNS = mediatest.RunFolders(BUILD, "faults")
    mediatest.run_suite(argv, RUNS)


if __name__ == "__main__":
    main()
