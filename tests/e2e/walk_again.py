"""Request again: a confirmed request is repeated from its row in the
confirmed list; the form opens on its lane's agreed price (or, when several
serve the lane, on the first picked from the short list) filled from the
request, is saved as a draft, and the drafts list then holds that draft."""
import re

from carrimo_e2e import Carrimo, main


def press_cell(app, ident):
    """A row's button in a table: the cell's "activate" presses it."""
    actions = app.wait_for(ident, timeout=30).queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index("activate"))


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-confirmed")

        app.click("menu-confirmed")
        app.wait_for("requests-table", timeout=30)
        again = app.until(lambda: app.first_with_prefix("request-again-"), 30, "a confirmed request to repeat")
        earlier = again[len("request-again-"):]
        press_cell(app, again)
        app.wait_for("request-again-page")
        assert app.text("request-again-title") == "Pedir de novo #" + earlier, app.text("request-again-title")

        app.until(lambda: app.find("request-form") or app.find("request-again-choices"), 30, "the form or the choices")
        if not app.find("request-form"):
            app.click(app.first_with_prefix("request-again-price-"))
        app.wait_for("request-form")
        # Filled from the earlier request; the loading date is today's next working day.
        assert app.text("request-quantity"), "a quantity carried"
        assert app.text("request-freights"), "a number of freights carried"
        assert app.text("request-guide") == "", app.text("request-guide")

        app.click("request-draft")
        saved = app.until(lambda: app.find("request-message-text") and
                          re.fullmatch(r"Rascunho #(\d+) guardado\.", app.text("request-message-text")), 30,
                          "the draft saved")
        pedido = saved.group(1)
        assert pedido != earlier, pedido
        app.click("request-back")
        app.gone("request-again-page")

        # The drafts list holds it.
        app.click("menu-drafts")
        app.wait_for("requests-table", timeout=30)
        app.wait_for("requests-continue-" + pedido, timeout=30)


if __name__ == "__main__":
    main(walk)
