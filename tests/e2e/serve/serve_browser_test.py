#!/usr/bin/env python3
"""`vantalo serve` in a real browser: a fresh device with a phone, served on a
free port, driven through headless Chromium (chromium-driver and
python3-selenium).

  serve_browser_test.py VANTALO DATA_DIR

Chromium is found on PATH (chromium, chromium-browser) or in $VT_CHROMIUM,
its driver on PATH or in $VT_CHROMEDRIVER. Where neither can be had the test
exits 77, which ctest reports as skipped. With $VT_SERVE_SCREENSHOT set to a
PNG path it also saves a screenshot of the page, the rows outlined
(scripts/serve-screenshot makes the README's docs/serve.png so).
"""
import base64
import http.client
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SKIP = 77
VANTALO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "vantalo"
DATA = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else "data"
TODAY_KEY = r"HKLM\SOFTWARE\Microsoft\Today\Items\Vantalo"
BROADCAST = 0x00020000

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None


def find_program(setting, names):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        if shutil.which(name):
            return shutil.which(name)
    return None


def vantalo(device, *args, check=True):
    result = subprocess.run([VANTALO, "--device", device, *args], capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise AssertionError(f"vantalo {' '.join(args)} failed: {result.stderr}")
    return result


# Compares the picture the page shows with a PNG given as a data URL, over the
# PNG's size, in the browser's own decoding of both: the count of pixels that
# differ and the first of them.
COMPARE_SCRIPT = """
const [expectedUrl, done] = arguments;
const shown = document.getElementById("screen");
const read = (image, width, height) => {
  const canvas = document.createElement("canvas");
  canvas.width = width; canvas.height = height;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, width, height).data;
};
const expected = new Image();
expected.onload = () => {
  const w = expected.naturalWidth, h = expected.naturalHeight;
  const a = read(shown, w, h), b = read(expected, w, h);
  let differing = 0, first = null;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (!first) first = [(i / 4) % w, Math.floor(i / 4 / w), [...a.slice(i, i + 3)], [...b.slice(i, i + 3)]];
      differing++;
    }
  }
  done({differing, first, shownWidth: shown.naturalWidth, width: w, height: h});
};
expected.onerror = () => done({error: "the expected picture does not load"});
expected.src = expectedUrl;
"""

# A fingerprint of the picture the page shows.
PICTURE_SCRIPT = """
const shown = document.getElementById("screen");
if (!shown.complete || !shown.naturalWidth) return null;
const canvas = document.createElement("canvas");
canvas.width = shown.naturalWidth; canvas.height = shown.naturalHeight;
canvas.getContext("2d").drawImage(shown, 0, 0);
return canvas.toDataURL();
"""


class ServeInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vt-serve-test-")
        cls.device = os.path.join(cls.work, "device")
        vantalo(cls.device, "init", "--phone")
        cls.theme_dir = os.path.join(cls.work, "Blue")
        shutil.copytree(os.path.join(DATA, "themes", "Blue"), cls.theme_dir)
        cls.theme = os.path.join(cls.theme_dir, "Blue.xml")
        with open(cls.theme, encoding="utf-8") as f:
            cls.original_theme = f.read()
        cls.server = subprocess.Popen(
            [VANTALO, "--device", cls.device, "serve", "--port", "0", "--theme", cls.theme],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        match = re.fullmatch(r"serving (.+) at (http://127\.0\.0\.1:(\d+)/)\n", line)
        if not match:
            cls.server.kill()
            raise AssertionError(f"no serving line: {line!r} {cls.server.stderr.read()}")
        cls.url, cls.port = match.group(2), int(match.group(3))

        chromium = find_program("VT_CHROMIUM", ["chromium", "chromium-browser"])
        driver = find_program("VT_CHROMEDRIVER", ["chromedriver"])
        options = Options()
        options.binary_location = chromium
        cls.profile = tempfile.mkdtemp(prefix="vt-chromium-")
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={cls.profile}", "--window-size=1400,1000"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        cls.browser = webdriver.Chrome(service=Service(driver), options=options)
        cls.timings = {}
        cls.browser.get(cls.url)
        WebDriverWait(cls.browser, 10).until(lambda b: b.execute_script(PICTURE_SCRIPT))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.terminate()
        try:
            cls.server.wait(timeout=20)
        finally:
            if cls.server.poll() is None:
                cls.server.kill()
        cls.server.stdout.close()
        cls.server.stderr.close()
        shutil.rmtree(cls.work, ignore_errors=True)
        shutil.rmtree(cls.profile, ignore_errors=True)
        for what, seconds in cls.timings.items():
            print(f"timing: {what}: {seconds * 1000:.0f} ms", file=sys.stderr)

    # ---- helpers ----------------------------------------------------------------

    def api(self, path, body=None):
        request = urllib.request.Request(self.url.rstrip("/") + path,
                                         data=None if body is None else json.dumps(body).encode())
        with urllib.request.urlopen(request, timeout=30) as answer:
            return json.load(answer)

    def state(self):
        return self.api("/api/state")

    def picture(self):
        return self.browser.execute_script(PICTURE_SCRIPT)

    def wait_for(self, condition, seconds, what):
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            value = condition()
            if value:
                return time.monotonic() - start
            time.sleep(0.02)
        self.fail(f"{what} did not happen within {seconds} s")

    def compare_with(self, png_path):
        with open(png_path, "rb") as f:
            url = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        return self.browser.execute_async_script(COMPARE_SCRIPT, url)

    def tap(self, x, y):
        """A click on the page's picture at device pixel (x, y)."""
        image = self.browser.find_element(By.ID, "screen")
        zoom = image.size["width"] / self.state()["screen"]["width"]
        # Selenium offsets count from the element's centre.
        dx = (x + 0.5) * zoom - image.size["width"] / 2
        dy = (y + 0.5) * zoom - image.size["height"] / 2
        ActionChains(self.browser).move_to_element_with_offset(image, dx, dy).click().perform()

    def flags(self):
        out = vantalo(self.device, "reg", "get", TODAY_KEY, "Flags").stdout.strip()
        return int(out.split(":")[1], 16)

    def write_theme(self, text):
        """Replaces the theme file as an editor does: a new file moved over the old one."""
        with open(self.theme + ".new", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(self.theme + ".new", self.theme)

    # ---- the tests, in order: the device they share changes on the way --------------

    def test_1_picture_equals_the_preview_of_the_same_device(self):
        preview = os.path.join(self.work, "preview.png")
        vantalo(self.device, "theme", "preview", "-o", preview)
        result = self.compare_with(preview)
        self.assertEqual(result.get("error"), None)
        self.assertEqual(result["shownWidth"], 240)
        self.assertEqual(result["differing"], 0, f"first differing pixel (x, y, page, preview): {result['first']}")
        if os.environ.get("VT_SERVE_SCREENSHOT"):
            for outline in ("outline-rows", "outline-work"):
                self.browser.find_element(By.ID, outline).click()
            time.sleep(0.6)
            self.browser.save_screenshot(os.environ["VT_SERVE_SCREENSHOT"])
        # Once the browser runs: the page loaded again, until its picture has arrived.
        self.browser.get(self.url)
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(PICTURE_SCRIPT))
        self.timings["page load to first picture, in the browser"] = self.browser.execute_script(
            "return performance.getEntriesByType('resource').find(e => e.name.includes('/api/screen.png')).responseEnd") / 1000

    def test_2_theme_changes_show_at_once_and_a_broken_one_keeps_the_last_picture(self):
        before = self.picture()
        changed = self.original_theme.replace('<label width="70"/>', '<label width="30"/>', 1)
        self.assertNotEqual(changed, self.original_theme)
        self.write_theme(changed)
        self.timings["theme change to new picture"] = self.wait_for(
            lambda: self.picture() not in (None, before), 1.0, "the new picture")
        good = self.picture()
        self.timings["server: change seen to new picture"] = self.state()["theme"]["redrawMs"] / 1000

        # A theme saved half-way: the last good picture stays, marked stale, with the fault and its line.
        self.write_theme(changed[: changed.index("<Row>") + 9])
        stale = self.browser.find_element(By.ID, "stale-mark")
        self.wait_for(lambda: stale.is_displayed(), 1.0, "the stale mark")
        messages = self.browser.find_element(By.ID, "theme-messages").text
        self.assertRegex(messages, r"line \d+:\d+: error: ")
        self.assertEqual(self.picture(), good)
        self.assertTrue(self.state()["theme"]["stale"])

        self.write_theme(self.original_theme)
        self.wait_for(lambda: not stale.is_displayed() and self.picture() not in (None, good), 1.0,
                      "the fixed theme's picture")
        self.assertEqual(self.picture(), before)

    def test_3_broadcast_tapped_in_the_dialog_sets_its_flag(self):
        flags_before = self.flags()
        self.assertFalse(flags_before & BROADCAST)
        self.browser.find_element(By.ID, "open-dialog").click()
        ok = self.browser.find_element(By.ID, "ok-button")
        self.wait_for(lambda: ok.is_displayed(), 5.0, "the dialog")
        dump = self.api("/api/dump")
        self.assertEqual(dump["page"], "General")
        origin = dump["origin"]
        controls = {c["id"]: c for c in dump["controls"]}
        x, y, w, h = controls[1017]["rect"]
        self.assertTrue(controls[1017]["visible"])

        # A tap where no control is changes nothing.
        def inside(c, px, py):
            cx, cy, cw, ch = c["rect"]
            return c["visible"] and cx <= px - origin[0] < cx + cw and cy <= py - origin[1] < cy + ch
        empty = next((px, py) for py in range(origin[1] + 40, 280, 4) for px in range(20, 220, 10)
                     if not any(inside(c, px, py) for c in dump["controls"]))
        self.tap(*empty)
        time.sleep(0.3)
        after = self.api("/api/dump")
        self.assertEqual([(c["id"], c["checked"], c["visible"], c["text"]) for c in after["controls"]],
                         [(c["id"], c["checked"], c["visible"], c["text"]) for c in dump["controls"]])

        self.tap(origin[0] + x + w // 2, origin[1] + y + h // 2)
        self.wait_for(lambda: {c["id"]: c for c in self.api("/api/dump")["controls"]}[1017]["checked"], 2.0,
                      "the check mark of Broadcast")
        ok.click()
        self.wait_for(lambda: not self.state()["screen"]["dialog"], 5.0, "the dialog's end")
        flags = self.flags()
        self.assertTrue(flags & BROADCAST, hex(flags))
        events = self.api("/api/events?after=0")["events"]
        self.assertIn({"event": "dialog-end", "result": 1}, [e["event"] for e in events])

    def test_4_only_its_own_pages_are_served(self):
        with open(os.path.join(self.device, "registry.db"), "rb") as f:
            secret = f.read(16)
        for path in ["/../registry.db", "/%2e%2e/registry.db", "/registry.db", "/..%2fregistry.db",
                     "/fs/Windows/VTOptRes.dll", "/api/../../device.json", "//etc/passwd", "/serve.js/../../x"]:
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
            connection.request("GET", path)
            answer = connection.getresponse()
            body = answer.read()
            connection.close()
            self.assertIn(answer.status, (400, 404), path)
            self.assertNotIn(secret, body, path)
            self.assertEqual(len(body.splitlines()), 1, path)
            self.assertIn("error", json.loads(body), path)
        # A malformed request is a 400 with a one-line JSON error.
        for path, body in [("/api/tap", b"{not json"), ("/api/tap", b'{"x": 1e9, "y": 0}'),
                           ("/api/device", b'{"screen": "1x1"}'), ("/api/values", b'{"no_such_class": "x"}'),
                           ("/api/keys", b'{"text": 5}')]:
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
            connection.request("POST", path, body, {"Content-Type": "application/json"})
            answer = connection.getresponse()
            text = answer.read()
            connection.close()
            self.assertEqual(answer.status, 400, (path, body, text))
            self.assertEqual(len(text.splitlines()), 1)
            self.assertIn("error", json.loads(text))

    def test_5_another_device_kind_redraws_at_its_size(self):
        Select(self.browser.find_element(By.ID, "kind-screen")).select_by_visible_text("480x640")
        self.browser.find_element(By.ID, "kind-apply").click()
        self.wait_for(lambda: self.browser.execute_script(
            "return document.getElementById('screen').naturalWidth") == 480, 30.0, "the 480x640 screen")
        self.assertEqual(self.browser.execute_script("return document.getElementById('screen').naturalHeight"), 640)
        state = self.state()
        self.assertEqual(state["device"]["screen"], "480x640")
        self.assertEqual(state["screen"]["height"], 640)
        # The picture is still the preview of the device it now is.
        preview = os.path.join(self.work, "preview-vga.png")
        vantalo(self.device, "theme", "preview", "-o", preview)
        self.wait_for(lambda: self.compare_with(preview)["differing"] == 0, 2.0, "the VGA picture")


def main():
    if webdriver is None:
        print("skipped: python3-selenium is not installed (scripts/install-deps installs it)", file=sys.stderr)
        return SKIP
    missing = [what for what, setting, names in [("chromium", "VT_CHROMIUM", ["chromium", "chromium-browser"]),
                                                 ("chromedriver", "VT_CHROMEDRIVER", ["chromedriver"])]
               if not find_program(setting, names)]
    if missing:
        print(f"skipped: no {' or '.join(missing)} on PATH (scripts/install-deps installs chromium and "
              "chromium-driver; or set VT_CHROMIUM and VT_CHROMEDRIVER)", file=sys.stderr)
        return SKIP
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
