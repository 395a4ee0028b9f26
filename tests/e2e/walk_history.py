"""Sign in, open the agenda and pick a day with transports, open one and its
attachments, go back; open the history, filter by that transport's guide,
clear; filter again, export the list through the file chooser and read the
file back."""
import csv
import datetime
import io
import os

from carrimo_e2e import Carrimo, main


def ids_with_prefix(app, prefix):
    found = []

    def visit(acc):
        try:
            ident = acc.accessibleId
        except Exception:  # noqa: BLE001 - gone meanwhile
            return False
        if ident and ident.startswith(prefix):
            found.append(ident)
        return False

    app._walk(app.app, visit)  # noqa: SLF001 - the same walk find() uses
    return found


def cards(app, mode):
    prefix = mode + "-card-"
    return [i[len(prefix):] for i in ids_with_prefix(app, prefix)]


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-agenda")

        app.click("menu-agenda")
        app.wait_for("agenda-calendar", timeout=30)
        # A day of this month up to today that has transports.
        number = None
        for day in range(datetime.date.today().day, 0, -1):
            app.click("calendar-day-%d" % day)
            app.until(lambda d=day: app.text("agenda-heading").endswith("-%02d" % d), 10, "the day's heading")
            shown = cards(app, "agenda")
            if shown:
                number = shown[0]
                break
        assert number, "no day of this month has a transport"
        # The card is announced as its number, its status and its guide.
        heard = app.wait_for("agenda-card-" + number).name.split(", ")
        assert heard[0] == "#" + number and len(heard) == 3, heard
        guide = heard[2]

        app.click("agenda-card-" + number)
        app.wait_for("transport-body", timeout=30)
        app.click("transport-files-shortcut", timeout=30)
        app.wait_for("transport-files")
        assert app.find("transport-file-0") is not None, "the attachments sheet lists no file"
        app.click("transport-files-close")
        app.gone("transport-files")
        app.click("transport-back")
        app.wait_for("agenda-body")

        app.click("menu-history")
        app.wait_for("history-guide", timeout=30)
        app.type("history-guide", guide)
        app.click("history-clear")
        assert app.text("history-guide") == "", app.text("history-guide")

        # The filtered history, exported where the walk says, and read back.
        app.type("history-guide", guide)
        target = os.path.join(app.home, "historico.csv")
        app.click("history-export")
        app.wait_for("history-export-chooser-name", timeout=30)
        app.type("history-export-chooser-name", target)
        app.click("history-export-chooser-save")
        app.until(lambda: os.path.exists(target), 20, "the exported file")
        with open(target, "rb") as f:
            data = f.read()
        assert data.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
        rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))
        assert rows[0][:3] == ["Frete", "Estado", "Guia de transporte"], rows[0]
        assert [r[0] for r in rows[1:]] == [number], rows
        assert rows[1][2] == guide, rows[1]


if __name__ == "__main__":
    main(walk)
