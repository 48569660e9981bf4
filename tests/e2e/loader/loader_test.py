"""The module binding NL210_32.DLL, driven by the test host: what "media.log" and the simulator's
journal show when the library is missing, when its memory initialisation fails, when the host
starts or stops twice, and over whole start/stop rounds in either calling convention."""
import os
import re
import shutil
import tempfile
import unittest

import mediatest

ARGS = None
BUILD = None

FRAME = "created: <TIME>\n{}closed: <TIME>\n"
START_HEAD = "info:    StartMedia: current module: <EXE>\ninfo:    StartMedia: NLStartSimple: starting...\n"
LWCONFIG = b"plant.net\n2,nviSwitch,0,0,1,0,0,0,0,0,0,0,0\n1,nvoTemp,0,0,2,0,0,0,0,0,0,0,0\n"
NETWORK = b"nv nvoTemp 2 0a1b\nnv nviSwitch 1\n"
ROUND = [
    "NLInitMemory -> 0",
    'NLConfigLoad "plant.net" 0 0 0 0 -> 0',
    'NLGateMark "nvoTemp" 0 0 <H> -> 0',
    'NLGateMark "nviSwitch" 0 0 <H> -> 0',
    "NLDoConvert 0 -> 0",
    "NLDrvOpen 0 -> 0",
    "NLBacktaskLaunch 10 1 10 -> 0",
    "NLIsBacktaskLaunched -> 1",
    "NLBacktaskStop -> 0",
    "NLIsDrvOpened -> 1",
    "NLDrvClose -> 0",
    "NLIsConfigLoaded -> 1",
    "NLConfigUnload -> 0",
    "NLCallbackInstFree <H> -> 0",
    "NLFreeMemory -> 0",
]


class Binding(unittest.TestCase):
    """One fresh directory per case holding the test host, "_logger" and, when wanted, a library."""

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="loader_test_")
        self.host = os.path.join(self.directory, os.path.basename(ARGS.testhost))
        # The host's own directory is where the module looks for "lwconfig.lwc".
        shutil.copy(ARGS.testhost, self.host)
        self.write("_logger", b"level=0\n")

    def tearDown(self):
        shutil.rmtree(self.directory, ignore_errors=True)

    def write(self, name, data):
        with open(os.path.join(self.directory, name), "wb") as f:
            f.write(data)

    def install(self, library):
        shutil.copy(library, os.path.join(self.directory, "NL210_32.DLL"))

    def run_host(self, *operations, env=None):
        environment = {"NLSIM_JOURNAL": "journal.txt"}
        environment.update(env or {})
        result = BUILD.run([self.host, BUILD.host_path(ARGS.module)] + list(operations), cwd=self.directory,
                           env=environment)
        self.assertEqual(result.returncode, 0, "testhost %s: %s" % (" ".join(operations),
                                                                    result.stderr.decode(errors="replace")))

    def journal(self):
        """The journal with the instance handle replaced by <H>; the handle must be one nonzero value."""
        path = os.path.join(self.directory, "journal.txt")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            lines = f.read().splitlines()
        handles = set()

        def placeholder(match):
            handles.add(match.group(2))
            return match.group(1) + "<H>"
        lines = [re.sub(r"^(NLGateMark \S+ 0 0 |NLCallbackInstFree )(\d+)", placeholder, line) for line in lines]
        self.assertLessEqual(len(handles), 1, "one instance handle throughout")
        self.assertNotIn("0", handles)
        return lines

    def assert_log(self, body):
        with open(os.path.join(self.directory, "media.log"), "rb") as f:
            actual = f.read()
        expected = FRAME.format(body)
        exe = BUILD.host_path(self.host) if BUILD.windows else os.path.realpath(self.host)
        mediatest.check_log(self, actual, expected, BUILD, exe)

    def config_path(self):
        return BUILD.host_path(os.path.join(self.directory, "lwconfig.lwc")) if BUILD.windows else "lwconfig.lwc"

    def test_missing_library_fails_the_start_with_900(self):
        self.run_host("start=-1", "stop")
        self.assert_log(START_HEAD + "error:   StartMedia: NLStartSimple: failed(900)\n"
                        "error:   StopMedia: Nothing to do\n")

    def test_failing_memory_initialisation_fails_the_start_with_900_and_calls_nothing_else(self):
        self.install(ARGS.simulator)
        self.run_host("start=-1", "stop", env={"NLSIM_INIT_MEMORY": "1"})
        self.assert_log(START_HEAD + "error:   StartMedia: NLStartSimple: failed(900)\n"
                        "error:   StopMedia: Nothing to do\n")
        self.assertEqual(self.journal(), ["NLInitMemory -> 1"])

    def test_second_start_gives_903_second_stop_904_and_a_later_start_binds_again(self):
        self.install(ARGS.simulator)
        self.run_host("start=-1", "start=-1", "stop", "stop", "start=-1", "stop")
        cannot_open = "error:   StartMedia: cannot open file %s\n" % self.config_path()
        started = START_HEAD + "info:    StartMedia: NLStartSimple: ok\n" + cannot_open
        self.assert_log(started +
                        START_HEAD + "error:   StartMedia: NLStartSimple: failed(903)\n"
                        "info:    StopMedia: NLStop: ok\n"
                        "error:   StopMedia: NLStop: failed(904)\n" +
                        started +
                        "info:    StopMedia: NLStop: ok\n")
        stop = ["NLIsBacktaskLaunched -> 0", "NLIsDrvOpened -> 0", "NLIsConfigLoaded -> 0",
                "NLCallbackInstFree <H> -> 0", "NLFreeMemory -> 0"]
        self.assertEqual(self.journal(), ["NLInitMemory -> 0"] + stop + ["NLInitMemory -> 0"] + stop)

    def test_whole_rounds_in_either_calling_convention(self):
        libraries = [("__cdecl", ARGS.simulator)]
        if ARGS.stdcall_simulator:
            libraries.append(("__stdcall", ARGS.stdcall_simulator))
        # A host built by another compiler may call with a stack aligned to 4 bytes only.
        second_round = ["misaligned:start", "misaligned:stop"] if BUILD.windows else ["start", "stop"]
        for convention, library in libraries:
            with self.subTest(convention):
                self.install(library)
                self.write("lwconfig.lwc", LWCONFIG)
                self.write("plant.net", NETWORK)
                if os.path.exists(os.path.join(self.directory, "journal.txt")):
                    os.remove(os.path.join(self.directory, "journal.txt"))
                self.run_host("start", "stop", *second_round)
                self.assertEqual(self.journal(), ROUND + ROUND)


def main():
    global ARGS, BUILD
    parser = mediatest.argument_parser()
    parser.add_argument("--testhost", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--stdcall-simulator")
    ARGS, BUILD, argv = mediatest.parse_arguments(parser)
    unittest.main(argv=argv, verbosity=2)


if __name__ == "__main__":
    main()
