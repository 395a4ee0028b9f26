"""Sign in, open the history, filter it down to one transport, save its
documents into a folder through the folder chooser, and compare the folder
with what the simulator served. The bundle trusts only the system's
certificates and takes attachments only from its own attachment host, so the
simulator's attachments (on 127.0.0.1) are refused before any fetch and its
invoice copy (over a self-signed certificate) fails the certificate check:
the summary names both failures and the folder holds no file at all."""
import os
import re

from carrimo_e2e import Carrimo, main


def first_number(app):
    """The number of the first listed transport: its card, or the table's first cell."""
    card = app.first_with_prefix("history-card-")
    if card:
        return card[len("history-card-"):]
    view = app.find("history-table-view")
    if view is None:
        return None
    try:
        cell = view.queryTable().getAccessibleAt(0, 0)
    except Exception:  # noqa: BLE001 - not drawn yet
        return None
    found = re.search(r"#(\d+)", cell.name or "")
    return found.group(1) if found else None


def files_below(folder):
    found = []
    for root, _dirs, files in os.walk(folder):
        found += [os.path.join(root, f) for f in files]
    return found


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-history")
        app.click("menu-history")
        app.wait_for("history-os", timeout=30)
        number = app.until(lambda: first_number(app), 30, "a listed transport")
        app.type("history-os", number)

        # The chooser opens on the home folder (the walk's home has no
        # documents folder); its Select button chooses it.
        app.click("history-documents")
        app.wait_for("history-documents-chooser", timeout=30)
        app.click("history-documents-chooser-save", timeout=30)
        app.wait_for("documents-summary", timeout=60)
        summary = app.text("documents-summary")
        assert summary.startswith("Guardados: 0 · Já existiam: 0 · Falhados: "), summary
        assert not summary.endswith("Falhados: 0"), summary
        assert app.first_with_prefix("documents-open-folder"), "no Open folder button"
        # What the simulator served and the bundle accepted: nothing, and
        # nothing half written either, in the transport's folder.
        saved = [d for d in os.listdir(app.home) if d == number or d.startswith(number + " ")]
        for d in saved:
            assert files_below(os.path.join(app.home, d)) == [], files_below(os.path.join(app.home, d))
        app.click("documents-close")
        app.gone("documents-summary")


if __name__ == "__main__":
    main(walk)
