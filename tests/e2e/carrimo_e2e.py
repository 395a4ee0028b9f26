"""End-to-end walks: the real bundle, started as a user starts it, against the
carrier simulator on loopback, driven over the accessibility bus by the
identity keys the screens set as accessible ids (never by coordinates).

A walk is one script `walk_<feature>.py` beside this file; CTest registers
every such script by itself (tests/CMakeLists.txt) and runs it inside the test
command's own D-Bus session (headless keyring) and virtual display. A walk:

    from carrimo_e2e import Carrimo, DEMO_USER, DEMO_PASSWORD, main

    def walk():
        with Carrimo() as app:                    # simulator + bundle, throw-away HOME
            app.type("login-user", DEMO_USER)
            app.type("login-password", DEMO_PASSWORD)
            app.click("login-submit")
            app.wait_for("menu-logout")           # bounded wait for an accessible id
            assert app.text("summary-title") == "..."
            app.click("menu-logout")
            app.wait_for("login-submit")

    if __name__ == "__main__":
        main(walk)                                # exit 0 pass, 1 fail, 77 skip

What `Carrimo` offers:
  wait_for(id, timeout)   the shown element with that accessible id (bounded wait)
  find(id)                the same without waiting, or None
  gone(id, timeout)       waits until no shown element has that id
  click(id)               the element's first action (a button's "click")
  type(id, text)          replaces an entry's text, as typing would
  choose(id, item)        picks the item shown as `item` in a drop-down
  text(id)                an entry's text or a label's text
  focused()               the accessible id of the element with the keyboard focus
  key(name, shift)        presses and releases a key ("Tab", "Return"), with Shift if asked
  until(cond, timeout)    waits for any condition
  opened()                the addresses handed to the desktop's browser so far
  rss_kb()                the bundle's resident memory, in kilobytes
  control(**switches)     the simulator's misbehaviour switches (see its README);
                          answers its reply (with "ratings", the ratings recorded)
  sim_base                the simulator's base address

The desktop's browser cannot run here: the throw-away HOME names a recording
stand-in as the default application for web addresses, so the program's own
opener (the real plugin, through GIO) hands its addresses to it and nothing
is launched; opened() reads what it was given.

Paths come from the environment CTest sets: CARRIMO_BUNDLE (the bundle
folder), CARRIMO_SIM (the simulator program), CARRIMO_APP_ID (the folder name
of the preferences file). Everything runs under a fresh temporary HOME and XDG
folders that are removed afterwards.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

DEMO_USER = "demo@carrimo.pt"
DEMO_PASSWORD = "demo1234"
SKIP = 77


class Skip(Exception):
    """The walk cannot run here (no display or no accessibility bus)."""


def main(walk):
    """Runs one walk; the exit status tells CTest pass, fail or skip."""
    try:
        walk()
    except Skip as e:
        print("skipped:", e)
        sys.exit(SKIP)
    except Exception:  # noqa: BLE001 - every failure fails the walk
        traceback.print_exc()
        sys.exit(1)
    sys.exit(0)


def _atspi():
    if not os.environ.get("DISPLAY"):
        raise Skip("no DISPLAY")
    try:
        import pyatspi  # noqa: PLC0415 - only where a display exists
    except ImportError as e:
        raise Skip("pyatspi is not installed: %s" % e)
    return pyatspi


def _a11y_bus_address():
    from gi.repository import Gio, GLib  # noqa: PLC0415

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    answer = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                           GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
    return answer.unpack()[0]


# Session buses for the program alone (see Carrimo's session_bus).
# Nothing on it and nothing started on demand: no Secret Service at all.
EMPTY_BUS = "empty"
# The desktop's own services started on demand: a keyring daemon that was
# never unlocked, whose unlock prompt nobody answers.
LOCKED_KEYRING_BUS = "locked-keyring"

_EMPTY_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class _X11:
    """The display, opened once, for key presses."""
    _one = None

    @classmethod
    def get(cls):
        if cls._one is None:
            cls._one = cls()
        return cls._one

    def __init__(self):
        import ctypes  # noqa: PLC0415

        self.lib = ctypes.CDLL("libX11.so.6")
        self.tst = ctypes.CDLL("libXtst.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XStringToKeysym.restype = ctypes.c_ulong
        self.lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.lib.XOpenDisplay(None)
        if not self.display:
            raise Skip("cannot open the display")


class Carrimo:
    def __init__(self, prefs=None, sim_args=(), extra_env=None, session_bus=None):
        """prefs: preference keys to store before start (the service address
        points at the simulator already). session_bus: None for the test's
        own session bus (with its unlocked keyring), or EMPTY_BUS or
        LOCKED_KEYRING_BUS for a bus of the program's own; the program still
        reaches the accessibility bus."""
        self.pyatspi = _atspi()
        self.bundle = os.environ.get("CARRIMO_BUNDLE", "build/bundle")
        self.sim_program = os.environ.get("CARRIMO_SIM", "build/bin/carrier-sim")
        self.app_id = os.environ.get("CARRIMO_APP_ID", "pt.carrimo.desktop.carrimo")
        self.prefs = prefs or {}
        self.sim_args = list(sim_args)
        self.extra_env = extra_env or {}
        self.session_bus = session_bus
        self.bus = None
        self.home = None
        self.sim = None
        self.proc = None
        self.app = None
        self.sim_base = None

    # ------------------------------------------------------------ start, stop

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="carrimo-e2e-")
        try:
            self._start_sim()
            self._write_prefs()
            self._start_bundle()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in (self.proc, self.sim, self.bus):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
        return False

    def _start_sim(self):
        ready = os.path.join(self.home, "sim-ready")
        self.sim = subprocess.Popen([self.sim_program, "--port", "0", "--ready-file", ready] + self.sim_args,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.until(lambda: os.path.exists(ready) or self.sim.poll() is not None, 20, "the simulator to listen")
        if self.sim.poll() is not None:
            raise RuntimeError("the simulator stopped at start")
        with open(ready, encoding="utf-8") as f:
            self.sim_base = f.read().strip().rstrip("/")

    def _write_prefs(self):
        folder = os.path.join(self.home, ".config", self.app_id)
        os.makedirs(folder, mode=0o700)
        values = {"server": self.sim_base + "/service.asmx", "api": self.sim_base + "/service.asmx",
                  "https": "false"}
        values.update(self.prefs)
        path = os.path.join(folder, "preferences.ini")
        with open(path, "w", encoding="utf-8") as f:
            f.write("[preferences]\n")
            for key, value in values.items():
                f.write("%s=%s\n" % (key, value))
        os.chmod(path, 0o600)

    def _install_browser(self):
        """A recording stand-in for the desktop's browser: the default handler
        of http and https addresses in this HOME, noting each address."""
        apps = os.path.join(self.home, ".local", "share", "applications")
        os.makedirs(apps, exist_ok=True)
        script = os.path.join(self.home, "recording-browser")
        with open(script, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % self._opened_path())
        os.chmod(script, 0o700)
        with open(os.path.join(apps, "carrimo-recording-browser.desktop"), "w", encoding="utf-8") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recording browser\nNoDisplay=true\n"
                    "Exec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % script)
        config = os.path.join(self.home, ".config")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "mimeapps.list"), "w", encoding="utf-8") as f:
            f.write("[Default Applications]\nx-scheme-handler/http=carrimo-recording-browser.desktop\n"
                    "x-scheme-handler/https=carrimo-recording-browser.desktop\n")

    def _opened_path(self):
        return os.path.join(self.home, "opened-links")

    def opened(self):
        """The addresses the program handed to the desktop's browser, in order."""
        try:
            with open(self._opened_path(), encoding="utf-8") as f:
                return [line.rstrip("\n") for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def _start_bundle(self):
        self._install_browser()
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
        })
        if self.session_bus:
            env["AT_SPI_BUS_ADDRESS"] = _a11y_bus_address()
            if self.session_bus == EMPTY_BUS:
                config = os.path.join(self.home, "empty-bus.conf")
                with open(config, "w", encoding="utf-8") as f:
                    f.write(_EMPTY_BUS_CONFIG % self.home)
                command = ["dbus-daemon", "--config-file=" + config]
            else:
                command = ["dbus-daemon", "--session"]
            self.bus = subprocess.Popen(command + ["--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env)
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        env.update(self.extra_env)
        self.proc = subprocess.Popen([os.path.join(self.bundle, "carrimo")], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        desktop = self.pyatspi.Registry.getDesktop(0)

        def registered():
            if self.proc.poll() is not None:
                raise RuntimeError("the program stopped at start: %s" % self.proc.stderr.read().decode())
            for app in desktop:
                try:
                    if app is not None and app.get_process_id() == self.proc.pid:
                        self.app = app
                        return True
                except Exception:  # noqa: BLE001 - an application that just left the bus
                    continue
            return False

        self.until(registered, 30, "the program on the accessibility bus")

    def sign_in(self, user=DEMO_USER, password=DEMO_PASSWORD, then="summary-body"):
        """Signs in on the sign-in screen and waits for `then` to show."""
        self.wait_for("login-submit")
        self.type("login-user", user)
        self.type("login-password", password)
        self.click("login-submit")
        self.wait_for(then, timeout=30)

    # ------------------------------------------------------------ waiting

    @staticmethod
    def until(cond, timeout=20, what="a condition"):
        deadline = time.monotonic() + timeout
        while True:
            value = cond()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out after %ss waiting for %s" % (timeout, what))
            time.sleep(0.05)

    # ------------------------------------------------------------ finding

    def _walk(self, acc, visit, in_viewport=False):
        """Depth first over the shown part of the tree; stops when visit returns True.

        Shown: on screen, or scrolled out of a shown viewport (the user would
        scroll to it); pages lying under another page of a stack are not."""
        try:
            count = acc.childCount
        except Exception:  # noqa: BLE001 - gone meanwhile
            return False
        for i in range(count):
            try:
                child = acc.getChildAtIndex(i)
                states = child.getState()
                role = child.getRole()
            except Exception:  # noqa: BLE001
                continue
            showing = states.contains(self.pyatspi.STATE_SHOWING)
            if not states.contains(self.pyatspi.STATE_VISIBLE) or not (showing or in_viewport):
                continue
            below = in_viewport or (showing and role == self.pyatspi.ROLE_VIEWPORT)
            if visit(child) or self._walk(child, visit, below):
                return True
        return False

    def find(self, ident):
        found = []

        def visit(acc):
            try:
                if acc.accessibleId == ident:
                    found.append(acc)
                    return True
            except Exception:  # noqa: BLE001
                pass
            return False

        self._walk(self.app, visit)
        return found[0] if found else None

    def first_with_prefix(self, prefix):
        """The identity key of the first shown element whose key starts with
        `prefix`, or None."""
        found = []

        def visit(acc):
            try:
                ident = acc.accessibleId or ""
            except Exception:  # noqa: BLE001 - gone meanwhile
                return False
            if ident.startswith(prefix):
                found.append(ident)
                return True
            return False

        self._walk(self.app, visit)
        return found[0] if found else None

    def wait_for(self, ident, timeout=20):
        return self.until(lambda: self.find(ident), timeout, "'%s'" % ident)

    def gone(self, ident, timeout=20):
        self.until(lambda: self.find(ident) is None, timeout, "'%s' to go" % ident)

    # ------------------------------------------------------------ acting

    def click(self, ident, timeout=20):
        def sensitive():
            acc = self.find(ident)
            return acc if acc and acc.getState().contains(self.pyatspi.STATE_SENSITIVE) else None

        acc = self.until(sensitive, timeout, "'%s' to be usable" % ident)
        acc.queryAction().doAction(0)

    def type(self, ident, text):
        acc = self.wait_for(ident)
        editable = acc.queryEditableText()
        editable.setTextContents(text)

    def choose(self, ident, item):
        combo = self.wait_for(ident)
        menu = combo.getChildAtIndex(0)
        names = [menu.getChildAtIndex(i).name for i in range(menu.childCount)]
        if item not in names:
            raise AssertionError("'%s' offers no '%s' (%s)" % (ident, item, names))
        combo.querySelection().selectChild(names.index(item))

    def text(self, ident):
        acc = self.wait_for(ident)
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return acc.name

    def focused(self):
        found = []

        def visit(acc):
            try:
                if acc.getState().contains(self.pyatspi.STATE_FOCUSED):
                    found.append(acc.accessibleId or ("<%s>" % acc.getRoleName()))
                    return True
            except Exception:  # noqa: BLE001
                pass
            return False

        self._walk(self.app, visit)
        return found[0] if found else None

    def key(self, name, shift=False, ctrl=False):
        """Presses and releases a key on the display, as the keyboard would
        (through the X test extension: the accessibility registry may run
        without the display), with Shift and Control held if asked."""
        x11 = _X11.get()
        keysym = x11.lib.XStringToKeysym(name.encode())
        code = x11.lib.XKeysymToKeycode(x11.display, keysym)
        if not code:
            raise AssertionError("no key for %s" % name)
        held = [x11.lib.XKeysymToKeycode(x11.display, x11.lib.XStringToKeysym(m))
                for m, on in ((b"Shift_L", shift), (b"Control_L", ctrl)) if on]
        presses = [(c, True) for c in held] + [(code, True), (code, False)] + [(c, False) for c in reversed(held)]
        for keycode, down in presses:
            x11.tst.XTestFakeKeyEvent(x11.display, keycode, down, 0)
        x11.lib.XSync(x11.display, False)

    # ------------------------------------------------------------ measuring

    def rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid, encoding="ascii") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmRSS")

    def control(self, **switches):
        req = urllib.request.Request(self.sim_base + "/control", data=json.dumps(switches).encode(),
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=10) as answer:
            return json.loads(answer.read())
