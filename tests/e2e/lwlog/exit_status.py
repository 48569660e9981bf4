"""lwlog's exit status for scripts, and its warning when the log and the configuration are of
different plants."""
import os
import shutil
import sys
import tempfile

import mediatest

OPENED = b"created: Thu Dec 04 09:07:03 2003\n"
CLOSED = b"closed: Thu Dec 04 09:12:44 2003\n"
START = (b"info:    StartMedia: current module: C:\\plant\\host.exe\n"
         b"info:    StartMedia: NLStartSimple: starting...\n"
         b"info:    StartMedia: NLStartSimple: ok\n"
         b"info:    load_config: loaded 2 indices\n"
         b"info:    StartMedia: NLConfigLoad: loaded plant.net\n"
         b"info:    StartMedia: NLGateMark: marked nvoTemp\n")
RUNNING = START + (b"info:    StartMedia: NLGateMark: marked nviSwitch\n"
                   b"info:    StartMedia: NLDrvOpen: ok \n"
                   b"info:    StartMedia: NLBacktaskLaunch: ok \n")
MARK_FAILS = START + b"error:   StartMedia: NLGateMark: failed(42)\n"
# A log that the size cap of 1 MiB cut inside a line: its last line crosses the MiB.
REQUEST = b"info:    WriteMedia: request:\n"
CUT = (OPENED + RUNNING + REQUEST * ((1024 * 1024 - len(OPENED + RUNNING)) // len(REQUEST)) +
       b"info:    WriteMedia: 01 00 03 00 00 00 00 00" + CLOSED)
ITEM = b",1,0,1,0,0,0,0,0,0,0,0\n"
CONFIG = b"plant.net\n1,nvoTemp" + ITEM + b"2,nviSwitch" + ITEM
OTHER_PLANT = b"plant.net\n1,nvoTemp" + ITEM + b"2,nvoLevel" + ITEM

# (title, log, configuration or None, arguments before the log, exit status, text on stderr)
CASES = [
    ("a clean log", OPENED + RUNNING + CLOSED, None, ["--fail-on", "failures"], 0, ""),
    ("failures without --fail-on", OPENED + MARK_FAILS + CLOSED, None, [], 0, ""),
    ("a failed start", OPENED + MARK_FAILS + CLOSED, None, ["--fail-on", "failures"], 3, ""),
    ("a failed request", OPENED + b"error:   ReadMedia: wrong id 9 in request\n" + CLOSED, None,
     ["--fail-on", "failures", "--csv"], 3, ""),
    ("a log that the size cap cut", CUT, None, ["--fail-on", "failures"], 3, ""),
    ("a cut log, the cut accepted", CUT, None, ["--fail-on=failures", "--accept-cut"], 0, ""),
    ("a value after =", OPENED + RUNNING + CLOSED, CONFIG, ["--fail-on=failures", "--csv"], 0, ""),
    ("an interval in hex", OPENED + CLOSED, None, ["--interval=0xa"], 0, ""),
    ("an interval of 0", OPENED + CLOSED, None, ["--interval", "0x0"], 4, "--interval takes"),
    ("a value for an option that takes none", OPENED + CLOSED, None, ["--csv=yes"], 4, "--csv takes no value"),
    ("not a log", b"hello\n", None, ["--fail-on", "failures"], 1, "is not a log of the media module"),
    ("no such log", None, None, [], 2, "cannot read"),
    ("no such configuration", OPENED + CLOSED, None, ["--config", "absent.lwc"], 2, "cannot read absent.lwc"),
    ("unknown option", OPENED + CLOSED, None, ["--strict"], 4, "unknown option --strict"),
    ("--fail-on without its word", OPENED + CLOSED, None, ["--fail-on", "errors"], 4, "--fail-on takes"),
    ("the configuration of the log", OPENED + RUNNING + CLOSED, CONFIG, [], 0, ""),
    ("another plant's configuration", OPENED + RUNNING + CLOSED, OTHER_PLANT, [], 0,
     "lwlog: warning: media.log and lwconfig.lwc: the gates that 1 start marked do not match the configuration"),
]


def run_case(build, lwlog, case):
    title, log, config, args, status, stderr = case
    work = tempfile.mkdtemp(prefix="lwlog-exit-")
    try:
        for name, data in (("media.log", log), ("lwconfig.lwc", config)):
            if data is not None:
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
        if config is not None:
            args = ["--config", "lwconfig.lwc"] + args
        result = build.run([lwlog] + args + ["media.log"], cwd=work)
        problems = []
        if result.returncode != status:
            problems.append("exit status %d, expected %d" % (result.returncode, status))
        err = result.stderr.replace(b"\r\n", b"\n").decode(errors="replace")
        if (stderr and stderr not in err) or (not stderr and err):
            problems.append("stderr %r, expected %r" % (err, stderr))
        return problems
    finally:
        shutil.rmtree(work)


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--lwlog", required=True)
    args = parser.parse_args()
    build = mediatest.Build(args.build_dir, args.runner)
    return mediatest.run_table(CASES, lambda case: run_case(build, args.lwlog, case))


if __name__ == "__main__":
    sys.exit(main())
