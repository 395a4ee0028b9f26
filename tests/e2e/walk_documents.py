"""Sign in, open the history, filter it down to one transport, save its
documents into a folder through the folder chooser, and compare the folder
with what the simulator served.

First as installed: the bundle trusts only the system's certificates and
takes attachments only from its own attachment host, so the simulator's
attachments (on 127.0.0.1) are refused before any fetch and its invoice copy
(over a self-signed certificate) fails the certificate check: the summary
names both failures and the folder holds no file at all.

Then with the simulator's certificate and host handed to the build tree's
executable (never the installed one, tests/package): every document lands,
under its transport's folder, byte for byte as served."""
import os
import re
import shutil
import tempfile
import urllib.request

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


def filter_to_one(app):
    app.sign_in(then="menu-history")
    app.click("menu-history")
    app.wait_for("history-os", timeout=30)
    number = app.until(lambda: first_number(app), 30, "a listed transport")
    app.type("history-os", number)
    return number


def save_into_home(app):
    """The chooser opens on the home folder (the walk's home has no
    documents folder); its Select button chooses it."""
    app.click("history-documents")
    app.wait_for("history-documents-chooser", timeout=30)
    app.click("history-documents-chooser-save", timeout=30)
    app.wait_for("documents-summary", timeout=60)
    return app.text("documents-summary")


def refused():
    with Carrimo() as app:
        number = filter_to_one(app)
        summary = save_into_home(app)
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


def fetched(app, address):
    with urllib.request.urlopen(app.sim_base + address, timeout=10) as answer:
        return answer.read()


def saved():
    trust = tempfile.mkdtemp(prefix="carrimo-e2e-trust-")
    certificate = os.path.join(trust, "sim.pem")
    try:
        with Carrimo(sim_args=["--https-port", "0", "--cert-file", certificate],
                     extra_env={"CARRIMO_TEST_TRUST_FILE": certificate,
                                "CARRIMO_TEST_ATTACHMENT_HOST": "127.0.0.1"}) as app:
            number = filter_to_one(app)
            summary = save_into_home(app)
            served = app.control()["served"]
            assert served, "the simulator served no document"
            assert summary == "Guardados: %d · Já existiam: 0 · Falhados: 0" % len(served), (summary, served)
            folders = [d for d in os.listdir(app.home) if d == number or d.startswith(number + " ")]
            assert len(folders) == 1, os.listdir(app.home)
            folder = os.path.join(app.home, folders[0])
            files = {}
            for path in files_below(folder):
                with open(path, "rb") as f:
                    files[os.path.relpath(path, folder)] = f.read()
            names = sorted(files)
            expected = [r"CMR PT\d+\.pdf", r"Factura do cliente \d+\.pdf", r"Fotografia da descarga\.pdf",
                        r"Guia de transporte\.pdf"]
            assert len(names) == len(expected) and all(re.fullmatch(e, n) for e, n in zip(expected, names)), names
            # Byte for byte what was served, one file per document, nothing else.
            assert sorted(files.values()) == sorted(fetched(app, a) for a in served), sorted(files)
            app.click("documents-close")
            app.gone("documents-summary")
    finally:
        shutil.rmtree(trust, ignore_errors=True)


def walk():
    refused()
    saved()


if __name__ == "__main__":
    main(walk)
