"""The module over a host's whole life, under Wine, in one process per case (lifetime_host):

- reload: the module loaded, opened, closed and unloaded again and again, as a host reconnects;
- start-stop: one load, then StartMedia, a read and StopMedia again and again, each of which
  loads and unloads the simulator NL210_32.DLL;
- squeeze: StartMedia with all of the address space reserved but a little and a configuration too
  large for it, then a start that works once the space is back.

Start-stop and squeeze run again with the field recorder standing in front of the simulator,
recording every call: it is loaded and unloaded with the library, so it has to give back what it
takes as the module does.

Every cycle's "media.log" (or its lines of the cycle) is compared byte for byte. The host
measures TLS slots, handles and committed memory, for reload and start-stop against the same
number of loads of a DLL that does nothing, and fails beyond the bounds; its figures are printed.
"""
import os
import shutil
import unittest

import mediatest

ARGS = None
BUILD = None
RUNS = None

NETWORK = "nv nvA 2 0a1b\n"
RECORD = ",nvA,0,0,2,0,0,0,0,0,0,0,0\n"
CONFIG = "plant.net\n1" + RECORD
# Far more gates than the squeezed address space holds: each is an entry of the gate table.
SQUEEZE_GATES = 200000
SQUEEZE_CONFIG = "plant.net\n" + "".join("%d%s" % (i, RECORD) for i in range(1, SQUEEZE_GATES + 1))

ZEROS = " ".join(["00"] * 16)

RELOAD_LOG = """created: <TIME>
info:    OpenMedia: 
info:    CloseMedia: 
closed: <TIME>
"""

START_STOP_CYCLE_LOG = """info:    StartMedia: current module: <EXE>
info:    StartMedia: NLStartSimple: starting...
info:    StartMedia: NLStartSimple: ok
info:    load_config: loaded 1 indices
info:    StartMedia: NLConfigLoad: loaded plant.net
info:    StartMedia: NLGateMark: marked nvA
info:    StartMedia: NLDrvOpen: ok 
info:    StartMedia: NLBacktaskLaunch: ok 
info:    WriteMedia: request:
info:    WriteMedia: 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00
info:    WriteMedia: {zeros}
info:    ReadMedia: read command
info:    ReadMedia: NLGateRead: ok reading id 1
info:    ReadMedia: answer:
info:    ReadMedia: 01 0a 1b 00 00 00 00 00 00 00 00 00 00 00 00 00
info:    ReadMedia: {zeros}
info:    StopMedia: NLBacktaskStop: ok
info:    StopMedia: NLDrvClose: ok
info:    StopMedia: NLConfigUnload: ok
info:    StopMedia: NLStop: ok
""".format(zeros=ZEROS)

START_LOG = "created: <TIME>\n" + "".join(START_STOP_CYCLE_LOG.splitlines(True)[:8])
# The host ends with the library's task running and the module loaded: the closing line still comes.
EXIT_RUNNING_LOG = START_LOG + "closed: <TIME>\n"
# Errors only: the start that runs out of memory writes its one line, the start that works none.
SQUEEZE_LOG = """created: <TIME>
error:   StartMedia: out of memory
closed: <TIME>
"""


class Lifetime(unittest.TestCase):
    """Each case in a fresh run folder holding the host, the simulator and the host's files."""

    def setUp(self):
        self.directory = RUNS.folder(self.id().rsplit(".", 1)[-1])
        shutil.copy(ARGS.host, self.directory)
        for runtime_dll in ARGS.runtime_dll + ([ARGS.plugin] if ARGS.plugin else []):
            shutil.copy(runtime_dll, self.directory)
        shutil.copy(ARGS.simulator, self.directory)
        self.write("plant.net", NETWORK)

    def put_recorder_in_front(self):
        """The recorder as NL210_32.DLL, the simulator behind it as the real library, recording on."""
        os.replace(os.path.join(self.directory, os.path.basename(ARGS.simulator)),
                   os.path.join(self.directory, "NL210_32.real.DLL"))
        shutil.copy(ARGS.recorder, os.path.join(self.directory, "NL210_32.DLL"))
        self.write("nlrecorder.ini", "library=NL210_32.real.DLL\nrecord=on\n")

    def write(self, name, text, newline="\n"):
        with open(os.path.join(self.directory, name), "w", newline=newline) as f:
            f.write(text)

    def run_host(self, *arguments):
        host = os.path.join(self.directory, os.path.basename(ARGS.host))
        plugin = ["--plugin", os.path.basename(ARGS.plugin)] if ARGS.plugin else []
        result = BUILD.run([host] + plugin + [str(a) for a in arguments], cwd=self.directory, timeout=7200)
        output = result.stdout.decode(errors="replace")
        print("\n" + output, end="")
        self.assertEqual(result.returncode, 0, output + result.stderr.decode(errors="replace"))

    def expected_log(self, text):
        """The expected log as the module writes it, in a file for the host."""
        self.write("expected.log", text, newline=BUILD.newline.decode())
        return "expected.log"

    def bounds(self):
        """The bounds given on the command line; the host's own otherwise."""
        given = [("--max-handles", ARGS.max_handles), ("--max-bytes", ARGS.max_bytes)]
        return [word for option, value in given if value is not None for word in (option, value)]

    def cycles(self, count):
        """The cycle count asked for; a case without one is skipped (each ctest entry runs some)."""
        if not count:
            self.skipTest("no cycles asked for")
        return count

    def test_reload(self):
        self.write("_logger", "level=0\n")
        self.run_host("reload", BUILD.host_path(ARGS.module), BUILD.host_path(ARGS.baseline),
                      self.cycles(ARGS.reload_cycles),
                      self.expected_log(RELOAD_LOG), *self.bounds())

    def test_start_stop(self):
        self.write("_logger", "level=0\nmax_size=64\n")
        self.write("lwconfig.lwc", CONFIG)
        self.run_host("start-stop", BUILD.host_path(ARGS.module), BUILD.host_path(ARGS.baseline),
                      self.cycles(ARGS.start_stop_cycles), self.expected_log(START_STOP_CYCLE_LOG), *self.bounds())

    def test_start_stop_through_the_recorder(self):
        self.put_recorder_in_front()
        self.test_start_stop()
        self.assertGreater(os.path.getsize(os.path.join(self.directory, "nlrecorder.nlr")), 0)

    def test_squeeze_through_the_recorder(self):
        self.put_recorder_in_front()
        self.test_squeeze()

    def test_squeeze(self):
        self.write("_logger", "level=2\n")
        self.write("lwconfig.lwc", SQUEEZE_CONFIG)
        self.run_host("squeeze", BUILD.host_path(ARGS.module), self.cycles(ARGS.squeeze_cycles),
                      self.expected_log(SQUEEZE_LOG),
                      ARGS.squeeze_free_kb, *self.bounds())

    def test_shared_runtime(self):
        """A host holding libgcc_s_dw2-1.dll through a plug-in loaded first (and its own, when it is
        linked with it): the module's attach and detach leave the shared runtime's load count
        alone, and its unwinder knows none of the module's frames."""
        self.write("_logger", "level=0\n")
        self.run_host("shared-runtime", BUILD.host_path(ARGS.module), self.cycles(ARGS.shared_runtime_cycles))

    def test_exit_with_the_task_running(self):
        """Process exit with the threaded stand-in library's task running: the module's detach
        comes after the task's thread was killed, writes the closing line and does not hang."""
        if not ARGS.exit_runs:
            self.skipTest("no exit runs asked for")
        shutil.copy(ARGS.threaded_library, os.path.join(self.directory, "NL210_32.DLL"))
        self.write("_logger", "level=0\n")
        self.write("lwconfig.lwc", CONFIG)
        host = os.path.join(self.directory, os.path.basename(ARGS.host))
        probe_notes = os.path.join(self.directory, "dll_runtime_probe.txt")
        for run in range(1, ARGS.exit_runs + 1):
            with self.subTest(run=run):
                if os.path.exists(probe_notes):
                    os.remove(probe_notes)
                result = BUILD.run([host, "exit-running", BUILD.host_path(ARGS.module), BUILD.host_path(ARGS.probe)],
                                   cwd=self.directory, timeout=60)
                self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
                with open(os.path.join(self.directory, "media.log"), "rb") as f:
                    mediatest.check_log(self, f.read(), EXIT_RUNNING_LOG, BUILD, BUILD.host_path(host))
                # The unload runs the DLL's detach and then the runtime's exit functions; the
                # process exit only the detach.
                with open(probe_notes) as f:
                    self.assertEqual(f.read(), "detach at unload\nstatic destructor\ndetach at process exit\n")


if __name__ == "__main__":
    parser = mediatest.argument_parser()
    for option in ("--host", "--module", "--baseline", "--simulator", "--recorder"):
        parser.add_argument(option, required=True)
    parser.add_argument("--threaded-library")
    parser.add_argument("--probe", help="a DLL of the module's DLL runtime that notes what its detach runs")
    parser.add_argument("--plugin", help="a DLL linked with the shared runtime, which the host loads first")
    parser.add_argument("--runtime-dll", action="append", default=[],
                        help="a DLL of the host's shared runtime, copied beside it")
    for option in ("--reload-cycles", "--start-stop-cycles", "--squeeze-cycles", "--exit-runs",
                   "--shared-runtime-cycles"):
        parser.add_argument(option, type=int, default=0)
    parser.add_argument("--squeeze-free-kb", type=int, default=8192)
    parser.add_argument("--max-handles")
    parser.add_argument("--max-bytes")
    ARGS, BUILD, rest = mediatest.parse_arguments(parser)
    RUNS = mediatest.RunFolders(BUILD, "lifetime")
    mediatest.run_suite(rest, RUNS)
