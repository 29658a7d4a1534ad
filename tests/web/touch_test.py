#!/usr/bin/python3
"""The game's web page on a phone: Chromium's mobile emulation (a portrait phone with touch
and no keyboard), driven by touch events sent through the DevTools protocol.

Usage: touch_test.py PAGE_DIR RUNNER FLOWS_TOOL OUT_DIR

A fresh page must show its key pad below a canvas as wide as the phone. Then, with touch
alone: taps on the registration form's fields bring up the device's own keyboard (a
hidden text field, focused inside the touch handler) that types there, and with the key
pad's keys it registers a player and opens the first figure of three pieces; taps on the piece list take its pieces,
a tap on the floating piece turns it, two fingers mirror it, a finger drags it into its
place, a tap on the list puts it down. The figure must end solved. The runner plays the
same script on the page's first database: every shot of the program's screen must equal the
runner's, and so must the figure file the two leave (but for the solving time).
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import fail, serve, until, runner, compare  # noqa: E402

# The key pad's buttons by the runner's key names.
PAD = {"ins": "Insert", "up": "ArrowUp", "tab": "Tab", "home": "Home", "end": "End",
       "f1": "F1", "left": "ArrowLeft", "down": "ArrowDown", "right": "ArrowRight",
       "enter": "Enter", "esc": "Escape", "del": "Delete"}
PHONE = {"width": 412, "height": 915, "pixelRatio": 2.625, "touch": True}
AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko)"
         " Chrome/120.0 Mobile Safari/537.36")


class Phone:
    def __init__(self, driver, shots):
        self.driver = driver
        self.shots = shots
        self.keyboard_up = False  # the tap before brought up the device's keyboard

    def ready(self, what, animating=False):
        """Until the program waits for a key with its screen shown; when `animating`, until
        it has taken what was sent and looks for more between an animation's frames."""
        until(self.driver, what, "Module.kvReady || Module.kvEnded" +
              (" || Module.kvPolling" if animating else ""))

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y} for x, y in points]})

    def client(self, x, y):
        """A pixel of the 640 x 480 screen in the page's coordinates, through the canvas's
        shown size."""
        r = self.driver.execute_script(
            "var r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height];")
        return (r[0] + (x + 0.5) * r[2] / 640, r[1] + (y + 0.5) * r[3] / 480)

    def tap_at(self, point, what, animating=False):
        self.touch("touchStart", [point])
        self.touch("touchEnd", [])
        self.ready(what, animating)

    def key(self, name, what):
        button = self.driver.find_element(
            By.CSS_SELECTOR, "#keypad button[data-code='%s']" % PAD[name])
        r = button.rect
        self.tap_at((r["x"] + r["width"] / 2, r["y"] + r["height"] / 2), what)

    def keyboard(self, what):
        """The device's keyboard is up: the hidden text field has the focus."""
        if not self.driver.execute_script(
                "return document.activeElement === document.getElementById('textin')"):
            fail("%s: the device's keyboard is not up (the hidden text field has no focus)"
                 % what)

    def type(self, text, what):
        # Through the keyboard a tap on the field brought up, or else the key pad's «Аа».
        if not self.keyboard_up:
            button = self.driver.find_element(
                By.CSS_SELECTOR, "#keypad button[data-code='keyboard']")
            r = button.rect
            self.tap_at((r["x"] + r["width"] / 2, r["y"] + r["height"] / 2), what)
        self.keyboard_up = False
        self.keyboard(what)
        # The device's keyboard writes into the focused field, one character at a time,
        # each once the game has taken the last.
        for c in text:
            self.driver.execute_cdp_cmd("Input.insertText", {"text": c})
            self.ready(what)

    def shot(self, name):
        stem = name[:-4]
        rgba = base64.b64decode(self.driver.execute_script("return Module.kvScreenBase64()"))
        rgb = bytearray()
        for i in range(0, len(rgba), 4):
            rgb += rgba[i:i + 3]
        with open(os.path.join(self.shots, stem + ".screen.ppm"), "wb") as f:
            f.write(b"P6\n640 480\n255\n" + bytes(rgb))

    def play(self, script):
        lines = open(script, encoding="utf-8").read().splitlines()
        for number, line in enumerate(lines, 1):
            where = "%s:%d" % (os.path.basename(script), number)
            # A line before "# glows" solves the figure: the glow animates until a key.
            glows = number < len(lines) and lines[number] == "# glows"
            words = line.split()
            if line == "# keyboard":
                # The tap just made was on a field: it brought up the device's keyboard
                # inside its own touch handler, with no key of the pad.
                self.keyboard(where)
                self.keyboard_up = True
                continue
            if not words or words[0].startswith("#") or words[0] in ("wait", "clock"):
                continue
            if words[0] == "key":
                for name in words[1:]:
                    if name.lower() not in PAD:
                        fail("%s: no key pad key for %s" % (where, name))
                    self.key(name.lower(), where)
            elif words[0] == "type":
                self.type(line[5:], where)
            elif words[0] == "tap":
                self.tap_at(self.client(int(words[1]), int(words[2])), where, glows)
            elif words[0] == "tap2":
                a = self.client(int(words[1]), int(words[2]))
                b = self.client(int(words[1]) + 30, int(words[2]))
                self.touch("touchStart", [a, b])
                self.touch("touchEnd", [])
                self.ready(where)
            elif words[0] == "swipe":
                a = self.client(int(words[1]), int(words[2]))
                b = self.client(int(words[3]), int(words[4]))
                self.touch("touchStart", [a])
                for k in range(1, 5):
                    self.touch("touchMove", [(a[0] + (b[0] - a[0]) * k / 4,
                                              a[1] + (b[1] - a[1]) * k / 4)])
                self.touch("touchEnd", [])
                self.ready(where, glows)
            elif words[0] == "shot":
                self.shot(words[1])
            else:
                fail("%s: no touch form for [%s]" % (where, line))


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    page, runner_exe, tool, out = (os.path.abspath(a) for a in sys.argv[1:5])
    shutil.rmtree(out, ignore_errors=True)
    dirs = {k: os.path.join(out, k) for k in ("runner", "phone")}
    for d in dirs.values():
        os.makedirs(d)
    work = tempfile.mkdtemp(prefix="kv-touch-")
    os.environ.setdefault("HOME", work)
    server = serve(page)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # A phone set to Russian: the page and the game speak it, as the runner does.
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              "--lang=ru-RU", "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(a)
    options.add_experimental_option("prefs", {"intl.accept_languages": "ru-RU,ru"})
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE, "userAgent": AGENT})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(url)
        until(driver, "the page starts", "window.Module && Module.kvStarted && Module.kvReady")
        # The phone's page: the key pad shown below a canvas as wide as the phone.
        layout = driver.execute_script(
            "var c = document.getElementById('screen').getBoundingClientRect();"
            " var p = document.getElementById('keypad');"
            " var r = p.getBoundingClientRect();"
            " return [c.left, c.width, c.bottom, p.hidden, r.top, r.bottom, window.innerWidth,"
            " window.innerHeight];")
        left, width, bottom, hidden, pad_top, pad_bottom, inner_w, inner_h = layout
        if hidden:
            fail("the key pad is hidden on a phone")
        if width < inner_w - 2 or left < -0.5:
            fail("the canvas is %.0f px wide on a phone %d px wide" % (width, inner_w))
        if pad_top < bottom - 0.5 or pad_bottom > inner_h + 0.5:
            fail("the key pad (%.0f..%.0f) is not below the canvas (bottom %.0f) on the page"
                 % (pad_top, pad_bottom, bottom))
        print("ok: portrait %dx%d: the canvas %.0f px wide, the key pad below it"
              % (inner_w, inner_h, width))
        # The page's first database, for the runner and for the plan of the solve.
        fresh = os.path.join(work, "fresh")
        os.makedirs(fresh)
        files = driver.execute_script("return Module.kvDatabaseBase64()")
        for name, data in files.items():
            with open(os.path.join(fresh, name), "wb") as f:
                f.write(base64.b64decode(data))
        plan = os.path.join(work, "plan")
        shutil.copytree(fresh, plan)
        solve = subprocess.run([tool, "solve-touch", plan, "3"], stdout=subprocess.PIPE, check=True)
        script = os.path.join(work, "touch.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "touch_start.txt"), encoding="utf-8").read())
            lines = solve.stdout.decode().splitlines()
            # A look at the board once the first piece is in its place.
            first_down = next(i for i, l in enumerate(lines) if i > 0 and l == "tap 600 240")
            lines.insert(first_down, "shot game-touch.png")
            f.write("\n".join(lines) + "\n# glows\n")
            # The glow, the result window, the task selection, the menu, the end. (The
            # result and the best results tell the solving time, which the page takes
            # from the real clock: they are not photographed.)
            f.write("wait 1.5\nkey Enter\nkey Enter\nwait 1\nkey Esc\nkey Esc\n")
        phone = Phone(driver, dirs["phone"])
        phone.play(script)
        until(driver, "the game ends", "Module.kvEnded && Module.kvSynced()")
        phone_files = {n: base64.b64decode(d)
                       for n, d in driver.execute_script("return Module.kvDatabaseBase64()").items()}
    finally:
        driver.quit()
        server.shutdown()

    ref = os.path.join(work, "ref")
    shutil.copytree(fresh, ref)
    runner(runner_exe, ref, script, dirs["runner"])
    # The figure file of three pieces: the same but for the time of the new best result,
    # which the page took from the real clock and the runner from its virtual one.
    name = "PIC03.KDB"
    mine, theirs = bytearray(phone_files.get(name, b"")), bytearray(open(os.path.join(ref, name), "rb").read())
    if len(mine) != len(theirs) or len(mine) < 32:
        fail("%s of the phone has %d bytes, the runner's %d" % (name, len(mine), len(theirs)))
    differ = [i for i in range(len(mine)) if mine[i] != theirs[i]]
    times = set()
    for record in range((len(mine) - 32) // 250):
        at = 32 + 250 * record + 100 + 13  # the first best result's seconds
        times.update((at, at + 1))
    if any(i not in times for i in differ):
        fail("%s of the phone differs from the runner's beyond a solving time (bytes %s)"
             % (name, differ[:8]))
    if not differ and not any(theirs[i] for i in times):
        fail("no best result was stored")
    print("ok: the phone's %s equals the runner's, but for the solving time" % name)
    # The program's own screen is compared (the phone's scale blends the pixels at the
    # edges; the page's scaling is the browser test's).
    for name in os.listdir(dirs["phone"]):
        if name.endswith(".screen.ppm"):
            for kind in ("shown", "canvas"):
                os.link(os.path.join(dirs["phone"], name),
                        os.path.join(dirs["phone"], name.replace(".screen.", "." + kind + ".")))
    compared = compare(tool, dirs["runner"], dirs["phone"])
    print("ok: %d phone screens equal the runner's; a figure of three pieces solved by touch"
          % (compared // 2))
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
