"""Finance: a level-7 user opens the statement, moves its start to the 1st,
picks an address, searches and prints a copy (handed to the desktop's
browser); a level-5 user of the same company is told the screen is not for
them."""
import datetime

from carrimo_e2e import Carrimo, main

STAFF_USER = "staff@carrimo.pt"
STAFF_PASSWORD = "staff1234"


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-logout")
        app.click("menu-statement")
        app.wait_for("finance-table", timeout=30)
        assert app.text("finance-count").startswith("EUR · "), app.text("finance-count")

        # The start date: the picker opens on the field's month; the 1st, then OK.
        start = datetime.date.fromisoformat(app.text("finance-start"))
        app.click("finance-start")
        app.wait_for("finance-start-picker-ok")
        app.click("calendar-day-1")
        app.click("finance-start-picker-ok")
        app.gone("finance-start-picker-ok")
        wanted = start.replace(day=1).isoformat()
        app.until(lambda: app.text("finance-start") == wanted, 10, "the start date %s" % wanted)

        # One address instead of all; nothing is read until "search".
        combo = app.wait_for("finance-address-%")
        menu = combo.getChildAtIndex(0)
        address = menu.getChildAtIndex(1).name
        app.choose("finance-address-%", address)
        chosen = app.until(lambda: app.first_with_prefix("finance-address-") not in (None, "finance-address-%")
                           and app.first_with_prefix("finance-address-"), 10, "the address to be chosen")
        assert chosen != "finance-address-retry", chosen
        app.click("finance-search")
        app.wait_for("finance-table", timeout=30)
        app.until(lambda: app.find("finance-search").getState().contains(app.pyatspi.STATE_SENSITIVE), 30,
                  "the read to end")

        # A copy of the first printable document goes to the browser over HTTPS.
        button = app.until(lambda: app.first_with_prefix("finance-copy-"), 20, "a printable document")
        document = button[len("finance-copy-"):]
        # A table cell offers several actions; its "activate" presses the button.
        cell = app.wait_for(button)
        actions = cell.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        actions.doAction(names.index("activate"))
        opened = app.until(app.opened, 30, "the copy to be handed to the browser")
        assert len(opened) == 1, opened
        assert opened[0].startswith("https://127.0.0.1:"), opened[0]
        assert "d=%s&" % document in opened[0], opened[0]

        app.click("menu-logout")
        app.sign_in(STAFF_USER, STAFF_PASSWORD, then="menu-logout")
        app.click("menu-statement")
        denied = app.text("finance-denied")
        assert denied == "Esta opção está disponível apenas para clientes de nível 7.", denied
        assert app.find("finance-table") is None
        assert len(app.opened()) == 1


if __name__ == "__main__":
    main(walk)
