#!/usr/bin/env python3
"""`vantalo serve` as a command: what it prints, how it refuses, and how it
stops, without a browser.

  serve_cli_test.py VANTALO DATA_DIR
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.request

VANTALO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "vantalo"
DATA = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else "data"
TODAY_KEY = r"HKLM\SOFTWARE\Microsoft\Today\Items\Vantalo"


def vantalo(device, *args):
    return subprocess.run([VANTALO, "--device", device, *args], capture_output=True, text=True, timeout=60)


class Server:
    """A running `vantalo serve` and the address it printed."""

    def __init__(self, *args, env=None):
        self.process = subprocess.Popen([VANTALO, *args, "serve", "--port", "0"] if "--port" not in args
                                        else [VANTALO, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=env)
        self.line = self.process.stdout.readline()
        match = re.fullmatch(r"serving (.+) at http://[^:]+:(\d+)/\n", self.line)
        self.device, self.port = (match.group(1), int(match.group(2))) if match else (None, None)

    def get(self, path):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=30) as answer:
            return json.load(answer)

    def stop(self, how=signal.SIGTERM):
        self.process.send_signal(how)
        code = self.process.wait(timeout=30)
        err = self.process.stderr.read()
        self.process.stdout.close()
        self.process.stderr.close()
        return code, err


class ServeCommand(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vt-serve-cli-")
        self.device = os.path.join(self.work, "device")
        self.assertEqual(vantalo(self.device, "init").returncode, 0)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_the_theme_file_is_the_devices_again_after_a_stop(self):
        theme = os.path.join(self.work, "Blue", "Blue.xml")
        shutil.copytree(os.path.join(DATA, "themes", "Blue"), os.path.dirname(theme))
        for previous in [None, r"\Storage Card\mine.xml"]:
            if previous:
                self.assertEqual(vantalo(self.device, "reg", "set", TODAY_KEY, "ThemeFile", "string:" + previous).returncode, 0)
            for how in [signal.SIGTERM, signal.SIGINT]:
                server = Server("--device", self.device, "serve", "--port", "0", "--theme", theme)
                self.assertEqual(server.device, self.device, server.line)
                self.assertEqual(vantalo(self.device, "reg", "get", TODAY_KEY, "ThemeFile").stdout.strip(),
                                 r"string:\Windows\Vantalo\Themes\Blue\Blue.xml")
                self.assertTrue(server.get("/api/state")["theme"]["usable"])
                code, err = server.stop(how)
                self.assertEqual(code, 0, err)
                got = vantalo(self.device, "reg", "get", TODAY_KEY, "ThemeFile")
                if previous:
                    self.assertEqual(got.stdout.strip(), "string:" + previous)
                else:
                    self.assertEqual(got.returncode, 1, got.stdout)

    def test_the_state_says_why_the_devices_theme_file_is_not_used(self):
        os.makedirs(os.path.join(self.device, "fs", "Themes", "folder.xml"))
        with open(os.path.join(self.device, "fs", "Themes", "broken.xml"), "w") as broken:
            broken.write("<Window>\n<Row>\n</View>\n</Window>\n")
        cases = [
            (r"\Themes\folder.xml", lambda theme: theme["problem"],
             r"cannot read \Themes\folder.xml: it is a folder: the device uses the built-in theme"),
            (r"\Themes\broken.xml", lambda theme: theme["messages"][0]["text"], "the end tag </View> does not match"),
            (r"\Themes\none.xml", lambda theme: str(theme["exists"]), "False"),
        ]
        for value, said, says in cases:
            self.assertEqual(vantalo(self.device, "reg", "set", TODAY_KEY, "ThemeFile", "string:" + value).returncode, 0)
            server = Server("--device", self.device)
            theme = server.get("/api/state")["theme"]
            server.stop()
            self.assertTrue(theme["builtIn"], theme)
            self.assertIn(says, said(theme), theme)

    def test_a_port_in_use_is_a_one_line_error(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        try:
            result = subprocess.run([VANTALO, "--device", self.device, "serve", "--port", str(port)],
                                    capture_output=True, text=True, timeout=60)
        finally:
            taken.close()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn(f"127.0.0.1:{port}: the port is in use", result.stderr)

    def test_what_it_refuses_to_start_with(self):
        cases = [
            (["--device", os.path.join(self.work, "nothing"), "serve", "--port", "0"], "no device at"),
            (["--device", self.device, "serve", "--port", "0", "--theme", os.path.join(self.work, "no.xml")],
             "cannot read the theme"),
        ]
        for args, message in cases:
            result = subprocess.run([VANTALO, *args], capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 1, args)
            self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
            self.assertIn(message, result.stderr)
        usage = subprocess.run([VANTALO, "serve", "--port", "70000"], capture_output=True, text=True, timeout=60)
        self.assertEqual(usage.returncode, 2)

    def test_another_address_is_served_with_a_warning(self):
        server = Server("--device", self.device, "serve", "--port", "0", "--host", "0.0.0.0")
        self.assertIsNotNone(server.port, server.line)
        self.assertEqual(server.get("/api/state")["device"]["dir"], self.device)
        code, err = server.stop()
        self.assertEqual(code, 0)
        self.assertIn("warning: serving on 0.0.0.0: anyone", err)

    def test_without_a_device_a_temporary_one_is_made_and_removed(self):
        env = {k: v for k, v in os.environ.items() if k != "VANTALO_DEVICE"}
        env["TMPDIR"] = self.work
        server = Server(env=env)
        self.assertIsNotNone(server.device, server.line)
        self.assertTrue(server.device.startswith(self.work), server.device)
        self.assertTrue(os.path.isfile(os.path.join(server.device, "registry.db")))
        self.assertTrue(server.get("/api/state")["device"]["temporary"])
        code, err = server.stop()
        self.assertEqual(code, 0, err)
        self.assertFalse(os.path.exists(server.device))

    def test_help_lists_serve_and_not_its_device_process(self):
        result = subprocess.run([VANTALO, "--help"], capture_output=True, text=True, timeout=60)
        self.assertIn("serve", result.stdout)
        self.assertNotIn("serve-device", result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
