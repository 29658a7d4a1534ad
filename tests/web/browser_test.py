#!/usr/bin/python3
"""The game's web page in Debian's headless Chromium, driven with real key events.

Usage: browser_test.py PAGE_DIR RUNNER FLOWS_TOOL OUT_DIR [DOCS_DIR]

The page is served on 127.0.0.1 (a free port), its gzip copies sent where the browser
takes them, as a static host set up as the README says would. Two scripts are played: the
first in a fresh browser profile (players screen, registration, main menu, the figures of
a first start, a composed and stored figure), the second after reloading the page with
the server stopped (the page's service worker serves it; the stored player logs in and
finds the figure). Every key line waits for the page's readiness signal (the program waits
for a key with its screen shown and has seen every key sent), never for a fixed time. Each
shot, as the page shows it (scaled back to 640 x 480) and as the canvas holds it, must
equal the headless runner's shot of the same script pixel for pixel; those shots are taken
with the page's setting for whole factors. The first start's figure files must be those a
desktop folder gets on its first start, the database must survive the reload byte for
byte, and the runner must read the browser's database as its own. Then: the archive
buttons, a new build replacing the cached page, and the canvas's size in a 1920 x 937
window, in full screen on a 1366 x 768 screen and at a devicePixelRatio of 2. The page's
language: browsers set to English, Russian and other languages (each in a fresh profile),
the page's texts and the program's first screen in the language the page chose, and the
language switch (asked first while the game runs, the database kept, the choice kept).
The main scripts run in a browser set to Russian.
The figure tool is taken from beside the runner's build (shell/kvadrello-figures).
"""
import base64
import email.utils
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
from selenium.webdriver.support.ui import Select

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


class Counted:
    """The response stream, counting the bytes sent."""

    def __init__(self, raw):
        self.raw = raw

    def write(self, data):
        Quiet.sent += len(data)
        return self.raw.write(data)

    def __getattr__(self, name):
        return getattr(self.raw, name)


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}
    sent = 0  # bytes sent, headers included

    def setup(self):
        super().setup()
        self.wfile = Counted(self.wfile)

    def send_head(self):
        # A compressed copy beside the file, for a browser that takes it.
        path = self.translate_path(self.path)
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path) and os.path.isfile(path + suffix):
                modified = int(os.stat(path).st_mtime)
                since = self.headers.get("If-Modified-Since")
                try:
                    if since and email.utils.parsedate_to_datetime(since).timestamp() >= modified:
                        self.send_response(304)
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        return None
                except (TypeError, ValueError):
                    pass
                f = open(path + suffix, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Last-Modified", self.date_time_string(os.stat(path).st_mtime))
                self.end_headers()
                return f
        return super().send_head()

    def log_message(self, *args):
        pass


def serve(directory, port=0):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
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
    """CPU ticks used so far by the processes below root that draw the page: its renderer
    (all renderers but those of Chromium's own user interface) and the GPU process; and,
    apart, by the renderers of that interface (WebUI pages such as the address bar's
    popup, which Chromium loads in the background on its own time)."""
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
    ticks = {"renderer": 0, "gpu": 0, "ui": 0}
    todo = [root]
    while todo:
        for pid, used, command in children.get(todo.pop(), []):
            todo.append(pid)
            if b"--type=renderer" in command:
                own = b"--top-chrome-webui" in command or b"--extension-process" in command
                ticks["ui" if own else "renderer"] += used
            elif b"--type=gpu-process" in command:
                ticks["gpu"] += used
    return ticks


def idle_figures(driver, what, seconds=20):
    """What the page's renderer and the GPU process use while the page waits on this
    screen, from /proc; reported, not judged (a figure of the machine as much as of the
    page). Chromium's own interface renderers are reported apart and not counted."""
    root = driver.service.process.pid
    hz = os.sysconf("SC_CLK_TCK")
    start, wakes = browser_ticks(root), driver.execute_script("return Module.kvWakes")
    time.sleep(seconds)  # the measuring period
    end, woke = browser_ticks(root), driver.execute_script("return Module.kvWakes")
    share = {k: 100.0 * (end[k] - start[k]) / hz / seconds for k in start}
    print("idle: %-26s the page's renderer %.2f %%, GPU process %.2f %%, together %.2f %% of"
          " one core (Chromium's own interface renderers %.2f %%, not counted); the program"
          " woke %.2f times a second (%d s)"
          % (what, share["renderer"], share["gpu"], share["renderer"] + share["gpu"],
             share["ui"], (woke - wakes) / seconds, seconds))


def database(driver):
    files = driver.execute_script("return Module.kvDatabaseBase64()")
    return {name: base64.b64decode(data) for name, data in files.items()}


def tar_of(files):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as t:
        for name, data in sorted(files.items()):
            info = tarfile.TarInfo(name)
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
    return out.getvalue()


def load(driver, work, archive, what, answer="ask-replace", name="load.tar", shot=None):
    """Loads this archive through the page's button. The page asks before it replaces its
    database: answer is the button pressed (ask-replace, ask-download, ask-cancel), or None
    for a file the page refuses before asking. Replacing starts the page again."""
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(archive)
    driver.execute_script("window.kvBeforeLoad = true;"
                          " document.getElementById('message').textContent = '';"
                          " document.getElementById('file').hidden = false;")
    driver.find_element(By.ID, "file").send_keys(path)
    if answer is None:
        until(driver, what, "document.getElementById('message').textContent")
    else:
        until(driver, what + ": the question", "document.getElementById('ask').open")
        if shot:
            driver.save_screenshot(shot)
        driver.find_element(By.ID, answer).click()
        if answer == "ask-cancel":
            until(driver, what, "document.getElementById('message').textContent")
        else:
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


def canvas_sizes(driver, page, shots):
    """The canvas fills the window below the controls at the largest 4 : 3 size: in a
    1920 x 937 window, in full screen on 1366 x 768, and at a devicePixelRatio of 2. The
    page's setting for whole factors is turned off for these (its box clicked)."""
    os.makedirs(shots)
    driver.find_element(By.ID, "whole").click()
    if driver.execute_script("return localStorage.getItem('kvadrello-whole-factors')") != "0":
        fail("the page's setting for whole factors is not kept")

    def expect(width, height, ratio, full):
        bar = 0 if full else driver.execute_script(
            "return document.getElementById('controls').getBoundingClientRect().bottom")
        w, h = int(width * ratio), int((height - bar) * ratio)
        unit = max(160, min(w // 4, h // 3))
        return 4 * unit, 3 * unit

    def sized(what, width, height, ratio, full=False):
        want = expect(width, height, ratio, full)
        got = until(driver, what, "(function() { var c = document.getElementById('screen');"
                    " return c.width === %d && c.height === %d && [c.width, c.height,"
                    " c.getBoundingClientRect().width, c.getBoundingClientRect().height]; })()"
                    % want)
        # In full screen the element is the screen, its pixels shown 1 : 1 in the middle
        # (object-fit: contain).
        if not full and (abs(got[2] * ratio - want[0]) > 1 or abs(got[3] * ratio - want[1]) > 1):
            fail("%s: the canvas of %dx%d is shown at %gx%g CSS pixels" % ((what,) + tuple(got)))
        page.wait_ready(what)
        return got

    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1920, "height": 937, "deviceScaleFactor": 1, "mobile": False})
    got = sized("a 1920 x 937 window", 1920, 937, 1)
    driver.save_screenshot(os.path.join(shots, "window-1920x937.png"))
    print("ok: in a 1920 x 937 window the canvas is %dx%d (%.2f times the screen)"
          % (got[0], got[1], got[0] / 640))

    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1366, "height": 768, "deviceScaleFactor": 1, "mobile": False,
        "screenWidth": 1366, "screenHeight": 768})
    sized("a 1366 x 768 window", 1366, 768, 1)
    # Alt+Enter asks for full screen, as in the window (RETURN: selenium's ENTER is the keypad's).
    ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.RETURN).key_up(Keys.ALT).perform()
    page.keys_sent += 2  # Alt's own key event too
    until(driver, "full screen", "document.fullscreenElement === document.getElementById('screen')")
    got = sized("full screen on 1366 x 768", 1366, 768, 1, full=True)
    driver.save_screenshot(os.path.join(shots, "fullscreen-1366x768.png"))
    if (got[0], got[1]) != (1024, 768):
        fail("in full screen on 1366 x 768 the canvas is %dx%d" % (got[0], got[1]))
    print("ok: in full screen on 1366 x 768 the canvas is 1024x768, the screen's height")
    driver.execute_script("document.exitFullscreen()")
    until(driver, "full screen left", "!document.fullscreenElement")

    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 1000, "height": 700, "deviceScaleFactor": 2, "mobile": False})
    got = sized("devicePixelRatio 2", 1000, 700, 2)
    driver.save_screenshot(os.path.join(shots, "ratio2-1000x700.png"))
    print("ok: at devicePixelRatio 2 in 1000 x 700 the canvas is %dx%d, shown at %gx%g"
          % tuple(got))
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# Script lines: registering a player from the players screen, composing a two-piece figure
# from the main menu (each piece pushed to the left edge first, wherever it starts), and
# storing it.
def register(name):
    return ("key ShiftTab\nkey Enter\ntype %s\nkey Tab\ntype 12345\nkey Tab\n"
            "type 12345\nkey Enter\n" % name)


def compose(gap):
    return ("key Tab\nkey Enter\nkey Ins\nkey Enter\nkey Home\nkey Left*12\n"
            "key Ins\nkey Enter\nkey End\nkey Home\nkey Home\nkey Left*12\n"
            "key Right*%d\n" % gap)


STORE = "key Esc\nkey Enter\nkey Enter\n"


def two_windows(driver, page_dir, work, shots):
    """Two windows of one browser profile on one database, in three interleavings of
    their registrations and stores: afterwards a third window finds both players and both
    figures. Each interleaving has a fresh database (a site of its own: a new port)."""
    def script(name, text):
        path = os.path.join(work, name + ".txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    a = {"register": register("Аня"), "compose": compose(3), "store": STORE}
    b = {"register": register("Боря"), "compose": compose(6), "store": STORE}
    interleavings = [
        ("one after the other", [("A", "register"), ("A", "compose"), ("A", "store"),
                                 ("B", "register"), ("B", "compose"), ("B", "store")]),
        ("registrations first", [("A", "register"), ("B", "register"), ("A", "compose"),
                                 ("A", "store"), ("B", "compose"), ("B", "store")]),
        ("stores crossed", [("A", "register"), ("A", "compose"), ("B", "register"),
                            ("B", "compose"), ("B", "store"), ("A", "store")]),
    ]
    home = driver.current_window_handle
    for number, (what, steps) in enumerate(interleavings):
        server = serve(page_dir)
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        try:
            pages = {}
            for w in ("A", "B"):
                driver.switch_to.new_window("window")
                driver.get(url)
                pages[w] = (driver.current_window_handle, Page(driver, shots))
                pages[w][1].start("%s: window %s" % (what, w))
            for w, step in steps:
                handle, page = pages[w]
                driver.switch_to.window(handle)
                page.play(script("%d-%s-%s" % (number, w, step),
                                 (a if w == "A" else b)[step]), "%s: %s %s" % (what, w, step))
            for w in ("A", "B"):
                driver.switch_to.window(pages[w][0])
                until(driver, what + ": window %s's changes kept" % w, "Module.kvSynced()")
            driver.switch_to.new_window("window")
            driver.get(url)
            third = Page(driver, shots)
            third.start(what + ": a third window")
            driver.save_screenshot(os.path.join(shots, "two-windows-%d-players.png" % number))
            files = database(driver)
            players = files.get("PLAYERS.KDB", b"")
            names = set()
            for slot in range(10):
                entry = players[30 + 19 * slot: 30 + 19 * slot + 19]
                if len(entry) == 19 and 0 < entry[0] <= 12:
                    names.add(entry[1:1 + entry[0]].decode("cp866"))
            figures = files.get("PIC02.KDB", b"")
            count = figures[30] | figures[31] << 8 if len(figures) >= 32 else 0
            authors = []
            for r in range(count):
                author = figures[32 + 250 * r + 85: 32 + 250 * r + 98]
                authors.append(author[1:1 + author[0]].decode("cp866"))
            theirs = sorted(a for a in authors if a in ("Аня", "Боря"))
            if names != {"Аня", "Боря"} or theirs != ["Аня", "Боря"]:
                fail("%s: the third window finds players %s and figures by %s"
                     % (what, sorted(names), theirs))
            print("ok: two windows, %s: both players and both figures are there" % what)
            driver.close()
            for w in ("A", "B"):
                driver.switch_to.window(pages[w][0])
                driver.close()
        finally:
            driver.switch_to.window(home)
            server.shutdown()


def chromium(work, profile, languages):
    """Headless Chromium in a profile of its own whose languages (the user's choice, which
    navigator.languages reports) are these, e.g. "ru-RU,ru"."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--window-size=1400,1300", "--force-device-scale-factor=1",
              "--lang=" + languages.split(",")[0],
              "--user-data-dir=" + os.path.join(work, profile)):
        options.add_argument(a)
    options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


# The page's texts as each language has them (po/en.po for English).
PAGE_TEXTS = {
    "ru": {"download": "Скачать базу данных", "load": "Загрузить базу данных",
           "language-text": "Язык:", "title": "Квадрелло"},
    "en": {"download": "Download database", "load": "Load database",
           "language-text": "Language:", "title": "Kvadrello"},
}


def page_language(driver, what, expected, tool, runner_shots, out):
    """The page speaks this language: its lang, title and button texts, the switch, the
    manifest's copy, and the program's first screen as the runner draws it in it."""
    got = driver.execute_script(
        "var e = function(id) { return document.getElementById(id).textContent; };"
        "return {lang: document.documentElement.lang, title: document.title,"
        " download: e('download'), load: e('load'), 'language-text': e('language-text'),"
        " choice: document.getElementById('language').value, program: Module.kvProgramLanguage,"
        " manifest: document.querySelector('link[rel=manifest]').getAttribute('href'),"
        " browser: navigator.languages.join(',')}")
    want = dict(PAGE_TEXTS[expected], lang=expected, choice=expected, program=expected,
                manifest="manifest.webmanifest" if expected == "ru" else
                "manifest.%s.webmanifest" % expected)
    wrong = {k: got[k] for k in want if got[k] != want[k]}
    if wrong:
        fail("%s (browser languages %s): the page has %r, not %r"
             % (what, got["browser"], wrong, {k: want[k] for k in wrong}))
    rgba = base64.b64decode(driver.execute_script("return Module.kvCanvasBase64()"))
    rgb = bytearray()
    for i in range(0, len(rgba), 4):
        rgb += rgba[i:i + 3]
    shot = os.path.join(out, "%s.canvas.ppm" % what.replace(" ", "-").replace(",", "+"))
    with open(shot, "wb") as f:
        f.write(b"P6\n640 480\n255\n" + bytes(rgb))
    result = subprocess.run([tool, "compare", os.path.join(runner_shots, "players-%s.png" % expected),
                             shot], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        fail("%s: the program's first screen is not the runner's in %s: %s"
             % (what, expected, result.stdout.decode(errors="replace")))
    return got["browser"]


def languages(page_dir, runner_exe, tool, figures_tool, work, out):
    """The page's language from the browser's, and its switch."""
    os.makedirs(out)
    # The players screen of a first start, as the runner draws it in each language.
    shots = os.path.join(out, "runner")
    os.makedirs(shots)
    for lang in ("ru", "en"):
        fresh = os.path.join(work, "languages-" + lang)
        os.makedirs(fresh)
        subprocess.run([figures_tool, fresh, "add-classics"], check=True, stdout=subprocess.DEVNULL)
        script = os.path.join(work, "players-%s.txt" % lang)
        with open(script, "w", encoding="utf-8") as f:
            f.write("shot players-%s.png\nkey Esc\n" % lang)
        result = subprocess.run([runner_exe, "--lang", lang, fresh, script], cwd=shots,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if result.returncode != 0:
            fail("the runner in %s: %s" % (lang, result.stdout.decode(errors="replace")))

    def visit(driver, server, language=None):
        """A first visit to the page at this server's address (the page's setting for
        whole factors and, when given, its language set first)."""
        origin = "http://127.0.0.1:%d" % server.server_address[1]
        driver.get(origin + "/setting")
        driver.execute_script("localStorage.setItem('kvadrello-whole-factors', '1')")
        if language:
            driver.execute_script("localStorage.setItem('kvadrello-language', arguments[0])",
                                  language)
        driver.get(origin + "/index.html")
        page = Page(driver, out)
        page.start("the page")
        return page

    # The first of the browser's languages that the page has, Russian when none.
    cases = [("en-US,en", "en"), ("ru-RU,ru", "ru"), ("de-DE,de", "ru"), ("de-DE,en-GB", "en")]
    for number, (browser, expected) in enumerate(cases):
        server = serve(page_dir)
        driver = chromium(work, "languages-%d" % number, browser)
        try:
            visit(driver, server)
            seen = page_language(driver, "browser " + browser, expected, tool, shots, out)
            driver.save_screenshot(os.path.join(out, "browser-%s.png" % browser.replace(",", "+")))
        finally:
            driver.quit()
            server.shutdown()
        print("ok: a browser set to %s (navigator.languages %s): the page and the program"
              " speak %s" % (browser, seen, expected))

    # The switch on an English page while the game runs: asked first; "cancel" changes
    # nothing, "start again" loads the page again in Russian with the database as it was.
    # The choice outweighs the browser's English at the next visit, and switching back
    # gives English again.
    server = serve(page_dir)
    driver = chromium(work, "languages-switch", "en-US,en")
    try:
        page = visit(driver, server)
        register_and_store = os.path.join(work, "register-and-store.txt")
        with open(register_and_store, "w", encoding="utf-8") as f:
            f.write(register("Lena") + compose(3) + STORE)
        page.play(register_and_store, "a figure stored in English")
        until(driver, "the figure stored", "Module.kvReady && Module.kvSynced()")
        stored = database(driver)
        if b"Lena" not in stored.get("PLAYERS.KDB", b"") or b"Lena" not in stored.get("PIC02.KDB", b""):
            fail("the player and the figure composed in English are not stored")
        driver.save_screenshot(os.path.join(out, "switch-before.png"))
        # The page's messages and its manifest in English too.
        message = load(driver, work, os.urandom(3000), "a file that is no archive, in English",
                       None, "notes.txt")
        if message != ("Database not loaded: the file \u201cnotes.txt\u201d is not a tar (ustar)"
                       " archive. The database as it was is kept."):
            fail("an English page refused a file with %r" % message)
        manifest = driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "fetch(document.querySelector('link[rel=manifest]').href).then(function(r) {"
            " return r.json(); }).then(function(m) { done([m.lang, m.name, m.description]); },"
            " function(e) { done(String(e)); })")
        if manifest[:2] != ["en", "Kvadrello"]:
            fail("the English page's manifest holds %r" % manifest)
        driver.save_screenshot(os.path.join(out, "refused-en.png"))
        print("ok: the English page names a refused file in English (%s); its manifest: %s"
              % (message, manifest))
        for answer in ("restart-cancel", "restart-now"):
            Select(driver.find_element(By.ID, "language")).select_by_value("ru")
            until(driver, "the question before switching", "document.getElementById('restart').open")
            driver.save_screenshot(os.path.join(out, "switch-question-%s.png" % answer))
            if answer == "restart-now":
                driver.execute_script("window.kvBeforeSwitch = true")
            driver.find_element(By.ID, answer).click()
            if answer == "restart-cancel":
                until(driver, "the question closed", "!document.getElementById('restart').open")
                got = driver.execute_script(
                    "return [document.getElementById('language').value, Module.kvRestarts,"
                    " localStorage.getItem('kvadrello-language'), Module.kvLanguage,"
                    " document.activeElement.id]")
                if got != ["en", 0, None, "en", "screen"]:
                    fail("cancelling the switch left the page with %r" % got)
        until(driver, "the page in Russian", "!window.kvBeforeSwitch && window.Module &&"
              " Module.kvStarted && Module.kvReady")
        got = driver.execute_script("return [document.documentElement.lang, Module.kvProgramLanguage,"
                                    " localStorage.getItem('kvadrello-language'),"
                                    " document.getElementById('download').textContent]")
        if got != ["ru", "ru", "ru", PAGE_TEXTS["ru"]["download"]]:
            fail("after the switch the page has %r" % got)
        if database(driver) != stored:
            fail("the database changed in the switch")
        driver.save_screenshot(os.path.join(out, "switch-after.png"))
        print("ok: the switch asks first while the game runs; cancelled, nothing changes;"
              " taken, the page starts again in Russian with the database as it was")
        # The choice kept: a fresh database (a new address) in this English browser.
        server.shutdown()
        server = serve(page_dir)
        visit(driver, server, "ru")
        page_language(driver, "the switch kept", "ru", tool, shots, out)
        Select(driver.find_element(By.ID, "language")).select_by_value("en")
        until(driver, "the question before switching back", "document.getElementById('restart').open")
        driver.execute_script("window.kvBeforeSwitch = true")
        driver.find_element(By.ID, "restart-now").click()
        until(driver, "the page in English again", "!window.kvBeforeSwitch && window.Module &&"
              " Module.kvStarted && Module.kvReady")
        page_language(driver, "switched back", "en", tool, shots, out)
        driver.save_screenshot(os.path.join(out, "switch-back.png"))
        print("ok: the choice outweighs the browser's language at the next visit, and"
              " switching back gives English")

        # A browser that keeps no settings for the page: the choice goes in the address,
        # and leaves it again once it can be kept.
        def switch(language, what, blocked):
            if blocked:
                driver.execute_script("Storage.prototype.setItem = function() {"
                                      " throw new DOMException('blocked', 'SecurityError'); }")
            Select(driver.find_element(By.ID, "language")).select_by_value(language)
            until(driver, what + ": the question", "document.getElementById('restart').open")
            driver.execute_script("window.kvBeforeSwitch = true")
            driver.find_element(By.ID, "restart-now").click()
            until(driver, what, "!window.kvBeforeSwitch && window.Module && Module.kvStarted &&"
                  " Module.kvReady")
            return driver.execute_script("return [Module.kvProgramLanguage, location.search,"
                                         " localStorage.getItem('kvadrello-language')]")
        got = switch("ru", "switched with the settings blocked", True)
        if got != ["ru", "?lang=ru", "en"]:
            fail("a switch with the settings blocked gave %r" % got)
        got = switch("en", "switched with the settings kept", False)
        if got != ["en", "", "en"]:
            fail("a switch with the settings kept again gave %r" % got)
        print("ok: with the page's settings blocked the choice goes in the address (?lang=ru),"
              " and leaves it when it can be kept")

        # After the game has ended nothing is lost: the switch applies without a question.
        page = Page(driver, out)
        page.start("the page before the game ends")
        page.send([KEYS["esc"]], 1)
        page.wait_ready("the game ended from the players screen")
        until(driver, "the game ended", "Module.kvEnded")
        driver.execute_script("window.kvBeforeSwitch = true")
        Select(driver.find_element(By.ID, "language")).select_by_value("ru")
        until(driver, "switched after the game ended", "!window.kvBeforeSwitch && window.Module"
              " && Module.kvStarted && Module.kvReady")
        if driver.execute_script("return Module.kvProgramLanguage") != "ru":
            fail("a switch after the game ended did not start it in Russian")
        print("ok: after the game has ended the switch starts the page again without asking")
    finally:
        driver.quit()
        server.shutdown()


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        return 2
    page, runner_exe, tool, out = (os.path.abspath(a) for a in sys.argv[1:5])
    figures_tool = os.path.join(os.path.dirname(os.path.dirname(runner_exe)), "shell",
                                "kvadrello-figures")
    if not os.access(figures_tool, os.X_OK):
        fail("no figure tool at %s" % figures_tool)
    docs = os.path.abspath(sys.argv[5]) if len(sys.argv) == 6 else None
    for f in ("index.html", "kvadrello.js", "kvadrello.wasm", "sw.js", "manifest.webmanifest",
              "kvadrello.js.gz", "kvadrello.wasm.gz"):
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

    # The runner plays the first script on a database as a desktop folder has it after
    # its first start: the built-in figure and the classics. The page is reloaded in the
    # main menu; the runner leaves the menu there.
    fresh = os.path.join(work, "fresh")
    os.makedirs(fresh)
    subprocess.run([figures_tool, fresh, "add-classics"], check=True, stdout=subprocess.DEVNULL)
    desktop_first = {}
    for name in os.listdir(fresh):
        with open(os.path.join(fresh, name), "rb") as f:
            desktop_first[name] = f.read()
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
    port = server.server_address[1]
    origin = "http://127.0.0.1:%d" % port
    url = origin + "/index.html"
    driver = chromium(work, "profile", "ru-RU,ru")
    try:
        # The runner's shots are compared at a whole factor: the page's setting for it,
        # stored by the browser for the page's address (a page of the same address sets it).
        driver.get(origin + "/setting")
        driver.execute_script("localStorage.setItem('kvadrello-whole-factors', '1')")
        Quiet.sent = 0
        driver.get(url)
        p = Page(driver, dirs["browser-first"])
        p.start("first start")
        # The page ready to play offline: the service worker holds its files.
        until(driver, "the page's files kept for offline use", "Module.kvOfflineReady")
        transferred = driver.execute_script(
            "return performance.getEntriesByType('navigation').concat("
            "performance.getEntriesByType('resource')).map(function(e) {"
            " return [e.name.replace(/^.*\\//, ''), e.transferSize, e.encodedBodySize,"
            " e.decodedBodySize]; })")
        sent = Quiet.sent
        print("ok: a first visit: %d bytes sent by the server (headers included, the service"
              " worker's checks too); as the page counts them:" % sent)
        for name, size, encoded, decoded in transferred:
            print("      %-22s %7d transferred, %7d encoded, %7d decoded"
                  % (name, size, encoded, decoded))
        # A goal, reported: sizes change with every addition to the game.
        print("    the goal of 150 KB for a first visit is %s"
              % ("met" if sent <= 150 * 1024 else "NOT met"))
        # The first start's figures are a desktop folder's after its first start.
        first_files = database(driver)
        figures = {n: d for n, d in first_files.items() if n.startswith("PIC") and n != "PICINDEX.KDB"}
        desktop_figures = {n: d for n, d in desktop_first.items()
                           if n.startswith("PIC") and n != "PICINDEX.KDB"}
        if figures != desktop_figures:
            fail("the first start's figure files %s differ from the desktop's %s"
                 % (sorted(figures), sorted(desktop_figures)))
        count = sum(struct.unpack("<H", d[30:32])[0] for d in figures.values())
        print("ok: the first start holds the desktop's first-start figures, %d in %s"
              % (count, ", ".join(sorted(figures))))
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

        # Offline from here on: the service worker serves the page.
        server.shutdown()
        server.server_close()
        driver.refresh()
        p = Page(driver, dirs["browser-again"])
        p.start("after the reload, the server stopped")
        after = database(driver)
        if before != after:
            fail("the database after the reload differs: %s before, %s after"
                 % (sorted(before), sorted(after)))
        print("ok: with the server stopped the page loads, and the database survives the"
              " reload (%s)" % ", ".join(sorted(after)))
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
        # Files that are no archive, or not all of one, are named as such and change
        # nothing; so does the answer "cancel" to the question before replacing.
        sound = tar_of(runner_files)
        first_size = len(runner_files[sorted(runner_files)[0]])
        second_header = 512 + (first_size + 511) // 512 * 512
        refusals = [
            ("not a tar file", os.urandom(3000), "notes.txt", None, "«notes.txt» — не архив tar"),
            ("an empty file", b"", "empty.tar", None, "«empty.tar» — не архив tar"),
            ("a truncated archive", sound[:len(sound) // 2], "cut.tar", None,
             "архив «cut.tar» обрезан"),
            ("a damaged header", sound[:second_header] + b"x" * 100 + sound[second_header + 100:],
             "bad.tar", None,
             "архив «bad.tar» повреждён"),
            ("an archive without a players file", tar_of({"PIC12.KDB": runner_files["PIC12.KDB"]}),
             "pics.tar", None, "в архиве нет файла PLAYERS.KDB"),
            ("a sound archive, cancelled", sound, "sound.tar", "ask-cancel", "загрузка отменена"),
        ]
        for what, data, name, answer, expected in refusals:
            message = load(driver, work, data, what, answer, name,
                           os.path.join(out, "question.png") if answer else None)
            if expected not in message or "не загружена" not in message:
                fail("%s gave the message %r" % (what, message))
            if database(driver) != kept:
                fail("%s changed the page's database" % what)
            print("ok: %s: %s" % (what, message))
        # A damaged file in a sound archive is refused at the next start, the old database
        # kept; a sound one replaces it, downloaded first when asked.
        damaged = dict(runner_files, **{"PLAYERS.KDB": runner_files["PLAYERS.KDB"][:-1]})
        message = load(driver, work, tar_of(damaged), "a damaged database loaded")
        if "PLAYERS.KDB" not in message or "не загружена" not in message:
            fail("a damaged database gave the message %r" % message)
        if database(driver) != kept:
            fail("a refused database changed the page's database")
        print("ok: refused: %s" % message)
        driver.execute_script("window.kvDownloadsBefore = Module.kvDownloads")
        message = load(driver, work, sound, "a sound database loaded", "ask-download")
        if message != "База данных загружена.":
            fail("a sound database gave the message %r" % message)
        if database(driver)["PLAYERS.KDB"] != runner_files["PLAYERS.KDB"]:
            fail("the loaded players file is not the archive's")
        print("ok: a damaged database is refused with a message, a sound one is taken after"
              " the question (the old one downloaded first)")
        two = os.path.join(out, "two-windows")
        os.makedirs(two)
        two_windows(driver, page, work, two)

        # A new build: the service worker fetches its files into a new cache and the next
        # start shows them.
        page2 = os.path.join(work, "page2")
        shutil.copytree(page, page2)
        for name in ("index.html.gz", "index.html.br", "sw.js.gz", "sw.js.br"):
            if os.path.exists(os.path.join(page2, name)):
                os.remove(os.path.join(page2, name))
        with open(os.path.join(page2, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        with open(os.path.join(page2, "sw.js"), "w", encoding="utf-8") as f:
            f.write(worker.replace("var Version = '", "var Version = 'next-"))
        with open(os.path.join(page2, "index.html"), encoding="utf-8") as f:
            html = f.read()
        with open(os.path.join(page2, "index.html"), "w", encoding="utf-8") as f:
            f.write(html.replace("<head>", '<head>\n<meta name="kv-build" content="next">'))
        server = serve(page2, port)
        driver.get(url)
        until(driver, "the new build's files cached",
              "(window.kvCaches = window.kvCaches || caches.keys().then(function(k) {"
              " window.kvCacheNames = k; window.kvCaches = null; }), window.kvCacheNames &&"
              " window.kvCacheNames.length === 1 && window.kvCacheNames[0].indexOf('next-') > 0)")
        cache = driver.execute_script("return window.kvCacheNames[0]")
        driver.get(url)
        until(driver, "the new build's page", "document.querySelector('meta[name=kv-build]')")
        p = Page(driver, dirs["browser-again"])
        p.start("the new build")
        print("ok: a new build replaces the cached page (its cache %s, the old one gone)" % cache)

        canvas_sizes(driver, p, os.path.join(out, "sizes"))
        if docs:
            driver.get(url)
            p = Page(driver, dirs["browser-again"])
            p.start("the page for the guide")
            driver.save_screenshot(os.path.join(docs, "web-page.png"))
    finally:
        driver.quit()
        server.shutdown()

    languages(page, runner_exe, tool, figures_tool, work, os.path.join(out, "languages"))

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
