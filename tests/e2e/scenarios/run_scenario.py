"""Runs one scenario against the real module, through mediahost and the simulator NL210_32.DLL.

A scenario is one text file of sections, each begun by a line "[name]" and holding the lines up
to the next section verbatim:

  [config]   the content of "lwconfig.lwc" (absent: no such file)
  [network]  the simulator's network file "plant.net" (absent: no such file)
  [logger]   the content of "_logger" (absent: no such file)
  [env]      NAME=VALUE lines for mediahost's environment
  [layout]   words: "no-library" leaves NL210_32.DLL out of the run directory
  [script]   mediahost's script
  [exit]     mediahost's exit status (default 0)
  [output]   mediahost's standard output (optional)
  [journal]  the simulator's journal (optional)
  [log]      "media.log" (absent: no log file may be written)

Lines before the first section are a description. A line "<<NAME>>" in any section stands for
the lines of fragments/NAME.txt, the parts that many scenarios share (the library's start, a
start's last two steps, a whole stop, in the log and in the journal). In [log], <TIME> stands
for the time text and <EXE> for mediahost's path as the module reports it; in [log] and
[output], <DIR> stands for the directory that the module takes from that path (empty natively,
where paths have no backslash). Each run gets a fresh directory holding mediahost, the module and the simulator, so
that the module finds "lwconfig.lwc" and the library beside the executable.
"""
import argparse
import os
import re
import shutil
import sys

import mediatest


FRAGMENTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fragments")


def read_text(path):
    with open(path, encoding="utf-8", newline="\n") as f:
        return f.read()


def read_sections(path):
    sections = {}
    current = None
    for line in read_text(path).splitlines(keepends=True):
        stripped = line.rstrip("\n")
        if stripped.startswith("[") and stripped.endswith("]") and " " not in stripped:
            current = stripped[1:-1]
            sections[current] = ""
        elif current is not None:
            fragment = re.fullmatch(r"<<(\w+)>>", stripped)
            sections[current] += read_text(os.path.join(FRAGMENTS, fragment.group(1) + ".txt")) if fragment else line
    return sections


def lay_out(build, run_dir, sections):
    os.makedirs(run_dir, exist_ok=True)
    b = build.binary_dir
    shutil.copy(os.path.join(b, "tools", "mediahost", build.program("mediahost")), run_dir)
    shutil.copy(os.path.join(b, build.module_file()), run_dir)
    if "no-library" not in sections.get("layout", "").split():
        shutil.copy(os.path.join(b, "sim", "NL210_32.DLL"), run_dir)
    for section, name in (("config", "lwconfig.lwc"), ("network", "plant.net"), ("logger", "_logger"),
                          ("script", "script.txt")):
        if section in sections:
            with open(os.path.join(run_dir, name), "wb") as f:
                f.write(sections[section].encode())


def check(what, actual, expected, build, exe_path="", dir_text=""):
    expected = expected.replace("<DIR>", dir_text)
    if mediatest.log_matches(actual, expected, build, exe_path):
        return True
    sys.stderr.write("%s differs\n" % what)
    mediatest.show_difference(actual, expected, build)
    return False


def show(run_dir, result, exe_path, dir_text):
    def placeholders(data):
        text = data.decode(errors="replace").replace("\r\n", "\n")
        text = re.sub(mediatest.TIME_TEXT.decode(), "<TIME>", text).replace(exe_path, "<EXE>")
        return text.replace(dir_text + "lwconfig.lwc", "<DIR>lwconfig.lwc") if dir_text else text
    print("[exit]\n%d" % result.returncode)
    print("[output]\n" + placeholders(result.stdout), end="")
    for section, name in (("journal", "journal.txt"), ("log", "media.log")):
        path = os.path.join(run_dir, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                print("[%s]\n" % section + placeholders(f.read()), end="")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--show", action="store_true",
                        help="print what the run gave, with placeholders, for writing a new scenario")
    parser.add_argument("scenario")
    args = parser.parse_args()

    build = mediatest.Build(args.build_dir, args.runner)
    name = os.path.splitext(os.path.basename(args.scenario))[0]
    sections = read_sections(args.scenario)
    runs = mediatest.RunFolders(build, "scenarios")
    run_dir = runs.folder(name)
    lay_out(build, run_dir, sections)

    env = {"NLSIM_JOURNAL": "journal.txt"}
    for line in sections.get("env", "").splitlines():
        if line.strip():
            key, _, value = line.partition("=")
            env[key] = value
    result = build.run([os.path.join(run_dir, build.program("mediahost")), "--script", "script.txt"],
                       cwd=run_dir, env=env)

    exe_path = build.host_path(os.path.join(run_dir, build.program("mediahost")))
    dir_text = exe_path[:exe_path.rfind("\\") + 1]
    if args.show:
        show(run_dir, result, exe_path, dir_text)
        runs.finish(True)
        return 0
    ok = True
    expected_exit = int(sections.get("exit", "0").strip() or "0")
    if result.returncode != expected_exit:
        sys.stderr.write("mediahost exit status %d, expected %d\n%s" % (
            result.returncode, expected_exit, result.stderr.decode(errors="replace")))
        ok = False
    if "output" in sections:
        # mediahost's own output: its line ends are the same in both builds once CRs are dropped.
        stdout = result.stdout.replace(b"\r\n", b"\n")
        native = mediatest.Build(args.build_dir)
        ok = check("mediahost output", stdout, sections["output"], native, dir_text=dir_text) and ok
    if "journal" in sections:
        with open(os.path.join(run_dir, "journal.txt"), "rb") as f:
            ok = check("simulator journal", f.read(), sections["journal"], mediatest.Build(args.build_dir)) and ok
    log_path = os.path.join(run_dir, "media.log")
    if "log" in sections:
        if not os.path.exists(log_path):
            sys.stderr.write("no media.log written\n")
            ok = False
        else:
            with open(log_path, "rb") as f:
                ok = check("media.log", f.read(), sections["log"], build, exe_path, dir_text) and ok
    elif os.path.exists(log_path):
        sys.stderr.write("media.log written where none was expected\n")
        ok = False
    if not ok:
        sys.stderr.write("mediahost output:\n%s\n" % result.stdout.decode(errors="replace"))
    runs.finish(ok)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
