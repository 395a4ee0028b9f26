"""Sign in with what the alerts last knew already on disk (a state file that
knows no transport yet, so the first round is not a baseline), wait for the
one summarised desktop notification on a stand-in notification service, click
it, land on "What changed", and see the bell's count go to zero after "mark
all as seen"."""
import hashlib
import json
import os
import subprocess
import sys

from carrimo_e2e import DEMO_USER, Carrimo, main

HERE = os.path.dirname(os.path.abspath(__file__))


def sha256(text):
    return hashlib.sha256(text.encode()).hexdigest()


def write_known_state(home, address):
    """The state of a user whose last round saw none of the transports."""
    folder = os.path.join(home, ".local", "state", "carrimo", "alerts")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "service"), "w", encoding="ascii") as f:
        f.write(sha256(address))
    path = os.path.join(folder, sha256(DEMO_USER + "\n" + address) + ".state")
    with open(path, "w", encoding="utf-8") as f:
        f.write("carrimo-alerts 1\nservice\t%s\n" % sha256(address))
    os.chmod(path, 0o600)


def notifications(record):
    try:
        with open(record, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def walk():
    with Carrimo() as app:
        record = os.path.join(app.home, "notifications")
        stand_in = subprocess.Popen([sys.executable, os.path.join(HERE, "notification_stand_in.py"), record],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            app.until(lambda: os.path.exists(record + ".ready"), 20, "the stand-in notification service")
            write_known_state(app.home, app.sim_base + "/service.asmx")
            app.sign_in(then="alerts-bell")

            # The first round, some seconds after sign-in: one notification for all of it.
            shown = app.until(lambda: notifications(record), 60, "a notification")
            app.until(lambda: "Alertas, " in app.wait_for("alerts-bell").name, 20, "the bell's count")
            shown = notifications(record)
            assert len(shown) == 1, shown
            note = shown[0]
            assert note["summary"] == "O que mudou", note
            # Every transport of the window is new to it; the finished ones had their files read.
            parts = note["body"].split(", ")
            assert parts[0].endswith(" transportes novos"), note
            assert all(p.split(" ")[0].isdigit() for p in parts), note
            assert "default" in note["actions"], note

            count = int(app.wait_for("alerts-bell").name.split(", ")[1].split(" ")[0])
            assert count == sum(int(p.split(" ")[0]) for p in parts), (count, note)

            with open(record + ".click", "w", encoding="utf-8") as f:
                f.write("default")
            app.wait_for("alerts-list", timeout=20)
            assert app.first_with_prefix("alerts-item-") is not None

            app.click("alerts-seen")
            app.until(lambda: app.first_with_prefix("alerts-item-") is None, 20, "an empty list")
            app.click("alerts-back")
            app.until(lambda: app.wait_for("alerts-bell").name == "Alertas", 20, "the bell without a count")
        finally:
            stand_in.terminate()
            stand_in.wait(10)


if __name__ == "__main__":
    main(walk)
