#!/usr/bin/python3
"""The game's web page in Debian's headless Chromium, driven with real key events.

Usage: browser_test.py PAGE_DIR RUNNER FLOWS_TOOL OUT_DIR [DOCS_DIR]

The page is served on 127.0.0.1 (a free port). Two scripts are played: the first in a
fresh browser profile (players screen, registration, main menu, a composed and stored
figure), the second after reloading the page (the stored player logs in and finds the
figure). Every key line waits for the page's readiness signal (the program waits for a key
with its screen shown and has seen every key sent), never for a fixed time. Each shot, as
the page shows it (scaled back to 640 x 480) and as the canvas holds it, must equal the
headless runner's shot of the same script pixel for pixel. The database must survive the
reload byte for byte, and the runner must read the browser's database as its own.
"""
import base64
import functools
import http.server
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
# The clock of the game screen runs in real time in the page: it is left out there.
CLOCK_AREA = ["30", "245", "80", "270"]
# Only to give up on a broken page; nothing waits for a fixed time.
GIVE_UP_SECONDS = 120

KEYS = {
    "tab": Keys.TAB, "enter": Keys.ENTER, "esc": Keys.ESCAPE, "backspace": Keys.BACKSPACE,
    "home": Keys.HOME, "end": Keys.END, "pgup": Keys.PAGE_UP, "pgdn": Keys.PAGE_DOWN,
    "up": Keys.ARROW_UP, "down": Keys.ARROW_DOWN, "left": Keys.ARROW_LEFT,
    "right": Keys.ARROW_RIGHT, "ins": Keys.INSERT, "del": Keys.DELETE, "f1": Keys.F1,
}


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def until(driver, what, condition):
    """Polls the page until the JavaScript condition holds."""
    deadline = time.monotonic() + GIVE_UP_SECONDS
    while time.monotonic() < deadline:
        try:
            value = driver.execute_script("return " + condition)
        except WebDriverException:  # the page is being loaded again
            value = None
        if value:
            return value
        time.sleep(0.02)
    state = driver.execute_script(
        "return [Module.kvStarted, Module.kvReady, Module.kvKeysSeen, Module.kvEnded,"
        " document.getElementById('message').textContent,"
        " document.getElementById('console').textContent]")
    fail("%s: the page never got there (started, ready, keys, ended, message, console = %r)"
         % (what, state))


class Page:
    def __init__(self, driver, shots):
        self.driver = driver
        self.shots = shots
        self.keys_sent = 0

    def wait_ready(self, what):
        # Ready, or ended by the last key.
        until(self.driver, what, "Module.kvKeysSeen === %d && (Module.kvReady || Module.kvEnded)"
              % self.keys_sent)

    def start(self, what):
        self.keys_sent = 0
        until(self.driver, what + ": the page starts", "window.Module && Module.kvStarted")
        self.canvas = self.driver.find_element(By.ID, "screen")
        self.wait_ready(what + ": the first screen")

    def send(self, keys, count):
        chain = ActionChains(self.driver)
        for k in keys:
            if k == "shifttab":
                chain.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
            else:
                chain.send_keys(k)
        chain.perform()
        self.keys_sent += count

    def shot(self, name):
        stem = name[:-4] if name.endswith(".png") else name
        # As the page shows it: the canvas scaled by a whole factor.
        shown = os.path.join(self.shots, stem + ".shown.png")
        png = self.canvas.screenshot_as_png
        with open(shown, "wb") as f:
            f.write(png)
        # The window leaves room for twice the size and no more than that.
        width, height = struct.unpack(">II", png[16:24])
        if (width, height) != (1280, 960):
            fail("%s: the page shows the screen at %dx%d, not 2x" % (name, width, height))
        subprocess.run(["/usr/bin/convert", shown, "-sample", "640x480!", "-depth", "8",
                        os.path.join(self.shots, stem + ".shown.ppm")], check=True)
        # As the canvas holds it.
        rgba = base64.b64decode(self.driver.execute_script("return Module.kvCanvasBase64()"))
        rgb = bytearray()
        for i in range(0, len(rgba), 4):
            rgb += rgba[i:i + 3]
        with open(os.path.join(self.shots, stem + ".canvas.ppm"), "wb") as f:
            f.write(b"P6\n640 480\n255\n" + bytes(rgb))

    def play(self, script, what, after_shot=None):
        """Plays the key, type and shot lines of a runner script; after_shot maps a shot's
        name to what is done once it is taken."""
        for number, line in enumerate(open(script, encoding="utf-8"), 1):
            line = line.rstrip("\n")
            where = "%s:%d" % (os.path.basename(script), number)
            if line.startswith("key "):
                keys, count = [], 0
                for token in line[4:].split():
                    name, _, times = token.partition("*")
                    name = name.lower()
                    if name != "shifttab" and name not in KEYS:
                        fail("%s: no browser key for %s" % (where, token))
                    for _ in range(int(times or 1)):
                        keys.append(name if name == "shifttab" else KEYS[name])
                        count += 2 if name == "shifttab" else 1
                self.send(keys, count)
                self.wait_ready(where)
            elif line.startswith("type "):
                text = line[5:]
                self.send([text], len(text))
                self.wait_ready(where)
            elif line.startswith("shot "):
                self.shot(line[5:].strip())
                if after_shot and line[5:].strip() in after_shot:
                    after_shot[line[5:].strip()]()


def browser_ticks(root):
    """CPU ticks used so far by the browser's renderer and GPU processes below root."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(
            (int(pid), int(fields[11]) + int(fields[12]), command))
    ticks = {"renderer": 0, "gpu": 0}
    todo = [root]
    while todo:
        for pid, used, command in children.get(todo.pop(), []):
            todo.append(pid)
            if b"--type=renderer" in command:
                ticks["renderer"] += used
            elif b"--type=gpu-process" in command:
                ticks["gpu"] += used
    return ticks


def idle_figures(driver, what, seconds=20):
    """What the browser's renderer and GPU processes use while the page waits on this
    screen, from /proc; reported, not judged (a figure of the machine as much as of the
    page)."""
    root = driver.service.process.pid
    hz = os.sysconf("SC_CLK_TCK")
    start, wakes = browser_ticks(root), driver.execute_script("return Module.kvWakes")
    time.sleep(seconds)  # the measuring period
    end, woke = browser_ticks(root), driver.execute_script("return Module.kvWakes")
    share = {k: 100.0 * (end[k] - start[k]) / hz / seconds for k in start}
    print("idle: %-26s renderer %.2f %%, GPU process %.2f %%, together %.2f %% of one core;"
          " the program woke %.2f times a second (%d s)"
          % (what, share["renderer"], share["gpu"], share["renderer"] + share["gpu"],
             (woke - wakes) / seconds, seconds))


def database(driver):
    files = driver.execute_script("return Module.kvDatabaseBase64()")
    return {name: base64.b64decode(data) for name, data in files.items()}


def load(driver, work, files, what):
    """Loads an archive of these files through the page's button; the page starts again."""
    archive = os.path.join(work, "load.tar")
    with tarfile.open(archive, "w", format=tarfile.USTAR_FORMAT) as t:
        for name, data in sorted(files.items()):
            info = tarfile.TarInfo(name)
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
    driver.execute_script("window.kvBeforeLoad = true;"
                          " document.getElementById('file').hidden = false;")
    driver.find_element(By.ID, "file").send_keys(archive)
    until(driver, what, "!window.kvBeforeLoad && window.Module && Module.kvReady")
    return driver.execute_script("return document.getElementById('message').textContent")


def runner(runner_exe, directory, script, shots):
    result = subprocess.run([runner_exe, directory, script], cwd=shots,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        fail("the runner ended with %d on %s: %s"
             % (result.returncode, script, result.stdout.decode(errors="replace")))


def compare(tool, runner_shots, browser_shots):
    compared = 0
    for name in sorted(os.listdir(runner_shots)):
        if not name.endswith(".png"):
            continue
        stem = name[:-4]
        area = CLOCK_AREA if stem.startswith("game") else []
        for kind in ("shown", "canvas"):
            real = os.path.join(browser_shots, "%s.%s.ppm" % (stem, kind))
            if not os.path.exists(real):
                fail("the browser took no shot %s" % stem)
            result = subprocess.run([tool, "compare", os.path.join(runner_shots, name), real]
                                    + area, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if result.returncode != 0:
                fail("screen %s (%s) differs from the runner's: %s"
                     % (stem, kind, result.stdout.decode(errors="replace")))
            compared += 1
    return compared


def idle_detour(page):
    """From the task selection: the solving screen and the main menu measured idle, then
    back to the selection by giving up (which stores nothing)."""
    page.send([KEYS["enter"]], 1)
    page.wait_ready("the solving screen")
    idle_figures(page.driver, "solving, the clock running")
    for key in ("esc", "enter", "esc"):  # give up: yes, no answer
        page.send([KEYS[key]], 1)
        page.wait_ready("giving up")
    idle_figures(page.driver, "the main menu")
    page.send([KEYS["enter"]], 1)
    page.wait_ready("the task selection again")


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    page, runner_exe, tool, out = (os.path.abspath(a) for a in sys.argv[1:5])
    docs = os.path.abspath(sys.argv[5]) if len(sys.argv) == 6 else None
    for f in ("index.html", "kvadrello.js", "kvadrello.wasm"):
        if not os.path.exists(os.path.join(page, f)):
            fail("no %s in %s: build the page first (tools/setup.sh web)" % (f, page))
    shutil.rmtree(out, ignore_errors=True)
    dirs = {k: os.path.join(out, k) for k in
            ("runner-first", "runner-again", "browser-first", "browser-again")}
    for d in dirs.values():
        os.makedirs(d)
    work = tempfile.mkdtemp(prefix="kv-browser-")
    os.environ.setdefault("HOME", work)
    os.environ.setdefault("PATH", "/usr/bin:/bin")
    first = os.path.join(HERE, "browser_first.txt")
    again = os.path.join(HERE, "browser_again.txt")

    # The runner plays the first script on a fresh database. The page is reloaded in the
    # main menu; the runner leaves the menu there.
    fresh = os.path.join(work, "fresh")
    os.makedirs(fresh)
    first_and_leave = os.path.join(work, "first_and_leave.txt")
    with open(first_and_leave, "w", encoding="utf-8") as f:
        f.write(open(first, encoding="utf-8").read() + "key Esc\n")
    runner(runner_exe, fresh, first_and_leave, dirs["runner-first"])
    runner_files = {}
    for name in os.listdir(fresh):
        if name.endswith(".KDB"):
            with open(os.path.join(fresh, name), "rb") as f:
                runner_files[name] = f.read()

    server = serve(page)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--window-size=1400,1300", "--force-device-scale-factor=1",
              "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(url)
        p = Page(driver, dirs["browser-first"])
        p.start("first start")
        first_screen_ms = driver.execute_script("return Module.kvFirstScreenMs")
        # Waiting for a key, the program sleeps through the page's frames: none wakes it.
        wakes = driver.execute_async_script(
            "var done = arguments[arguments.length - 1], frames = 30, w = Module.kvWakes;"
            "function next() { if (--frames) requestAnimationFrame(next);"
            " else done([Module.kvWakes - w, Module.kvReady]); }"
            "requestAnimationFrame(next);")
        if wakes != [0, True]:
            fail("the program woke %d times in 30 frames while waiting for a key" % wakes[0])
        print("ok: waiting for a key, the program sleeps through 30 frames")
        p.play(first, "first start")
        until(driver, "the database copied to IndexedDB", "Module.kvReady && Module.kvSynced()")
        before = database(driver)

        driver.refresh()
        p = Page(driver, dirs["browser-again"])
        p.start("after the reload")
        after = database(driver)
        if before != after:
            fail("the database after the reload differs: %s before, %s after"
                 % (sorted(before), sorted(after)))
        print("ok: the database survives the reload (%s)" % ", ".join(sorted(after)))
        p.play(again, "after the reload", after_shot={"select-again.png": lambda: idle_detour(p)})
        until(driver, "the game ends", "Module.kvEnded")

        # The download button's archive holds the database as it is.
        kept = database(driver)
        archive = base64.b64decode(driver.execute_async_script(
            "Module.kvArchiveBase64(arguments[arguments.length - 1])"))
        with tarfile.open(fileobj=io.BytesIO(archive)) as t:
            got = {m.name: t.extractfile(m).read() for m in t.getmembers()}
        if got != kept:
            fail("the downloaded archive holds %s, not the database %s" % (sorted(got), sorted(kept)))
        print("ok: the downloaded archive holds the database")
        # A damaged archive is refused and the old database kept; a sound one replaces it.
        damaged = dict(runner_files, **{"PLAYERS.KDB": runner_files["PLAYERS.KDB"][:-1]})
        message = load(driver, work, damaged, "a damaged database loaded")
        if "PLAYERS.KDB" not in message or "не загружена" not in message:
            fail("a damaged database gave the message %r" % message)
        if database(driver) != kept:
            fail("a refused database changed the page's database")
        print("ok: refused: %s" % message)
        message = load(driver, work, runner_files, "a sound database loaded")
        if message != "База данных загружена.":
            fail("a sound database gave the message %r" % message)
        if database(driver)["PLAYERS.KDB"] != runner_files["PLAYERS.KDB"]:
            fail("the loaded players file is not the archive's")
        print("ok: a damaged database is refused with a message, a sound one is taken")
        if docs:
            driver.get(url)
            p = Page(driver, dirs["browser-again"])
            p.start("the page for the guide")
            driver.save_screenshot(os.path.join(docs, "web-page.png"))
    finally:
        driver.quit()
        server.shutdown()

    # The runner plays the second script on the browser's own database: the page's files
    # are the desktop game's files.
    taken = os.path.join(work, "taken")
    os.makedirs(taken)
    for name, data in before.items():
        with open(os.path.join(taken, name), "wb") as f:
            f.write(data)
    runner(runner_exe, taken, again, dirs["runner-again"])
    for name in sorted(before):
        if name.startswith("PIC") and runner_files.get(name) != before[name]:
            fail("%s of the page differs from the runner's" % name)
    print("ok: the figure files of the page equal the runner's")

    compared = compare(tool, dirs["runner-first"], dirs["browser-first"])
    compared += compare(tool, dirs["runner-again"], dirs["browser-again"])
    print("ok: %d browser screens equal the runner's (first screen after %.0f ms)"
          % (compared, first_screen_ms))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
