"""lwlog --follow on a media.log that sessions of the real module write while it runs: the
failures of each as they come, with their gates' names; a new section when the module is loaded
again and writes the file anew; a summary line each interval; Ctrl-C, typed on the terminal
lwlog runs on, ends it with the full report of the last section."""
import fcntl
import os
import pty
import queue
import re
import subprocess
import sys
import termios
import threading
import time

import mediatest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import run_scenario  # noqa: E402  (shares the scenario layout)

SECTIONS = {
    "config": "plant.net\n1,nvoTemp,0,0,2,0,0,0,0,0,0,0,0\n2,nviSwitch,11,1,0,2,3,0,0,0,0,0,0\n",
    "network": "nv nvoTemp 2 0a1b\nnv nviSwitch 4 00ff00\nfault NLGateRead:nvoTemp 6\n",
    "logger": "level=0\n",
}
FIRST_SESSION = "start\nread 1\nread 2\nstop\n"
SECOND_SESSION = "start\nread 2\nread 9\nstop\n"
# Long enough for Wine to start a process on a loaded machine; the test waits for lines, not time.
PATIENCE = 300
SUMMARY = r"^%s  " % mediatest.TIME_TEXT.decode()
# What lwlog may print between the lines that the test waits for: its banner, and the summary of
# each interval, which can come at any point.
IN_PASSING = (r"^lwlog: following media\.log, a summary every 1 s; Ctrl-C ends with the full report$",
              r"^lwlog: media\.log appeared$", SUMMARY)
# Once a session has ended, lwlog's next summary but one has read its whole log: a line that has
# not come before it never will. Nor will a line when lwlog, which prints a summary every second
# once it has a log, has printed nothing for this long.
SUMMARIES_AFTER_WRITING = 3
QUIET_SECONDS = 15


class Follower:
    """lwlog --follow with a terminal of its own on standard input, its output read as it comes."""

    def __init__(self, build, lwlog, run_dir):
        self.master, slave = pty.openpty()

        def own_terminal():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(
            build.runner + [lwlog, "--follow", "--interval", "1", "--config", "lwconfig.lwc", "media.log"],
            cwd=run_dir, env=build.environment(run_dir), stdin=slave, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, preexec_fn=own_terminal)
        os.close(slave)
        self.lines = queue.Queue()
        self.seen = []
        # When the last session ended, and when lwlog's last line came.
        self.written_at = None
        self.last_line_at = time.monotonic()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line.decode(errors="replace").rstrip("\r\n")))
        self.lines.put((time.monotonic(), None))

    def written(self):
        self.written_at = time.monotonic()

    def wait_for(self, pattern):
        """The next line that matches, with only lines in passing before it. Fails the test at any
        other line, when lwlog ends, and once the line can no longer come."""
        deadline = time.monotonic() + PATIENCE
        summaries = 0
        while time.monotonic() < deadline:
            try:
                arrived, line = self.lines.get(timeout=1)
            except queue.Empty:
                if self.written_at is not None and time.monotonic() - max(self.last_line_at, self.written_at) > QUIET_SECONDS:
                    self.fail(pattern, "lwlog has printed nothing for %d s" % QUIET_SECONDS)
                continue
            if line is None:
                self.fail(pattern, "lwlog ended")
            self.last_line_at = arrived
            self.seen.append(line)
            if re.search(pattern, line):
                return line
            if not any(re.search(passing, line) for passing in IN_PASSING):
                self.fail(pattern, "another line came first")
            if re.search(SUMMARY, line) and self.written_at is not None and arrived > self.written_at:
                summaries += 1
                if summaries == SUMMARIES_AFTER_WRITING:
                    self.fail(pattern, "lwlog has summarised the whole log")
        self.fail(pattern, "nothing for %d s" % PATIENCE)

    def fail(self, pattern, why):
        raise AssertionError("no line matching %r: %s; lwlog printed:\n%s" % (pattern, why, "\n".join(self.seen)))

    def interrupt(self):
        os.write(self.master, b"\x03")
        self.process.wait(timeout=PATIENCE)
        while True:
            _, line = self.lines.get(timeout=PATIENCE)
            if line is None:
                return self.process.returncode
            self.seen.append(line)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)


def session(build, run_dir, script):
    with open(os.path.join(run_dir, "script.txt"), "w") as f:
        f.write(script)
    build.run([os.path.join(run_dir, build.program("mediahost")), "--script", "script.txt"], cwd=run_dir)


def follow(build, lwlog, run_dir):
    run_scenario.lay_out(build, run_dir, SECTIONS)
    follower = Follower(build, lwlog, run_dir)
    try:
        follower.wait_for(r"^lwlog: waiting for media\.log$")
        session(build, run_dir, FIRST_SESSION)
        follower.written()
        follower.wait_for(r"^section 1: created: ")
        follower.wait_for(r"^line \d+ +request +id 1 \"nvoTemp\": NLGateRead failed\(6\)$")
        follower.wait_for(r"^%s  1 start \(1 running, 0 failed\), 1 stop \(0 with failed steps\), "
                          r"2 requests \(1 failed\), 0 retries$" % mediatest.TIME_TEXT.decode())
        session(build, run_dir, SECOND_SESSION)
        follower.written()
        follower.wait_for(r"^section 1 ended: 1 start .*; verdict: 1 gate with failed requests")
        follower.wait_for(r"^section 2: created: .* \(the module was loaded again\)$")
        follower.wait_for(r"^line \d+ +request +id 9 \(not configured\): wrong id: no gate has it$")
        follower.wait_for(r"^%s  1 start \(1 running, 0 failed\), 1 stop" % mediatest.TIME_TEXT.decode())
        status = follower.interrupt()
        report = "\n".join(follower.seen[follower.seen.index("media.log"):]) if "media.log" in follower.seen else ""
        problems = []
        if status != 0:
            problems.append("exit status %d after Ctrl-C" % status)
        for expected in ("sessions: 1 start (1 running, 0 failed), 1 stop (0 with failed steps)",
                         "gates: 3 ids, worst first", "verdict: 1 request for ids that no gate has"):
            if expected not in report:
                problems.append("the report at the end lacks %r" % expected)
        if problems:
            sys.stderr.write("%s\nlwlog printed:\n%s\n" % ("\n".join(problems), "\n".join(follower.seen)))
            return 1
        return 0
    except AssertionError as e:
        sys.stderr.write("%s\n" % e)
        return 1
    finally:
        follower.stop()


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--lwlog", required=True)
    args, build, _ = mediatest.parse_arguments(parser)
    runs = mediatest.RunFolders(build, "lwlog")
    code = follow(build, args.lwlog, runs.folder("follow"))
    runs.finish(code == 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
