"""What a screen reader hears, read over the accessibility bus on the real
bundle: the home cards named by caption and figure in the order they are
seen, the current menu entry selected, the request form's fields that share
a label named by their place and the profile's by their card's address or
contact."""
import re

from carrimo_e2e import Carrimo, main

CARDS = [("Transportes", "Transportes nos últimos 30 dias"), ("Proximos", "Próximos transportes (30 dias)"),
         ("Rascunhos", "Pedidos em rascunho"), ("Pendentes", "A aguardar validação"),
         ("Aceites", "Pedidos aceites"), ("Realizados", "Transportes concluídos"),
         ("NaoFacturados", "Concluídos por faturar"), ("Divida", "Valor em dívida"),
         ("PorFacturar", "Valor ainda a faturar")]
FIELDS = {"request-origin-name": "Origem — Nome", "request-origin-phone": "Origem — Telefone",
          "request-destination-name": "Destino — Nome", "request-destination-phone": "Destino — Telefone",
          "request-quantity": "Quantidade"}

PROFILE = {"a:1:Morada1": "Rua do Grilo, Lisboa — Rua / morada",
           "a:2:Morada1": "Zona Industrial da Maia, Sector X, Maia — Rua / morada",
           "n:11:Tel:value": "Ana Ribeiro — Telefone", "n:12:Tel:value": "João Matos — Telefone"}


def selected(app, ident):
    return app.wait_for(ident).getState().contains(app.pyatspi.STATE_SELECTED)


def press_cell(app, ident):
    """A row's button in a table: the cell's "activate" presses it."""
    actions = app.wait_for(ident, timeout=30).queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index("activate"))


def walk():
    with Carrimo() as app:
        app.sign_in(then="summary-card-Transportes")

        # Each card: its caption, then its figure (a count, or an amount for full access).
        for key, caption in CARDS:
            name = app.wait_for("summary-card-" + key).name
            assert re.fullmatch(re.escape(caption) + r": -?[\d.,\u00a0]+€?", name), (key, name)
        grid = app.wait_for("summary-card-Transportes").parent
        read = [grid.getChildAtIndex(i).accessibleId for i in range(grid.childCount)]
        assert read == ["summary-card-" + key for key, _ in CARDS], read

        # Home is the current entry at start; then the one opened.
        assert selected(app, "menu-home"), "home not read as selected"
        assert not selected(app, "menu-agenda")
        app.click("menu-request")
        app.until(lambda: selected(app, "menu-request"), 20, "the request entry read as selected")
        assert not selected(app, "menu-home"), "home still read as selected"

        # The form: a name and a phone for each place, told apart by the place.
        price = app.until(lambda: app.first_with_prefix("combined-choose-"), 30, "a combined price")
        press_cell(app, price)
        app.wait_for("request-form")
        for ident, name in FIELDS.items():
            assert app.wait_for(ident).name == name, (ident, app.wait_for(ident).name)

        # The profile: every card has the same labels, its fields name their card.
        app.click("menu-settings")
        app.click("settings-profile")
        app.wait_for("a:2:Morada1", timeout=30)
        for ident, name in PROFILE.items():
            assert app.wait_for(ident).name == name, (ident, app.wait_for(ident).name)
        assert app.wait_for("profile-refresh").name == "Atualizar", app.wait_for("profile-refresh").name


if __name__ == "__main__":
    main(walk)
