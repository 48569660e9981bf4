"""lwlog on a log of the real module: a session run by mediahost against the simulator, then
lwlog's text report and its CSV compared with the case's expected ones.

A case file has the sections of a scenario (see ../scenarios/run_scenario.py): [config],
[network], [logger], [env], [layout], [script]; and its own:

  [repeat]   how many times [script] is run in a row (default 1), for long logs
  [args]     lwlog's arguments before the log file (default: --config lwconfig.lwc)
  [report]   lwlog's text report
  [csv]      lwlog's output with --csv added to [args]

In [report] and [csv], <TIME> stands for a time text, <DIR> for the directory that the module
takes from mediahost's path; and, since what the size cap lets through depends on the build's
line ends, <COUNT text> for the number of lines of media.log that contain text and end with a
line end (<COUNT> for all of them), and <UNFINISHED> for the line that the closing line continues.
"""
import argparse
import os
import re
import sys

import mediatest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import run_scenario  # noqa: E402  (shares the scenario layout)


def expected_pattern(expected, dir_text, log):
    """A regex over lwlog's output, line ends as LF."""
    complete = log.replace(b"\r\n", b"\n").split(b"\n")[:-1]
    last = complete[-1] if complete else b""
    pattern = ""
    for part in re.split(r"(<TIME>|<DIR>|<UNFINISHED>|<COUNT(?: [^>]*)?>)", expected):
        if part == "<TIME>":
            pattern += mediatest.TIME_TEXT.decode()
        elif part == "<DIR>":
            pattern += re.escape(dir_text)
        elif part == "<UNFINISHED>":
            pattern += re.escape(last[:last.rfind(b"closed: ")].decode(errors="replace"))
        elif part.startswith("<COUNT"):
            text = part[len("<COUNT "):-1].encode()
            pattern += str(sum(1 for line in complete if text in line))
        else:
            pattern += re.escape(part)
    return re.compile(pattern + r"\Z", re.S)


def check_case(build, lwlog, runs, name, sections, show=False):
    """Runs the case's session in a folder of the run and lwlog over its log; gives the problems
    (none when lwlog's outputs are the expected ones), with the details on standard error."""
    run_dir = runs.folder(name)
    run_scenario.lay_out(build, run_dir, sections)

    host = os.path.join(run_dir, build.program("mediahost"))
    session = build.run([host, "--script", "script.txt"], cwd=run_dir)
    log_path = os.path.join(run_dir, "media.log")
    if not os.path.exists(log_path):
        sys.stderr.write("the session wrote no media.log\n%s" % session.stderr.decode(errors="replace"))
        return ["no media.log"]
    with open(log_path, "rb") as f:
        log = f.read()
    exe_path = build.host_path(host)
    dir_text = exe_path[:exe_path.rfind("\\") + 1]

    lwlog_args = sections.get("args", "--config lwconfig.lwc").split()
    problems = []
    for section, extra in (("report", []), ("csv", ["--csv"])):
        result = build.run([lwlog] + lwlog_args + extra, cwd=run_dir)
        output = result.stdout.replace(b"\r\n", b"\n").decode(errors="replace")
        if show:
            print("[%s]\n%s" % (section, output), end="")
            continue
        if result.returncode != 0:
            sys.stderr.write("lwlog %s: exit status %d\n%s" % (
                " ".join(lwlog_args + extra), result.returncode, result.stderr.decode(errors="replace")))
            problems.append("lwlog's exit status %d" % result.returncode)
        if section in sections and not expected_pattern(sections[section], dir_text, log).match(output):
            sys.stderr.write("lwlog's %s differs\n--- expected\n%s--- actual\n%s" % (
                section, sections[section], output))
            problems.append("lwlog's %s differs" % section)
    if problems:
        sys.stderr.write("--- media.log\n%s" % log.decode(errors="replace"))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--lwlog", required=True)
    parser.add_argument("--show", action="store_true", help="print lwlog's outputs, for writing a new case")
    parser.add_argument("case")
    args = parser.parse_args()

    build = mediatest.Build(args.build_dir, args.runner)
    name = os.path.splitext(os.path.basename(args.case))[0]
    sections = run_scenario.read_sections(args.case)
    if "script" in sections:
        sections["script"] *= int(sections.get("repeat", "1").strip() or "1")
    runs = mediatest.RunFolders(build, "lwlog")
    ok = not check_case(build, args.lwlog, runs, name, sections, args.show)
    runs.finish(ok)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
