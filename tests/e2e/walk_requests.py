"""Transport requests: a new request made from a combined price is saved as a
draft, found in the drafts list, continued on its own page (the form filled
with what was saved), confirmed, and then listed among the confirmed
requests; another draft is cancelled after its confirmation dialog."""
import re

from carrimo_e2e import Carrimo, main

GUIDE = "E2E-4711"
PHONE = "+351 210 000 111"


def press_cell(app, ident):
    """A row's button in a table: the cell's "activate" presses it."""
    actions = app.wait_for(ident, timeout=30).queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index("activate"))


def table_column(app, ident, column):
    """The texts of one column of a shown table, top to bottom."""
    table = app.wait_for(ident, timeout=30).queryTable()
    return [table.getAccessibleAt(row, column).name for row in range(table.nRows)]


def message(app, pattern):
    try:
        return app.until(lambda: app.find("request-message-text") and
                         re.fullmatch(pattern, app.text("request-message-text")), 30, "the message %s" % pattern)
    except AssertionError:
        shown = app.text("request-message-text") if app.find("request-message-text") else None
        raise AssertionError("the message %r, not %s" % (shown, pattern)) from None


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-request")

        # A combined price becomes a draft.
        app.click("menu-request")
        price = app.until(lambda: app.first_with_prefix("combined-choose-"), 30, "a combined price")
        press_cell(app, price)
        app.wait_for("request-form")
        app.type("request-origin-phone", PHONE)
        app.type("request-quantity", "12,5")
        app.type("request-freights", "2")
        app.type("request-guide", GUIDE)
        app.click("request-draft")
        saved = message(app, r"Rascunho #(\d+) guardado\.")
        pedido = saved.group(1)
        app.click("request-back")
        app.wait_for("combined-table")

        # In the drafts list, continued on its own page with what was saved.
        app.click("menu-drafts")
        press_cell(app, "requests-continue-" + pedido)
        app.wait_for("continue-page")
        assert app.text("continue-title") == "Continuar #" + pedido, app.text("continue-title")
        assert app.text("request-guide") == GUIDE, app.text("request-guide")
        assert app.text("request-origin-phone") == PHONE, app.text("request-origin-phone")
        assert app.text("request-quantity") == "12.5", app.text("request-quantity")
        assert app.text("request-freights") == "2", app.text("request-freights")

        # Confirmed after its dialog: the same request, no longer a draft.
        app.click("request-confirm")
        app.click("request-confirm-dialog-ok")
        message(app, r"Pedido #%s requerido\. Aguarda registo pelo transportador\." % pedido)
        app.click("request-back")
        app.gone("continue-page")
        app.wait_for("requests-table", timeout=30)
        app.gone("requests-continue-" + pedido)

        app.click("menu-confirmed")
        app.wait_for("requests-table", timeout=30)
        app.type("requests-search", GUIDE.lower())
        app.until(lambda: table_column(app, "requests-table-view", 0) == ["#" + pedido], 20,
                  "only #%s among the confirmed" % pedido)
        status = table_column(app, "requests-table-view", 6)
        assert status == ["Requerido"], status

        # Another draft cancelled, after its dialog.
        app.click("menu-drafts")
        cancel = app.until(lambda: app.first_with_prefix("requests-cancel-"), 30, "a draft to cancel")
        press_cell(app, cancel)
        app.wait_for("requests-cancel-dialog")
        app.click("requests-cancel-dialog-ok")
        app.gone("requests-cancel-dialog")
        app.gone(cancel, timeout=30)
        app.wait_for("requests-table", timeout=30)


if __name__ == "__main__":
    main(walk)
