"""The field recorder (NL210_32.DLL of ours) in front of the simulator, under Wine, each case in a
fresh folder holding mediahost, the module, the recorder, the simulator as the real library
"NL210_32.real.DLL" and the recorder's settings:

- a session through the recorder answers and logs as the same session without it, behind the
  simulator of either calling convention, and lwrec reads its recording;
- the recording, given to the simulator instead of its network file, replays the session to the
  same answers and the same media.log, and mediahost says when a replay runs past it;
- functions of unknown signature (six arguments, none; __cdecl and __stdcall) keep their results,
  the stack and the registers through the recorder, and a name the library lacks answers 999;
- the size cap, a host that dies without unloading, and two processes recording into one file
  at once leave a recording that lwrec reads whole;
- a library path that names the recorder itself, or a library that does not load, is a note of
  the recording; without settings, with recording off, or with a recording that cannot be
  written, the recorder only forwards.
"""
import csv
import io
import os
import re
import shutil
import subprocess
import unittest

import mediatest

ARGS = None
BUILD = None
RUNS = None

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples", "demo")
REAL = "NL210_32.real.DLL"
SETTINGS = "nlrecorder.ini"
RECORDING = "nlrecorder.nlr"


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def without_times(log, folder):
    """media.log without its opening and closing times and the folder it ran in."""
    text = re.sub(mediatest.TIME_TEXT, b"<TIME>", log)
    return text.replace(BUILD.host_path(folder).encode(), b"<FOLDER>")


class Recorder(unittest.TestCase):
    maxDiff = None

    def folder(self, name, recorder=True, settings="library=%s\n" % REAL, simulator=None, network=True):
        path = RUNS.folder(self.id().rsplit(".", 1)[-1] + "-" + name)
        for program in (os.path.join("tools", "mediahost", BUILD.program("mediahost")), BUILD.module_file()):
            shutil.copy(os.path.join(BUILD.binary_dir, program), path)
        for demo_file in ("lwconfig.lwc", "_logger", "demo.script") + (("plant.net",) if network else ()):
            shutil.copy(os.path.join(DEMO, demo_file), path)
        library = simulator or os.path.join(BUILD.binary_dir, "sim", "NL210_32.DLL")
        if recorder:
            shutil.copy(ARGS.recorder, os.path.join(path, "NL210_32.DLL"))
            shutil.copy(library, os.path.join(path, REAL))
            shutil.copy(ARGS.probe, path)
            if settings is not None:
                self.write(path, SETTINGS, settings)
        else:
            shutil.copy(library, os.path.join(path, "NL210_32.DLL"))
        return path

    def write(self, path, name, text):
        with open(os.path.join(path, name), "w", newline="\r\n") as f:
            f.write(text)

    def host(self, path, argv, env=None):
        result = BUILD.run([os.path.join(path, BUILD.program("mediahost"))] + argv, cwd=path, env=env)
        return result.returncode, result.stdout.replace(BUILD.host_path(path).encode(), b"<FOLDER>")

    def probe(self, path, *argv):
        return BUILD.run([os.path.join(path, BUILD.program("recorder_probe"))] + list(argv), cwd=path)

    def lwrec(self, path, *argv):
        lwrec = os.path.join(BUILD.binary_dir, "tools", "lwrec", BUILD.program("lwrec"))
        result = BUILD.run([lwrec] + list(argv), cwd=path)
        return result.returncode, result.stdout.decode(errors="replace").replace("\r\n", "\n")

    def table(self, path):
        """lwrec's CSV rows, by (gate, function)."""
        status, out = self.lwrec(path, "--csv", RECORDING)
        self.assertEqual(status, 0, out)
        return {(row["gate"], row["function"]): row for row in csv.DictReader(io.StringIO(out))}

    def demo(self, path, env=None):
        status, out = self.host(path, ["--script", "demo.script"], env)
        return status, out, without_times(read_file(os.path.join(path, "media.log")), path)

    def test_a_session_through_the_recorder_answers_and_logs_as_without_it(self):
        status, out, log = self.demo(self.folder("direct", recorder=False))
        self.assertEqual(status, 0, out)
        for convention, simulator in (("cdecl", None),
                                      ("stdcall", os.path.join(BUILD.binary_dir, "sim", "stdcall", "NL210_32.DLL"))):
            with self.subTest(convention=convention):
                path = self.folder("recorded_" + convention, simulator=simulator)
                self.assertEqual(self.demo(path), (status, out, log))
                rows = self.table(path)
                self.assertEqual(rows[("nviSetpoints", "NLGateWrite")]["statuses"], "0:1 200:1")
                self.assertEqual(rows[("nviSetpoints", "NLGateWrite")]["failures"], "1")
                self.assertEqual(rows[("nvoStatusBlock", "NLGateRead")]["calls"], "3")
                self.assertEqual(rows[("", "NLConfigLoad")]["statuses"], "0:1")
                report = self.lwrec(path, RECORDING, "--html", "page.html")
                self.assertEqual(report[0], 0)
                self.assertIn("NLGateWrite nviSetpoints 200 (1)", report[1])
                self.assertIn("<svg class=\"strip\"", read_file(os.path.join(path, "page.html")).decode())

    def test_its_recording_replays_to_the_same_log_and_answers(self):
        status, out, log = self.demo(self.folder("direct", recorder=False))
        recorded = self.folder("recorded")
        self.assertEqual(self.demo(recorded), (status, out, log))
        # Without the network file: every answer comes from the recording.
        replay = self.folder("replayed", recorder=False, network=False)
        shutil.copy(os.path.join(recorded, RECORDING), replay)
        env = {"NLSIM_REPLAY": RECORDING}
        self.assertEqual(self.demo(replay, env), (status, out, log))
        # A session longer than the recorded one: the last answers repeat, and mediahost says so.
        os.remove(os.path.join(replay, "media.log"))
        code, out = self.host(replay, ["start", "read 1", "read 1", "read 1", "stop"], env)
        lines = out.decode().replace("\r\n", "\n").splitlines()
        self.assertEqual(code, 0, out)
        self.assertEqual([l for l in lines if l.startswith("read 1:")], ["read 1: status 1, length 226"] * 3)
        self.assertIn('replay: NLGateRead "nvoRoomTemp" ran past the recording: its last answer repeats '
                      '(1 call beyond the recording so far)', lines)
        self.assertIn('replay: NLGateRead "nvoRoomTemp" ran past the recording: its last answer repeats '
                      '(2 calls beyond the recording so far)', lines)

    def test_unknown_exports_keep_their_results_and_stack(self):
        for convention, library in (("cdecl", ARGS.unknown_cdecl), ("stdcall", ARGS.unknown_stdcall)):
            with self.subTest(convention=convention):
                path = self.folder("unknown_" + convention, simulator=library)
                result = self.probe(path, "unknown", convention)
                self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
                rows = self.table(path)
                self.assertEqual(rows[("nvA", "NLGateRead")]["statuses"], "3:1")
                # Only the recorded function is in the recording.
                self.assertEqual(len(rows), 1, rows)

    def test_the_cap_leaves_a_readable_recording(self):
        path = self.folder("cap", settings="library=%s\nmax_size=1\n" % REAL)
        result = self.probe(path, "calls", "40000")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertLessEqual(os.path.getsize(os.path.join(path, RECORDING)), 1 << 20)
        status, out = self.lwrec(path, RECORDING)
        self.assertEqual(status, 0, out)
        self.assertIn("note: recording stopped: the size cap of 1 MB is reached", out)
        self.assertNotIn("ends inside", out)
        calls = int(self.table(path)[("nvA", "NLGateRead")]["calls"])
        self.assertTrue(20000 < calls < 40000, calls)

    def test_a_killed_host_leaves_a_readable_recording(self):
        path = self.folder("killed")
        result = self.probe(path, "calls", "500", "--die")
        self.assertEqual(result.returncode, 3, result.stdout)
        rows = self.table(path)
        self.assertEqual(rows[("nvA", "NLGateRead")]["calls"], "500")
        self.assertEqual(rows[("", "NLInitMemory")]["calls"], "1")

    def test_two_processes_record_into_one_file(self):
        path = self.folder("two_processes")
        probe = [os.path.join(path, BUILD.program("recorder_probe")), "calls", "3000"]
        runs = [subprocess.Popen(BUILD.runner + probe, cwd=path, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for _ in range(2)]
        for run in runs:
            run.communicate(timeout=600)
            self.assertEqual(run.returncode, 0)
        status, out = self.lwrec(path, RECORDING)
        self.assertEqual(status, 0, out)
        self.assertIn(": 2 sessions, 6006 records", out)
        self.assertEqual(self.table(path)[("nvA", "NLGateRead")]["calls"], "6000")

    def test_refused_and_missing_libraries_and_the_off_switch(self):
        cases = [
            # name, settings, start's answer, the recording's note or None for no recording
            ("itself", "library=NL210_32.DLL\n", -1, "refused the library <FOLDER>\\NL210_32.DLL: it is the recorder "
             "itself"),
            ("missing", "library=C:\\nowhere\\NL210_32.DLL\n", -1, "cannot load the library "
             "C:\\nowhere\\NL210_32.DLL: error 126"),
            ("bad_line", "library=%s\nrecord=yes\n" % REAL, 0, "nlrecorder.ini: line 2 is not understood"),
            ("no_settings", None, 0, None),
            ("recording_off", "library=%s\nrecord=off\n" % REAL, 0, None),
            # A recording that cannot be written: the calls go on.
            ("recording_unwritable", "library=%s\n" % REAL, 0, None),
        ]
        for name, settings, started, note in cases:
            with self.subTest(case=name):
                path = self.folder(name, settings=settings)
                recording = os.path.join(path, RECORDING)
                if name == "recording_unwritable":
                    os.mkdir(recording)
                code, out = self.host(path, ["start", "read 1", "stop"])
                self.assertTrue(out.startswith(b"start: %d" % started), out)
                if note is None:
                    self.assertFalse(os.path.isfile(recording))
                    self.assertIn(b"read 1: status 1", out)
                    continue
                status, report = self.lwrec(path, RECORDING)
                self.assertEqual(status, 0, report)
                self.assertIn("note: " + note.replace("<FOLDER>", BUILD.host_path(path)), report)

    def test_lwrec_exit_status(self):
        path = self.folder("lwrec")
        self.assertEqual(self.probe(path, "calls", "3").returncode, 0)
        self.write(path, "settings.txt", "library=x\n")
        os.mkdir(os.path.join(path, "folder"))
        cases = [
            # arguments, exit status, the start of standard output or "" when it stays empty
            ([RECORDING], 0, "nlrecorder.nlr: 1 session, 6 records"),
            ([], 0, "nlrecorder.nlr: 1 session, 6 records"),
            (["--csv", RECORDING], 0, "gate,function,calls"),
            (["settings.txt"], 1, ""),
            (["nowhere.nlr"], 2, ""),
            (["--html", "folder", RECORDING], 2, "nlrecorder.nlr: 1 session"),
            (["--html=folder", RECORDING], 2, "nlrecorder.nlr: 1 session"),
            (["--html"], 4, ""),
            (["--html="], 4, ""),
            (["--csv=yes", RECORDING], 4, ""),
            (["--tail", RECORDING], 4, ""),
            ([RECORDING, RECORDING], 4, ""),
        ]
        for argv, expected, output in cases:
            with self.subTest(argv=argv):
                status, out = self.lwrec(path, *argv)
                self.assertEqual(status, expected, out)
                self.assertTrue(out.startswith(output) if output else out == "", out)


if __name__ == "__main__":
    parser = mediatest.argument_parser()
    for option in ("--recorder", "--probe", "--unknown-cdecl", "--unknown-stdcall"):
        parser.add_argument(option, required=True)
    ARGS, BUILD, rest = mediatest.parse_arguments(parser)
    RUNS = mediatest.RunFolders(BUILD, "recorder")
    mediatest.run_suite(rest, RUNS)
