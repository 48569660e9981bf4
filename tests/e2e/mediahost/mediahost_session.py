"""mediahost as the one window of a commissioning session: the real module against the simulator
NL210_32.DLL, each run in a fresh folder that holds mediahost, the module and the library.

What is checked: the reason shown for a library that does not load, the warning when --config is
not the file that the module opens, why logging is off, a poll of three gates over twenty rounds
with a fault changed midway (through the CSV stream and the summary), JSON Lines read back by a
JSON parser, standard output holding nothing but rows in those formats, the simulator's delays,
live rules refused by a library that is not the simulator, help and quit at the prompt, the end
of input (and natively Ctrl-C) stopping the fieldbus so that media.log gets its closing line, and
every tool's usage for -h, --help and /?.
"""
import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

import mediatest

ARGS = None
BUILD = None
RUNS = None

CONFIG = ("plant.net\n"
          "1,nvoTemp,0,0,2,0,0,0,0,0,0,0,0\n"
          "2,nviMode,11,0,0,2,3,0,0,0,0,0,0\n"
          "3,nviPair,13,0,0,0,0,0,0,0,0,0,0\n")
NETWORK = ("nv nvoTemp 2 0a1b\n"
           "nv nviMode 1 28\n"
           "nv nviPair 4 01f400c8\n")
HEADER = ["time", "id", "name", "kind", "command", "status", "value", "raw", "duration_ms", "reason", "written", "note"]
TIME = r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$"


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def lines_of(data):
    return data.decode(errors="replace").replace("\r\n", "\n").splitlines()


class Session(unittest.TestCase):
    maxDiff = None

    def folder(self, name, config=CONFIG, network=NETWORK, logger="level=2\n", library=None):
        path = RUNS.folder(name)
        shutil.copy(os.path.join(BUILD.binary_dir, "tools", "mediahost", BUILD.program("mediahost")), path)
        shutil.copy(os.path.join(BUILD.binary_dir, BUILD.module_file()), path)
        if library is not False:
            shutil.copy(library or os.path.join(BUILD.binary_dir, "sim", "NL210_32.DLL"), path)
        for name_, text in (("lwconfig.lwc", config), ("plant.net", network), ("_logger", logger)):
            if text is not None:
                with open(os.path.join(path, name_), "w", newline="\n") as f:
                    f.write(text)
        return path

    def host(self, path, argv, stdin=None):
        return BUILD.run([os.path.join(path, BUILD.program("mediahost"))] + argv, cwd=path, stdin=stdin)

    def test_a_library_that_does_not_load_gives_the_system_reason(self):
        path = self.folder("library_missing", library=False)
        result = self.host(path, ["start", "stop"])
        out = lines_of(result.stdout)
        self.assertTrue(out[0].startswith("start: -1 (failed at NLStartSimple, status 900: NL210_32.DLL does not load: "),
                        out)
        # The system's own words: the message text of the error code, or dlerror natively.
        reason = out[0].split("does not load: ", 1)[1]
        self.assertRegex(reason, r"(?i)(not be found|error 126|No such file)", out[0])
        self.assertIn("  log: error:   StartMedia: NLStartSimple: failed(900)", out)
        self.assertIn("stop: 0 (nothing to do: no start succeeded)", out)

    def test_a_module_that_does_not_load_gives_the_path_and_reason(self):
        path = self.folder("module_missing")
        result = self.host(path, ["--module", "nowhere.dll", "open"])
        self.assertEqual(result.returncode, 2)
        self.assertRegex(lines_of(result.stderr)[0], r"^mediahost: cannot load nowhere\.dll: \S")

    def test_run_from_another_folder(self):
        if not BUILD.windows:
            self.skipTest("the native module reads lwconfig.lwc from the current folder too")
        path = self.folder("another_folder")
        other = os.path.join(path, "other")
        os.mkdir(other)
        shutil.copy(os.path.join(path, "_logger"), other)
        result = BUILD.run([os.path.join(path, BUILD.program("mediahost")), "start", "stop"], cwd=other)
        out = lines_of(result.stdout)
        self.assertRegex(out[0], r"^note: the current folder .*other is not mediahost's own \(.*another_folder\): the "
                                 r"module reads lwconfig\.lwc there, but _logger, media\.log and the simulator's "
                                 r"network file here$")
        self.assertIn("start: -1 (failed at NLConfigLoad, status 3 on file plant.net; the simulator's 3: the network "
                      "file named on line 1 of lwconfig.lwc cannot be opened)", out)

    def test_config_other_than_the_modules_is_warned_of(self):
        path = self.folder("config_mismatch")
        os.mkdir(os.path.join(path, "other"))
        with open(os.path.join(path, "other", "lwconfig.lwc"), "w", newline="\n") as f:
            f.write(CONFIG.replace("nvoTemp,0,0,2", "nvoTemp,0,1,1"))
        same = self.host(path, ["--config", "lwconfig.lwc", "read", "1"])
        self.assertNotIn("warning", same.stdout.decode(errors="replace"))
        other = self.host(path, ["--config", os.path.join("other", "lwconfig.lwc"), "start", "read", "1", "stop"])
        out = lines_of(other.stdout)
        self.assertTrue(out[0].startswith("warning: --config other"), out)
        self.assertIn("is not the file that the module opens (", out[0])
        self.assertTrue(out[0].endswith("lwconfig.lwc): gates are placed and decoded by %s" %
                                        os.path.join("other", "lwconfig.lwc")), out[0])
        # The other file places the item: one byte at byte 1.
        self.assertIn("  item: bytes at byte 1, 1 byte(s) = 1b", out)

    def test_why_logging_is_off(self):
        cases = [
            ("no_logger", None, None, "there is no _logger in "),
            ("editor_name", None, "level=0\n", "there is _logger.txt in "),
            ("trailing_blank", "enabled=true \n", None, "_logger reads enabled as off (its value is \"true \")"),
            ("level_above_errors", "level=3\n", None, "_logger sets level=3, which hides the error lines (level 2)"),
        ]
        for name, logger, editor_file, reason in cases:
            with self.subTest(name):
                path = self.folder(name, logger=logger)
                if editor_file:
                    with open(os.path.join(path, "_logger.txt"), "w") as f:
                        f.write(editor_file)
                out = lines_of(self.host(path, ["start", "read", "9", "stop"]).stdout)
                self.assertEqual(out[0], "note: logging is off, so the module's reasons cannot be shown:")
                self.assertIn(reason, out[1])
                self.assertTrue(out[3].startswith("read 9: status 0, length 0 (no reason: logging is off, "), out[3])

    def test_reasons_name_the_fact(self):
        misspelt = CONFIG.replace("3,nviPair", "3,nviPiar")
        # (title, folder settings, commands, lines the output holds)
        cases = [
            ("a start that fails at a misspelt name", dict(config=misspelt, logger="level=0\n"),
             ["start", "read 3", "read 1", "stop"],
             ['start: -1 (failed at NLGateMark, status 6, on id 3 "nviPiar", after 2 gates; the simulator\'s 6: an '
              'unknown variable: the gate\'s name is not in the network file)',
              "read 3: status 0, length 0 (the start failed at NLGateMark on id 3, so it and the gates after it are "
              "not marked; the read failed: NLGateRead answered status 6)"]),
            ("the same at level 2, which does not name the gate", dict(config=misspelt), ["start"],
             ["start: -1 (failed at NLGateMark, status 6, on a gate that the log names at level=0 only; the "
              "simulator's 6: an unknown variable: the gate's name is not in the network file)"]),
            ("reads after the library did not load", dict(library=False), ["start", "read 1"],
             ["read 1: status 0, length 0 (the start failed at NLStartSimple, so the module's table is empty; "
              "wrong id: no gate 1 in the module's table)"]),
            ("reads after a bad configuration line", dict(config=CONFIG + "4,x\n"), ["start", "read 1"],
             ["read 1: status 0, length 0 (the start failed at a bad line of the configuration, so the module's "
              "table holds only the gates before it and the library no configuration; the read failed: "
              "NLGateRead answered status 5)"]),
            ("a live rule for a variable that the network lacks", {}, ["start", "sim fault NLGateRead:nvoTmp 5", "stop"],
             ["sim fault NLGateRead:nvoTmp 5: refused: no variable nvoTmp in the network; the nearest: nvoTemp"]),
            ("a log that reached max_size", dict(logger="level=0\nmax_size=1\n"),
             ["start", "poll 1 --interval 0 --count 2600", "read 9", "stop"],
             ["read 9: status 0, length 0 (no reason: media.log reached its max_size of 1 MB (1048576 bytes), so the "
              "module writes no line to it until it is loaded again; raise max_size in _logger, or log at level=2 "
              "(failures only))"]),
        ]
        for title, settings, commands, expected in cases:
            with self.subTest(title):
                out = lines_of(self.host(self.folder(title.replace(" ", "_"), **settings), commands).stdout)
                for line in expected:
                    self.assertIn(line, out)

    def test_poll_with_a_fault_changed_midway(self):
        path = self.folder("poll_fault_midway")
        script = ("start\n"
                  "poll all --interval 1 --count 10\n"
                  "sim fault NLGateRead:nviMode 5 *\n"
                  "sim value nvoTemp 0c1d\n"
                  "poll 1 2 3 --interval 1 --count 10\n"
                  "stop\n")
        with open(os.path.join(path, "script.txt"), "w") as f:
            f.write(script)
        result = self.host(path, ["--format", "csv", "--script", "script.txt"])
        self.assertEqual(result.returncode, 1, result.stderr.decode(errors="replace"))
        rows = list(csv.reader(io.StringIO(result.stdout.decode().replace("\r\n", "\n"))))
        self.assertEqual(rows[0], HEADER)
        rows = [dict(zip(HEADER, row)) for row in rows[1:]]
        self.assertEqual(len(rows), 60)
        self.assertEqual([row["id"] for row in rows], ["1", "2", "3"] * 20)
        first, second = rows[:30], rows[30:]
        self.assertEqual({row["status"] for row in first}, {"1"})
        for row in rows:
            self.assertRegex(row["time"], TIME)
            self.assertEqual(row["command"], "read")
            float(row["duration_ms"])
        by_id = {row["id"]: row for row in first}
        self.assertEqual([by_id[i]["name"] for i in "123"], ["nvoTemp", "nviMode", "nviPair"])
        self.assertEqual([by_id[i]["kind"] for i in "123"], ["bytes", "bit field", "halves"])
        self.assertEqual([by_id[i]["value"] for i in "123"], ["0a1b", "5", "500 200"])
        self.assertEqual([by_id[i]["raw"] for i in "123"], ["0a1b", "28", "01f400c8"])
        self.assertEqual([row["status"] for row in second if row["id"] == "2"], ["0"] * 10)
        self.assertEqual({row["value"] for row in second if row["id"] == "1"}, {"0c1d"})
        self.assertEqual({row["status"] for row in second if row["id"] != "2"}, {"1"})

        notes = lines_of(result.stderr)
        summaries = [i for i, line in enumerate(notes) if line.startswith("poll summary:")]
        self.assertEqual([notes[i] for i in summaries],
                         ["poll summary: 10 round(s), 30 request(s), 0 failed",
                          "poll summary: 10 round(s), 30 request(s), 10 failed"])
        table = notes[summaries[1] + 2:summaries[1] + 6]
        # Logging at level 2 holds no fallback lines: their count is not known.
        self.assertEqual([line.split()[:5] for line in table[:3]],
                         [["1", "nvoTemp", "10", "0", "-"], ["2", "nviMode", "10", "10", "-"],
                          ["3", "nviPair", "10", "0", "-"]])
        self.assertEqual(table[3].split()[:4], ["all", "30", "10", "-"])
        self.assertTrue(all(len(line) <= 100 for line in notes), notes)
        self.assertIn("read 2: status 0 (the read failed: NLGateRead answered status 5)", notes)
        self.assertIn("sim fault NLGateRead:nviMode 5 *: ok", notes)

    def test_json_lines_read_back(self):
        path = self.folder("json_lines", logger="level=0\n")
        result = self.host(path, ["--format", "jsonl", "--as", "int16", "--as=3=float32", "start", "read all",
                                  "write 2 7", "write nviPair 1234", "read 9", "raw 010003000000", "read nvoTemp",
                                  "stop"])
        rows = [json.loads(line) for line in lines_of(result.stdout)]
        self.assertEqual([(r["command"], r["id"], r["status"]) for r in rows],
                         [("read", 1, 1), ("read", 2, 1), ("read", 3, 1), ("write", 2, 1), ("write", 3, 1),
                          ("read", 9, 0), ("raw", 3, 1), ("read", 1, 1)])
        # (row, field, value): one JSON type per field, every value a string.
        expected = [
            (0, "value", "2587"), (0, "raw", "0a1b"), (0, "note", ""),
            (1, "value", "5"), (1, "note", ""),  # a bit field shows its field, whatever the view
            (2, "value", "8.9632565e-38"), (2, "raw", "01f400c8"),  # gate 3's own view
            (3, "value", ""), (3, "written", "7"), (3, "raw", "38"),
            (4, "written", "1234"), (4, "raw", "04d2"),  # the half written, not the pair
            (5, "name", ""), (5, "reason", "wrong id: no gate 9 in the module's table"),
            (6, "raw", "04d200c8"), (7, "value", "2587"),  # the pair then holds 1234 200
        ]
        for index, field, value in expected:
            self.assertEqual(rows[index][field], value, (index, field, rows[index]))
        for row in rows:
            self.assertEqual(sorted(row), sorted(HEADER))
            self.assertIsInstance(row["duration_ms"], float)
            self.assertRegex(row["time"], TIME)
            for field in ("value", "raw", "reason", "written", "note", "name", "kind"):
                self.assertIsInstance(row[field], str)
        notes = lines_of(result.stderr)
        self.assertEqual(notes[0], "start: 0")
        self.assertIn("read 9: status 0 (wrong id: no gate 9 in the module's table)", notes)

    def test_habits_of_other_tools(self):
        slow = NETWORK + "delay NLGateRead 30\n"
        # (title, network, arguments, lines the output holds, exit status)
        cases = [
            ("a poll whose rounds overrun their period", slow, ["start", "poll 1 --interval=10 --count 3", "stop"],
             ["  2 round(s) overran the interval of 10 ms: the next began late, at once"], 0),
            ("ids in hex and by name", NETWORK, ["start", "read 0x1", "read nviMode", "read nvoTmp", "stop"],
             ["read 0x1: status 1, length 226", "read nviMode: status 1, length 226"], 1),
            ("an option's value after =", NETWORK, ["--format=csv", "start", "read 1", "stop"], [], 0),
        ]
        for title, network, argv, expected, status in cases:
            with self.subTest(title):
                result = self.host(self.folder(title.replace(" ", "_"), network=network), argv)
                self.assertEqual(result.returncode, status, lines_of(result.stdout))
                out = lines_of(result.stdout)
                for line in expected:
                    self.assertIn(line, out)
                if "by name" in title:
                    self.assertTrue(any(line.startswith("read nvoTmp: no gate named nvoTmp in ") and
                                        line.endswith("lwconfig.lwc") for line in out), out)
        unknown = self.host(self.folder("unknown_word"), ["start", "strat"])
        self.assertEqual(unknown.returncode, 2)
        self.assertEqual(lines_of(unknown.stderr)[0], "mediahost: unknown command 'strat'")

    def test_typed_views_in_the_text(self):
        path = self.folder("typed_views")
        out = lines_of(self.host(path, ["start", "read 1 --as float32", "read 2 --as uint8", "write nvoTemp 3.5 --as float32",
                                        "write 3 -2 --as int16 --second-half", "read 3", "list", "stop"]).stdout)
        for line in ["  as float32: 0a1b (2 byte(s) are not a whole number of float32 (4 byte(s) each): the item's own "
                     "value)",
                     "  as uint8: 5",
                     "write nvoTemp 3.5 --as float32: gate 1 is bytes: wants an item of 4 byte(s) for float32, not one "
                     "of 2",
                     "  item: halves at byte 0 = 500 65534",
                     '           2  "nviMode"                 bit field at byte 0, bits 2..4 from the top']:
            self.assertIn(line, out)
        self.assertTrue(any(line.startswith("gates of ") and line.endswith("lwconfig.lwc:") for line in out), out)

    def test_delays_show_in_the_durations(self):
        path = self.folder("delays", network=NETWORK + "delay NLGateRead:nviMode 30\n")
        result = self.host(path, ["--format", "csv", "start", "read all", "sim delay NLGateRead 40", "read 1 2",
                                  "sim clear", "read 2", "stop"])
        rows = [dict(zip(HEADER, row)) for row in csv.reader(io.StringIO(result.stdout.decode()))][1:]
        durations = [(row["id"], float(row["duration_ms"])) for row in rows]
        self.assertEqual([d[0] for d in durations], ["1", "2", "3", "1", "2", "2"])
        # The pauses come on top of the call: each request lasts at least its delay.
        self.assertGreaterEqual(durations[1][1], 30)
        self.assertGreaterEqual(durations[3][1], 40)
        self.assertGreaterEqual(durations[4][1], 30)

    def test_live_rules_need_the_simulator(self):
        path = self.folder("not_the_simulator", library=ARGS.other_library)
        out = lines_of(self.host(path, ["sim clear", "start", "sim clear", "stop"]).stdout)
        self.assertEqual(out[0], "sim clear: NL210_32.DLL is not loaded: start first")
        self.assertIn("sim clear: the NL210_32.DLL that the module loaded is not the simulator: it takes no rules",
                      out)
        refused = lines_of(self.host(self.folder("refused_rule"),
                                     ["start", "sim fault NLGateRead:nvoTemp x", "sim value nvoTemp 0a1b2c", "stop"]).stdout)
        self.assertIn("sim fault NLGateRead:nvoTemp x: refused: bad status 'x' in the rule for NLGateRead:nvoTemp",
                      refused)
        self.assertIn("sim value nvoTemp 0a1b2c: refused: the value of nvoTemp is not whole bytes within its size",
                      refused)

    def test_prompt_help_quit_and_the_end_of_input(self):
        path = self.folder("end_of_input", logger="level=0\n")
        result = self.host(path, [], stdin=b"help\nstart\nread 1\n")
        out = lines_of(result.stdout)
        self.assertIn("  quit | exit                      end the session (as does the end of input, or Ctrl-C)", out)
        self.assertEqual(out[-1], "stop: 0")
        log = lines_of(read_file(os.path.join(path, "media.log")))
        self.assertEqual(log[-2:], ["info:    StopMedia: NLStop: ok", log[-1]])
        self.assertTrue(log[-1].startswith("closed: "))

        quit_dir = self.folder("quit", logger="level=0\n")
        result = self.host(quit_dir, [], stdin=b"start\nquit\nread 1\n")
        out = lines_of(result.stdout)
        self.assertEqual(out, ["start: 0", "stop: 0"])

    @unittest.skipIf(sys.platform == "win32", "POSIX signals")
    def test_ctrl_c_ends_a_poll_with_its_summary(self):
        if BUILD.windows:
            self.skipTest("Ctrl-C is a console event under Wine, not a signal that a test can send")
        path = self.folder("ctrl_c", logger="level=0\n")
        process = subprocess.Popen([os.path.join(path, "mediahost"), "start", "poll all --interval 20"], cwd=path,
                                   env=BUILD.environment(path), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        log = os.path.join(path, "media.log")
        deadline = time.monotonic() + 60
        # The answers can no longer come once the host has ended.
        while time.monotonic() < deadline and process.poll() is None and (
                not os.path.exists(log) or read_file(log).count(b"answer:") < 6):
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        out, _ = process.communicate(timeout=60)
        out = lines_of(out)
        self.assertEqual(process.returncode, 0)
        self.assertTrue(any(line.startswith("poll summary: ") for line in out), out)
        self.assertEqual(out[-1], "stop: 0")
        self.assertTrue(lines_of(read_file(log))[-1].startswith("closed: "))

    @unittest.skipIf(sys.platform == "win32", "POSIX signals")
    def test_ctrl_c_in_a_poll_typed_in_returns_to_the_prompt(self):
        if BUILD.windows:
            self.skipTest("Ctrl-C is a console event under Wine, not a signal that a test can send")
        path = self.folder("ctrl_c_typed", logger="level=0\n")
        process = subprocess.Popen([os.path.join(path, "mediahost")], cwd=path, env=BUILD.environment(path),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        process.stdin.write(b"start\npoll all --interval 20\n")
        process.stdin.flush()
        log = os.path.join(path, "media.log")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and (not os.path.exists(log) or read_file(log).count(b"answer:") < 6):
            time.sleep(0.02)
        process.send_signal(signal.SIGINT)
        # What is typed after the Ctrl-C still runs: the session goes on.
        out, _ = process.communicate(b"read 1\nquit\n", timeout=60)
        out = lines_of(out)
        self.assertEqual(process.returncode, 0, out)
        summary = next(i for i, line in enumerate(out) if line.startswith("poll summary: "))
        interrupted = out.index("interrupted: the command ended, the fieldbus still runs; Ctrl-C at the prompt, or "
                                "quit, ends the session")
        self.assertLess(summary, interrupted)
        self.assertIn("read 1: status 1, length 226", out[interrupted:])
        self.assertEqual(out[-1], "stop: 0")

    def test_every_tool_prints_its_usage(self):
        for tool in ("mediahost", "lwcheck", "lwlog", "lwrec"):
            for flag in ("-h", "--help", "/?"):
                with self.subTest(tool=tool, flag=flag):
                    folder = os.path.join(BUILD.binary_dir, "tools", tool)
                    result = BUILD.run([os.path.join(folder, BUILD.program(tool)), flag], cwd=folder)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(lines_of(result.stdout)[0].startswith("usage: " + tool), result.stdout)


def main():
    global ARGS, BUILD, RUNS
    parser = mediatest.argument_parser()
    parser.add_argument("--other-library", required=True)
    ARGS, BUILD, argv = mediatest.parse_arguments(parser)
    RUNS = mediatest.RunFolders(BUILD, "mediahost")
    mediatest.run_suite(argv, RUNS)


if __name__ == "__main__":
    main()
