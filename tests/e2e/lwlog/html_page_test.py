"""lwlog's HTML page in a real headless browser: it loads from the disk with no console error, no
exception and no request to anywhere, and its bars carry the counts that --csv gives for the same
log. The log is written by a session of the real module (the requests case)."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import mediatest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import run_scenario  # noqa: E402  (shares the scenario layout)

HERE = os.path.dirname(os.path.abspath(__file__))
BROWSERS = ("chromium-headless-shell", "chromium")
PATIENCE = 120
BARS = """JSON.stringify([...document.querySelectorAll('svg.bars g.gate')].map(g => ({
    id: g.dataset.id, ok: g.dataset.ok, failed: g.dataset.failed, fallbacks: g.dataset.fallbacks,
    retries: g.dataset.retries, wrong_id: g.dataset.wrongId,
    drawn: [...g.querySelectorAll('rect')].filter(r => r.getBBox().width > 0).map(r => r.getAttribute('class'))})))"""


class Browser:
    """A headless browser driven over its DevTools pipe (file descriptors 3 and 4)."""

    def __init__(self, program, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def wire():
            # Through fresh numbers first: either end may already be 3 or 4.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [program, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "about:blank"],
            pass_fds=(3, 4, to_browser_read, from_browser_write), preexec_fn=wire,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.events = []
        self.next_id = 0

    def _message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        command = {"id": self.next_id, "method": method, "params": params}
        if session:
            command["sessionId"] = session
        os.write(self.to_browser, json.dumps(command).encode() + b"\0")
        while True:
            message = self._message()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message["result"]
            self.events.append(message)

    def wait_for_event(self, method):
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            if any(e.get("method") == method for e in self.events):
                return
            self.events.append(self._message())
        raise RuntimeError("no %s" % method)

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


def page_problems(events):
    """Console errors, exceptions and requests off the disk among the browser's events."""
    problems = []
    for e in events:
        method, params = e.get("method"), e.get("params", {})
        if method == "Runtime.exceptionThrown":
            problems.append("exception: %s" % params["exceptionDetails"].get("text"))
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "warning", "assert"):
            problems.append("console %s: %s" % (params["type"], params.get("args")))
        elif method == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
            problems.append("log %s: %s" % (params["entry"]["level"], params["entry"].get("text")))
        elif method == "Network.requestWillBeSent" and not params["request"]["url"].startswith(("file:", "data:")):
            problems.append("request to %s" % params["request"]["url"])
    return problems


def expected_bars(csv_text):
    """What each gate's bar should carry, from lwlog's CSV of the same log."""
    bars = {}
    for row in csv.DictReader(io.StringIO(csv_text)):
        n = {k: int(row[k]) for k in ("reads", "read_failures", "fallbacks", "writes", "write_failures", "retries",
                                       "wrong_id")}
        bars[row["id"]] = {"ok": str(n["reads"] - n["read_failures"] + n["writes"] - n["write_failures"]),
                           "failed": str(n["read_failures"] + n["write_failures"]), "fallbacks": str(n["fallbacks"]),
                           "retries": str(n["retries"]), "wrong_id": str(n["wrong_id"])}
    return bars


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--lwlog", required=True)
    args, build, _ = mediatest.parse_arguments(parser)
    program = next((shutil.which(b) for b in BROWSERS if shutil.which(b)), None)
    if not program:
        sys.stderr.write("no headless browser (%s): scripts/install-deps installs one\n" % ", ".join(BROWSERS))
        return 1

    runs = mediatest.RunFolders(build, "lwlog")
    code = page_test(build, args.lwlog, program, runs.folder("html_page"))
    runs.finish(code == 0)
    return code


def page_test(build, lwlog_program, program, run_dir):
    sections = run_scenario.read_sections(os.path.join(HERE, "cases", "requests.case"))
    run_scenario.lay_out(build, run_dir, sections)
    build.run([os.path.join(run_dir, build.program("mediahost")), "--script", "script.txt"], cwd=run_dir)
    lwlog = [lwlog_program, "--config", "lwconfig.lwc"]
    written = build.run(lwlog + ["--html", "page.html", "media.log"], cwd=run_dir)
    table = build.run(lwlog + ["--csv", "media.log"], cwd=run_dir)
    if written.returncode != 0 or table.returncode != 0:
        sys.stderr.write("lwlog failed:\n%s%s" % (written.stderr.decode(errors="replace"),
                                                 table.stderr.decode(errors="replace")))
        return 1
    expected = expected_bars(table.stdout.replace(b"\r\n", b"\n").decode())

    profile = tempfile.mkdtemp(prefix="lwlog-browser-")
    browser = Browser(program, profile)
    try:
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        session = browser.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Runtime", "Log", "Network", "Page"):
            browser.call(domain + ".enable", session=session)
        browser.call("Page.navigate", session=session, url="file://" + os.path.join(run_dir, "page.html"))
        browser.wait_for_event("Page.loadEventFired")
        shown = json.loads(browser.call("Runtime.evaluate", session=session, expression=BARS,
                                        returnByValue=True)["result"]["value"])
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)

    problems = page_problems(browser.events)
    bars = {bar["id"]: {k: bar[k] for k in ("ok", "failed", "fallbacks", "retries", "wrong_id")} for bar in shown}
    if bars != expected:
        problems.append("the bars carry %s\nthe CSV gives %s" % (bars, expected))
    for bar in shown:
        counted = sorted(k.replace("_", "-") for k in ("ok", "failed", "fallbacks", "retries", "wrong_id")
                         if bar[k] != "0")
        if sorted(bar["drawn"]) != counted:
            problems.append("id %s: segments drawn %s, counts %s" % (bar["id"], bar["drawn"], counted))
    if problems:
        sys.stderr.write("\n".join(problems) + "\n")
        return 1
    print("%d bars as the CSV, no console error" % len(shown))
    return 0


if __name__ == "__main__":
    sys.exit(main())
