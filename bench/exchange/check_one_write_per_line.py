#!/usr/bin/env python3
"""Runs the exchange benchmark at info under strace and checks that the logger makes one write
system call per log line: every write to media.log holds exactly one whole line (the first write
of a log also carries the opening line, which waits for the first completed line).

usage: check_one_write_per_line.py BUILD_DIR
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/native-release")
bench = build / "bench" / "exchange" / "exchange_bench"
with tempfile.TemporaryDirectory() as scratch:
    trace = Path(scratch) / "trace"
    subprocess.run(["strace", "-f", "-y", "-s", "100000", "-e", "trace=write", "-o", str(trace), str(bench),
                    "--benchmark_filter=^exchange/info/", "--benchmark_min_time=0.01"],
                   check=True, stdout=subprocess.DEVNULL, env={"MEDIA_BENCH_DIR": scratch})
    writes = [m.group(1) for m in re.finditer(r'write\(\d+<[^>]*/media\.log>, "((?:[^"\\]|\\.)*)"', trace.read_text())]

lines = 0
bad = []
for data in writes:
    count = data.count("\\n")
    expected = 2 if data.startswith("created: ") else 1
    if not data.endswith("\\n") or count != expected:
        bad.append(data)
    lines += count
print(f"{len(writes)} writes to media.log, {lines} lines")
if not writes or bad:
    for data in bad[:5]:
        print("  not one line:", data[:120])
    sys.exit(1)
print("one write per line")
