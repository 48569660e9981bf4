"""lwcheck's exact output and exit status for a handful of files, in either build."""
import argparse
import os
import shutil
import sys
import tempfile

import mediatest

RECORD = ",1,0,1,0,0,0,0,0,0,0,0\n"
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples", "config",
                       "lwconfig.lwc")


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# (title, file content or None for no file, or a dict of file names and contents, arguments, exit
# status, stdout, stderr)
CASES = [
    ("clean file", b"fb.xif\n7,nv" + RECORD.encode(), ["lwconfig.lwc"], 0,
     "lwconfig.lwc: 1 record, 1 gate, 0 errors, 0 warnings: the module loads this file\n", ""),
    ("default file name", b"fb.xif\n7,nv" + RECORD.encode(), [], 0,
     "lwconfig.lwc: 1 record, 1 gate, 0 errors, 0 warnings: the module loads this file\n", ""),
    ("every error, not only the first",
     b"fb.xif\n1 ,a" + RECORD.encode() + b"\n2,,1\n3,c,1,0,1,0,0,0,1e99,0,0,0,0\n4,d,1,0,1\n"
     b"5,e,x,0,1,0,0,0,0,0,0,0,0\n6,f,1,0,1,0,0,0,0,0,0,0;0\n", ["lwconfig.lwc"], 1,
     "lwconfig.lwc:2:2: error: white space before the comma after the gate id (column 1); "
     "expected the comma directly after the number\n"
     "lwconfig.lwc:3:1: error: blank line; expected a gate record\n"
     "lwconfig.lwc:4:3: error: empty gate name (column 2); expected 1 to 255 characters before the next comma\n"
     "lwconfig.lwc:5:17: error: auxiliary real 1 (column 9) \"1e99\" is out of range; "
     "expected a magnitude that a 32-bit float holds (about 3.4e38 at most)\n"
     "lwconfig.lwc:6:10: error: the line ends before the bit offset (column 6); expected 13 columns\n"
     "lwconfig.lwc:7:5: error: malformed data type (column 3) \"x\"; expected a signed decimal integer\n"
     "lwconfig.lwc:8:24: error: unexpected \";\" after the auxiliary integer 2 (column 12); expected a comma\n"
     "lwconfig.lwc: 0 records, 0 gates, 7 errors, 0 warnings: the module refuses this file\n", ""),
    ("warnings, and a last record that the module drops", b"\n7,a" + RECORD.encode() + b"7,b" + RECORD.encode() + b"8," + b"n" * 260 +
     b",11,3,0,6,4,0,0,0,0,0,0\n9,c" + RECORD.encode()[:-1], ["cfg.lwc"], 4,
     "cfg.lwc:1:1: warning: line 1 is empty, so the fieldbus library is handed an empty configuration name; "
     "expected the name of its configuration file\n"
     "cfg.lwc:3:1: warning: duplicate gate id 7: the module keeps the record of line 2 and drops this one; "
     "expected each gate id once\n"
     "cfg.lwc:4:258: warning: gate name of 260 characters is cut to its first 255; "
     "expected at most 255 characters\n"
     "cfg.lwc:4:271: warning: bit field of 4 bits from bit 6 leaves its byte, so the module refuses writes "
     "to this gate; expected bit offset + bit count at most 8\n"
     "cfg.lwc:5:26: error: the last line has no line feed, so the module drops gate id 9 \"c\": the host's "
     "requests for it answer wrong id; expected a line feed at its end\n"
     "cfg.lwc: 3 records, 2 gates, 1 error, 4 warnings: the module loads this file, but not as it is written: "
     "1 error says what it holds instead\n", ""),
    ("a byte order mark, its bytes shown", b"\xef\xbb\xbfahu.net\n7,nv" + RECORD.encode(), ["lwconfig.lwc"], 4,
     "lwconfig.lwc:1:1: error: the file begins with a UTF-8 byte order mark, which the module keeps as the first 3 "
     "bytes of line 1: the fieldbus library is handed \"\\xef\\xbb\\xbfahu.net\" and does not find its "
     "configuration; expected the file saved without a byte order mark (plain text, or UTF-8 without BOM)\n"
     "lwconfig.lwc: 1 record, 1 gate, 1 error, 0 warnings: the module loads this file, but not as it is written: "
     "1 error says what it holds instead\n", ""),
    ("a minus sign in an unsigned column, --strict", b"fb\n7,nv,1,0,1,0,0,-1,0,0,0,0,0\n",
     ["--strict", "lwconfig.lwc"], 5,
     "lwconfig.lwc:2:16: warning: auxiliary number (column 8) \"-1\" has a minus sign, which the module reads "
     "modulo 2^32 (\"-1\" is 4294967295); expected an unsigned number\n"
     "lwconfig.lwc: 1 record, 1 gate, 0 errors, 1 warning: the module loads this file\n", ""),
    ("one wrong separator throughout, cut with a count", b"fb\n" + b"".join(
        b"%d;nv%d;1;0;1;0;0;0;0;0;0;0;0\n" % (i, i) for i in range(1, 37)), ["lwconfig.lwc"], 1,
     "".join("lwconfig.lwc:%d:2: error: unexpected \";\" after the gate id (column 1); expected a comma\n" % n
             for n in (2, 3, 4)) +
     "lwconfig.lwc: error: 33 more errors like that of line 2, on lines 5 to 37\n"
     "lwconfig.lwc: 0 records, 0 gates, 36 errors, 0 warnings: the module refuses this file\n", ""),
    ("several files, the worst status", {"a.lwc": b"fb\n1,a" + RECORD.encode(), "b.lwc": b"fb\n1,a" +
                                         RECORD.encode() + b"2,b" + RECORD.encode()[:-1]}, ["a.lwc", "b.lwc"], 4, None, ""),
    ("an option's value after =", {"lwconfig.lwc": b"fb\n1,nvoTmp" + RECORD.encode(), "names": b"nvoTemp\n"},
     ["--names=names"], 3, None, ""),
    ("no record", b"fb.xif\n", ["lwconfig.lwc"], 1,
     "lwconfig.lwc:2:1: error: no gate record; expected at least one gate record ended by a line feed after "
     "line 1\nlwconfig.lwc: 0 records, 0 gates, 1 error, 0 warnings: the module refuses this file\n", ""),
    ("table, names quoted", b"fb\r\n9,nine,13,4,0,0,0,0,0,0,0,0,0\r\n3, three,11,2,0,1,3,7,0.5,-1e2,-1,2,3\r\n"
     b"5,five,1,10,4,0,0,0,0,0,0,0,0\r\n", ["--table", "lwconfig.lwc"], 0,
     "lwconfig.lwc:3:3: warning: gate name \" three\" begins with a blank, which the module keeps: the fieldbus "
     "library is asked for the variable with it; expected no blank before it\n"
     "        id  item                                           aux      real 1      real 2       int 1"
     "       int 2       int 3  name\n"
     "         3  bit field: byte 2, 3 bits from bit 1             7         0.5        -100          -1"
     "           2           3  \" three\"\n"
     "         5  bytes (type 1): 4 from offset 10                 0           0           0           0"
     "           0           0  \"five\"\n"
     "         9  halves: bytes 4 to 7                             0           0           0           0"
     "           0           0  \"nine\"\n"
     "lwconfig.lwc: 3 records, 3 gates, 0 errors, 1 warning: the module loads this file\n", ""),
    ("table, values that fill their fields, each column still apart",
     b"fb\n4294967295,full,-2147483648,4294967295,4294967295,0,0,4294967295,-3.4e38,-1.17549e-38,-2147483648,"
     b"-2147483648,-2147483648\n7,bits,11,0,0,7,1,123456789,123456789,0.0001234567,2147483647,1,1\n",
     ["--table", "lwconfig.lwc"], 0,
     "lwconfig.lwc:2:29: warning: byte item at offset 4294967295 of length 4294967295 ends past the 225-byte "
     "value, so the module refuses writes to this gate; expected offset + length at most 225\n"
     "        id  item                                           aux      real 1      real 2       int 1"
     "       int 2       int 3  name\n"
     "         7  bit field: byte 0, 1 bit from bit 7      123456789 1.23457e+08 0.000123457  2147483647"
     "           1           1  \"bits\"\n"
     "4294967295  bytes (type -2147483648): 4294967295 from offset 4294967295 4294967295    -3.4e+38 -1.17549e-38"
     " -2147483648 -2147483648 -2147483648  \"full\"\n"
     "lwconfig.lwc: 2 records, 2 gates, 0 errors, 1 warning: the module loads this file\n", ""),
    ("the shipped example", file_bytes(EXAMPLE), ["lwconfig.lwc"], 0,
     "lwconfig.lwc: 5 records, 5 gates, 0 errors, 0 warnings: the module loads this file\n", ""),
    ("names not on the plant", {"lwconfig.lwc": b"plant.net\n1,nvoTmp" + RECORD.encode() + b"2,nviSwitch" +
                                RECORD.encode(), "plant.net": b"nv nvoTemp 2\nnv nviSwitch 4\n"},
     ["--names", "plant.net", "lwconfig.lwc"], 3,
     "lwconfig.lwc:2:3: error: gate name \"nvoTmp\" is no network variable of the plant (plant.net), so NLGateMark "
     "fails on it and the start ends there; expected one of its names, the nearest \"nvoTemp\"\n"
     "lwconfig.lwc: 2 records, 2 gates, 1 error, 0 warnings: the module loads this file, but its start fails at "
     "NLGateMark: 1 gate name is not on the plant\n", ""),
    ("a malformed network file", {"lwconfig.lwc": b"fb\n1,a" + RECORD.encode(), "plant.net": b"nv a 999\n"},
     ["--names", "plant.net"], 2, "", "lwcheck: plant.net: line 1: nv needs a name and a size from 1 to 225\n"),
    ("the logger alone", {"_logger.txt": b"level=0\nenabled=true \n"}, ["--logger", "_logger.txt"], 0,
     "_logger.txt: warning: the module reads only a file named exactly \"_logger\", not \"_logger.txt\" (Windows "
     "hides known extensions such as .txt); expected the file renamed to \"_logger\"\n"
     "_logger.txt:2:9: warning: the module reads \"true \" as false, not true (only true, TRUE, on, ON, 1 and false, "
     "FALSE, off, OFF, 0 are read as they look; a blank, tab or CR around the value is part of it); expected true "
     "or false\n"
     "_logger.txt: logging off: the module writes no media.log and leaves one there untouched; 2 warnings\n", ""),
    ("the logger and the configuration", {"_logger": b"level=0\nmax_size=2\n", "lwconfig.lwc": b"fb\n1,a" +
                                          RECORD.encode()}, ["--logger", "_logger", "lwconfig.lwc"], 0,
     "_logger: logging on, level 0 (info: every line), cap 2097152 bytes; 0 warnings\n"
     "lwconfig.lwc: 1 record, 1 gate, 0 errors, 0 warnings: the module loads this file\n", ""),
    ("a logger settings file saved with an extension", {"_logger.txt": b"level=0\n"}, ["--logger", "_logger"], 2, "",
     "lwcheck: cannot read _logger (without it the module logs nothing); there is a _logger.txt, but the module "
     "reads only a file named exactly \"_logger\"\n"),
    ("missing file", None, ["absent.lwc"], 2, "", "lwcheck: cannot read absent.lwc\n"),
    ("unknown option", None, ["--strictly"], 2, None, None),
    ("a value for an option that takes none", None, ["--table=yes"], 2, None, None),
    ("help", None, ["--help"], 0, None, ""),
]


def normalised(data):
    return data.replace(b"\r\n", b"\n").decode(errors="replace")


def run_case(build, lwcheck, case):
    title, content, args, status, stdout, stderr = case
    work = tempfile.mkdtemp(prefix="lwcheck-")
    try:
        if content is not None and not isinstance(content, dict):
            content = {next((a for a in args if not a.startswith("-")), "lwconfig.lwc"): content}
        for name, data in (content or {}).items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        result = build.run([lwcheck] + args, cwd=work)
        problems = []
        if result.returncode != status:
            problems.append("exit status %d, expected %d" % (result.returncode, status))
        for stream, actual, expected in (("stdout", result.stdout, stdout), ("stderr", result.stderr, stderr)):
            if expected is not None and normalised(actual) != expected:
                problems.append("%s:\n%s\nexpected:\n%s" % (stream, normalised(actual), expected))
        return problems
    finally:
        shutil.rmtree(work)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--lwcheck", required=True)
    parser.add_argument("--version", required=True)
    opts = parser.parse_args()
    build = mediatest.Build(opts.build_dir, opts.runner)
    cases = CASES + [("version", None, ["--version"], 0, "lwcheck %s\n" % opts.version, "")]
    return mediatest.run_table(cases, lambda case: run_case(build, opts.lwcheck, case))


if __name__ == "__main__":
    sys.exit(main())
