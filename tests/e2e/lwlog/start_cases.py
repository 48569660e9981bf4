"""lwlog on the log of each way a start fails: one session of the real module under mediahost
against the simulator per row of the table, then lwlog's report and CSV (see lwlog_case.py).
Every row runs on the same plant of five gates; a row gives what it changes and what lwlog is to
tell of the log: its line count, its sessions, its verdict and which gates it lists."""
import sys

import mediatest
from lwlog_case import check_case

RECORDS = {1: "1,nvoTemp,0,0,2,0,0,0,0,0,0,0,0\n", 2: "2,nviSwitch,11,1,0,2,3,0,0,0,0,0,0\n",
           3: "3,nviPair,13,0,0,0,0,0,0,0,0,0,0\n", 4: "4,nviFlag,11,0,0,0,1,0,0,0,0,0,0\n",
           5: "5,nvoBlock,7,2,3,0,0,0,0,0,0,0,0\n"}
CONFIG = "plant.net\n" + "".join(RECORDS.values())
NETWORK = ("nv nvoTemp 2 0a1b\nnv nviSwitch 4 00ff00\nnv nviPair 4 01020304\nnv nviFlag 1 ff\n"
           "nv nvoBlock 8 0011223344556677\n")
NAMES = {1: "nvoTemp", 2: "nviSwitch", 3: "nviPair", 4: "nviFlag", 5: "nvoBlock"}

EVERY_REQUEST = "info: every request is in the log"
ONLY_FAILURES = "warning or error: only failures are in the log; reads, fallbacks and writes show -"
GATES_HEADING = ("  id  failed  reads  read_failures  fallbacks  writes  write_failures  retries  wrong_id  "
                 "last_failure  name\n")
CSV_HEADING = "id,name,reads,read_failures,fallbacks,writes,write_failures,retries,wrong_id,last_failure,log_cut\n"


def gate_rows(ids, counted):
    """The gates' rows of the report and of the CSV: nothing counted, and at the error level the
    reads and writes not known."""
    value = "0" if counted else "-"
    report = "".join("   %d       0      %s              %s          %s       %s               %s        0         0"
                     "  -             %s\n" % ((i,) + (value,) * 5 + (NAMES[i],)) for i in ids)
    csv = "".join("%d,%s,%s,0,0,,\n" % (i, NAMES[i], ",".join([value] * 5)) for i in ids)
    return report, csv


def row(title, lines, sessions, verdict, network_extra="", config=CONFIG, ids=tuple(NAMES), level=EVERY_REQUEST,
        **sections):
    """One case: the plant changed by network_extra and config (None: no file), the sections of
    a case that it sets besides, and lwlog's expected report and CSV."""
    counted = level == EVERY_REQUEST
    rows, csv_rows = gate_rows(ids, counted)
    gates = "gates: %d ids, worst first\n" % len(ids) + (GATES_HEADING + rows if ids else "")
    case = {"network": NETWORK + network_extra, "logger": "level=0\n", "script": "start\nstop\n",
            "report": ("media.log\n  opened     <TIME>\n  closed     <TIME>\n  last line  complete\n"
                       "  level      %s\n  lines      %d, 0 bad lines\n\n%s\n%s\nverdict: %s\n"
                       % (level, lines, sessions, gates, verdict)),
            "csv": CSV_HEADING + csv_rows}
    if config is not None:
        case["config"] = config
    case.update(sections)
    return title, case


ONE_FAILED = "sessions: 1 start (0 running, 1 failed), 1 stop (0 with failed steps)\n"

CASES = [
    row("library_missing: NL210_32.DLL missing: the library start fails with 900, the stop has nothing to do",
        8, ONE_FAILED + "  line 3        StartMedia  NLStartSimple failed(900)\n"
                        "  line 6        StopMedia   nothing to do\n",
        "1 of 1 start failed", layout="no-library\n", script="open\nstart\nstop\nclose\n"),
    row("config_missing: no lwconfig.lwc beside the host: the start fails after the library start, "
        "a second start fails with 903",
        10, "sessions: 2 starts (0 running, 2 failed), 1 stop (0 with failed steps)\n"
            "  line 2        StartMedia  cannot open file <DIR>lwconfig.lwc\n"
            "  line 6        StartMedia  NLStartSimple failed(903)\n"
            "  line 9        StopMedia   ok\n",
        "2 of 2 starts failed", config=None, ids=(), script="start\nstart\nstop\n", args=""),
    row("bad_record: a bad record in lwconfig.lwc: the start fails; lwlog names the gates of the good records",
        7, ONE_FAILED + "  line 2        StartMedia  error in config file <DIR>lwconfig.lwc\n"
                        "  line 6        StopMedia   ok\n",
        "1 of 1 start failed", config="plant.net\n" + RECORDS[1] + "2 " + RECORDS[2][1:] + RECORDS[3], ids=(1, 3)),
    row("config_load_fails: a malformed network file: NLConfigLoad fails with 4",
        8, ONE_FAILED + "  line 2        StartMedia  NLConfigLoad failed(4) on file plant.net\n"
                        "  line 7        StopMedia   ok\n",
        "1 of 1 start failed", network_extra="bogus line\n"),
    row("mark_fails: the third of five gates cannot be marked",
        12, ONE_FAILED + "  line 2        StartMedia  NLGateMark failed(42) on id 3 \"nviPair\", after 2 gates\n"
                         "  line 10       StopMedia   ok\n",
        "1 of 1 start failed", network_extra="fault NLGateMark:nviPair 42\n"),
    row("driver_fails: the driver does not open",
        15, ONE_FAILED + "  line 2        StartMedia  NLDrvOpen failed(5)\n"
                         "  line 13       StopMedia   ok\n",
        "1 of 1 start failed", network_extra="fault NLDrvOpen 5\n"),
    row("task_fails: the background task does not launch; at the error level only the failure is in the log",
        3, "sessions: 1 start, 0 stops (0 with failed steps); only failing calls leave lines at this level\n"
           "  line 2        StartMedia  NLBacktaskLaunch failed(5)\n",
        "1 start failed", network_extra="fault NLBacktaskLaunch 5\n", level=ONLY_FAILURES,
        logger="level=2\n", script="start\nread 1\nstop\n"),
]


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--lwlog", required=True)
    args, build, _ = mediatest.parse_arguments(parser)
    runs = mediatest.RunFolders(build, "lwlog")
    code = mediatest.run_table(
        CASES, lambda case: check_case(build, args.lwlog, runs, "start_" + case[0].split(":")[0], case[1]))
    runs.finish(code == 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
