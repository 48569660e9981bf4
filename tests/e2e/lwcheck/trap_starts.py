"""Trap files: lwcheck's warnings for each, and a start of the real module against the simulator
whose network file holds the file's names. Whenever lwcheck finds no error and no warning, the
start gets past the configuration and NLConfigLoad; where the trap's effect is known, the start
shows it."""
import os
import re
import sys

import mediatest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import run_scenario  # noqa: E402  (shares the scenario layout)

ITEM = b",1,0,1,0,0,0,0,0,0,0,0"
CLEAN = b"plant.net\n1,nvoTemp" + ITEM + b"\n2,nviSwitch" + ITEM + b"\n"
CONFIG_LOADED = b"NLConfigLoad: loaded "

# (title, file, places of lwcheck's findings, a text the start's log holds or None when it
# depends on the platform)
CASES = [
    ("clean", CLEAN, [], b"NLBacktaskLaunch: ok "),
    ("clean with CR LF", CLEAN.replace(b"\n", b"\r\n"), [], b"NLBacktaskLaunch: ok "),
    ("an end-of-file mark after the last line feed", CLEAN + b"\x1a", [], b"NLBacktaskLaunch: ok "),
    ("UTF-8 byte order mark", b"\xef\xbb\xbf" + CLEAN, ["E1:1"], b"NLConfigLoad: failed(3)"),
    ("UTF-16", b"\xff\xfe" + CLEAN.decode().encode("utf-16-le"), ["E1:1", "E2:1", "E3:1", "E4:2"],
     b"error in config file "),
    ("line ends of CR alone", CLEAN.replace(b"\n", b"\r"), ["W1:10", "E2:1"], b"error in config file "),
    ("an end-of-file mark and a line end after the last record", CLEAN + b"\x1a\r\n", [], b"NLBacktaskLaunch: ok "),
    ("Ctrl-Z in line 1", CLEAN.replace(b"plant.net", b"plant.net\x1a"), ["E1:10", "E2:1"], b"loaded 0 indices"),
    ("Ctrl-Z in a name", CLEAN.replace(b"nviSwitch", b"nviSwitch\x1a"), ["E3:12"], b"loaded 1 indices"),
    ("Ctrl-Z before the last record", CLEAN.replace(b"\n2,", b"\n\x1a2,"), ["E3:1"], b"loaded 1 indices"),
    ("a CR alone inside a record", CLEAN.replace(ITEM + b"\n2", ITEM + b"\r2"), ["W2:32"], b"loaded 1 indices"),
    ("blank after line 1", CLEAN.replace(b"plant.net", b"plant.net "), ["W1:10"], None),
    ("blanks around a name", CLEAN.replace(b"nvoTemp", b" nvoTemp "), ["W2:3", "W2:11"], b"NLGateMark: failed(6)"),
    ("byte item of length 0", CLEAN.replace(b"nvoTemp,1,0,1", b"nvoTemp,1,0,0"), ["W2:15"], b"NLBacktaskLaunch: ok "),
    ("bit field of 0 bits", CLEAN.replace(b"nvoTemp" + ITEM, b"nvoTemp,11,0,0,2,0,0,0,0,0,0,0"), ["W2:20"],
     b"NLBacktaskLaunch: ok "),
    ("a 14th column", CLEAN.replace(b"nvoTemp" + ITEM, b"nvoTemp" + ITEM + b",5"), ["W2:32"], b"NLBacktaskLaunch: ok "),
    ("one name for two ids on the same bytes", CLEAN.replace(b"nviSwitch", b"nvoTemp"), ["W3:3"],
     b"NLBacktaskLaunch: ok "),
]

PLACE = re.compile(rb"^lwconfig\.lwc:(\d+):(\d+): (error|warning): ", re.M)


def network_of(config):
    """A network file with a variable for each name of the file that one can hold: no blank, no control
    character (the simulator reads it as text, where a Ctrl-Z ends the file on Windows)."""
    names = []
    for line in config.split(b"\n")[1:]:
        columns = line.split(b",")
        if len(columns) > 2 and columns[1] and not re.search(rb"[\s\x00-\x1f]", columns[1]) and columns[1] not in names:
            names.append(columns[1])
    return b"".join(b"nv %s 8\n" % name for name in names)


def run_case(build, runs, lwcheck, case):
    title, config, places, start_shows = case
    run_dir = runs.folder(re.sub(r"\W+", "_", title))
    run_scenario.lay_out(build, run_dir, {"logger": "level=0\n", "script": "start\nstop\n"})
    for name, data in (("lwconfig.lwc", config), ("plant.net", network_of(config))):
        with open(os.path.join(run_dir, name), "wb") as f:
            f.write(data)
    problems = []
    checked = build.run([lwcheck, "lwconfig.lwc"], cwd=run_dir)
    found = ["%s%s:%s" % ("E" if m.group(3) == b"error" else "W", m.group(1).decode(), m.group(2).decode())
             for m in PLACE.finditer(checked.stdout)]
    if found != places:
        problems.append("lwcheck found %s, expected %s:\n%s" % (found, places, checked.stdout.decode(errors="replace")))
    build.run([os.path.join(run_dir, build.program("mediahost")), "--script", "script.txt"], cwd=run_dir)
    log_path = os.path.join(run_dir, "media.log")
    log = open(log_path, "rb").read() if os.path.exists(log_path) else b""
    if not found and CONFIG_LOADED not in log:
        problems.append("lwcheck gave a clean verdict, but the start did not get past NLConfigLoad")
    if start_shows is not None and start_shows not in log:
        problems.append("the start's log lacks %r" % start_shows)
    if problems:
        problems.append("media.log:\n" + log.decode(errors="replace"))
    return problems


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--lwcheck", required=True)
    args, build, _ = mediatest.parse_arguments(parser)
    runs = mediatest.RunFolders(build, "lwcheck")
    code = mediatest.run_table(CASES, lambda case: run_case(build, runs, args.lwcheck, case), separator="\n")
    runs.finish(code == 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
