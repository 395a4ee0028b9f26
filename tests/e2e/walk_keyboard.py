"""Everything by keyboard: Tab and Shift+Tab walk every control of the
sign-in screen and of the signed-in frame in reading order, round and round,
without getting stuck anywhere; then every menu entry is reached with Tab and
Enter and left with Escape, help and settings open from their shortcuts; a
transport opens from the history with its attachments sheet, a draft request
is saved, the assistant answers a question, and the user signs out, all
without the mouse.

The assistant is the simulator on the port the bundle was built with (see
walk_assistant.py): the walk is skipped where it is not."""
from carrimo_e2e import DEMO_PASSWORD, DEMO_USER, Carrimo, main
from walk_assistant import simulator_port

SIGN_IN = ["login-settings", "login-user", "login-password", "login-eye", "login-submit", "test-login"]
MENU = ["menu-" + key for key in ("home", "agenda", "request", "drafts", "confirmed", "history", "ai",
                                  "statement", "debt", "settings", "help", "logout")]
SUMMARY = ["summary-back", "summary-refresh", "summary-print", "find-field"] + ["summary-card-" + key for key in (
    "Transportes", "Proximos", "Rascunhos", "Pendentes", "Aceites", "Realizados", "NaoFacturados", "Divida",
    "PorFacturar")]
FOOTER = ["footer-privacy", "footer-contact"]


def cycle(app, order, start, backwards):
    """Presses Tab (or Shift+Tab) once per control plus one, from `start`,
    and compares where the focus went with the expected ring."""
    step = -1 if backwards else 1
    begin = order.index(start)
    expected = [order[(begin + step * (i + 1)) % len(order)] for i in range(len(order) + 1)]
    seen = []
    for want in expected:
        before = app.focused()
        app.key("Tab", shift=backwards)
        # The focus moves asynchronously: wait for it to leave the last control.
        app.until(lambda: app.focused() not in (None, before), 5, "the focus to move on from %s" % before)
        seen.append(app.focused())
        if seen[-1] != want:
            break
    assert seen == expected, "%s order:\n  expected %s\n  seen     %s" % (
        "Shift+Tab" if backwards else "Tab", expected, seen)


def focus_mark(app):
    """The focused element's key and name: selectable labels without a key
    of their own follow one another, told apart by their words."""
    found = []

    def visit(acc):
        try:
            if acc.getState().contains(app.pyatspi.STATE_FOCUSED):
                found.append((acc.accessibleId or "<%s>" % acc.getRoleName(), acc.name))
                return True
        except Exception:  # noqa: BLE001 - gone meanwhile
            pass
        return False

    app._walk(app.app, visit)  # noqa: SLF001 - the same walk focused() uses
    return found[0] if found else None


def focus_inside(app, ident):
    """Whether the focused element lies inside the shown element `ident`."""
    root = app.find(ident)

    def visit(acc):
        try:
            return acc.getState().contains(app.pyatspi.STATE_FOCUSED)
        except Exception:  # noqa: BLE001 - gone meanwhile
            return False

    return root is not None and app._walk(root, visit)  # noqa: SLF001 - the same walk find() uses


def tab_to(app, ident, limit=120):
    """Presses Tab until `ident` has the focus (at most `limit` times). A
    drop-down's button shows no focused element on the bus: the focus may
    pass through one such on its way (two in a row look like no move)."""
    for _ in range(limit):
        if app.focused() == ident:
            return
        before = focus_mark(app)
        app.key("Tab")
        app.until(lambda: focus_mark(app) != before, 5, "the focus to move on from %s" % (before,))
    assert app.focused() == ident, "%s never took the focus" % ident


SCREENS = ["menu-" + key for key in ("agenda", "request", "drafts", "confirmed", "history", "ai", "statement",
                                     "debt")]
HOME = "summary-card-Transportes"


def open_menu_entry(app, entry, shown):
    """Tab to a menu entry, Enter, and wait for what the screen shows."""
    tab_to(app, entry)
    app.key("Return")
    app.wait_for(shown, timeout=30)


def transport_and_attachments(app):
    """The history's first row opens with Enter; the attachments sheet takes
    the focus, closes with its button and gives the focus back to its opener;
    Escape leads back to the history, then home."""
    open_menu_entry(app, "menu-history", "history-table-view")
    # From the search field (Ctrl+F) on: past the filters' drop-downs.
    app.key("f", ctrl=True)
    app.until(lambda: app.focused() == "history-search", 10, "the focus in the history's search field")
    tab_to(app, "history-table-view")
    app.key("Return")
    app.wait_for("transport-body", timeout=30)
    tab_to(app, "transport-files-shortcut")
    app.key("Return")
    app.wait_for("transport-files")
    app.until(lambda: focus_inside(app, "transport-files"), 10, "the focus inside the attachments sheet")
    tab_to(app, "transport-files-close", limit=20)
    app.key("Return")
    app.gone("transport-files")
    app.until(lambda: app.focused() == "transport-files-shortcut", 10, "the focus back on the sheet's opener")
    app.key("Escape")
    app.wait_for("history-table-view", timeout=30)
    app.key("Escape")
    app.wait_for(HOME, timeout=30)


def draft_request(app):
    """The first agreed price chosen with Enter; a quantity typed; the draft
    saved with Enter on its button; the form says so, the focus on what is left."""
    open_menu_entry(app, "menu-request", "combined-table-view")
    app.key("f", ctrl=True)
    app.until(lambda: app.focused() == "combined-search", 10, "the focus in the price list's search field")
    tab_to(app, "combined-table-view")
    app.key("Return")
    app.wait_for("request-quantity", timeout=30)
    tab_to(app, "request-quantity")
    for digit in "12":
        app.key(digit)
    app.until(lambda: app.text("request-quantity") == "12", 10, "the typed quantity")
    tab_to(app, "request-draft")
    app.key("Return")
    app.until(lambda: app.find("request-message-text") and "guardado" in app.text("request-message-text"), 30,
              "the saved draft's message")
    app.until(lambda: app.focused() == "request-back", 10, "the focus on the way back")
    app.key("Return")
    app.wait_for("combined-table-view", timeout=30)
    app.key("Escape")
    app.wait_for(HOME, timeout=30)


def ask_assistant(app):
    """A question typed in the assistant's field and sent with Enter; the answer's table comes."""
    open_menu_entry(app, "menu-ai", "zelvia-question")
    tab_to(app, "zelvia-question")
    app.type("zelvia-question", "Quais são os próximos transportes?")
    app.key("Return")
    app.wait_for("zelvia-entry-0", timeout=30)
    app.wait_for("zelvia-table", timeout=30)
    app.gone("zelvia-entry-0-progress")
    assert app.text("zelvia-entry-0-question") == "Quais são os próximos transportes?"
    app.key("Escape")
    app.wait_for(HOME, timeout=30)


def walk():
    port = simulator_port()
    with Carrimo(sim_args=["--port", str(port)]) as app:
        app.wait_for("login-submit")
        app.until(lambda: app.focused() == "login-password", 10, "the first focus in the password field")
        cycle(app, SIGN_IN, "login-password", backwards=False)
        cycle(app, SIGN_IN, app.focused(), backwards=True)

        app.type("login-user", DEMO_USER)
        app.type("login-password", DEMO_PASSWORD)
        app.key("Return")  # Enter in the password field signs in
        app.wait_for("summary-card-Transportes", timeout=30)
        frame = ["alerts-bell"] + MENU + SUMMARY + FOOTER  # the bell leads the frame's bar
        app.key("Tab")
        app.until(lambda: app.focused() in frame, 5, "the focus to enter the frame")
        cycle(app, frame, app.focused(), backwards=False)
        cycle(app, frame, app.focused(), backwards=True)

        # Every menu entry by Tab and Enter; Escape leads back home.
        for entry in SCREENS:
            tab_to(app, entry)
            app.key("Return")
            app.gone(HOME, timeout=30)
            app.key("Escape")
            app.wait_for(HOME, timeout=30)
        # Help (F1) and settings (Ctrl+comma) open on top; Escape closes them.
        for shortcut, shown in ((dict(name="F1"), "help-section"), (dict(name="comma", ctrl=True), "settings-save")):
            app.key(**shortcut)
            app.wait_for(shown)
            app.key("Escape")
            app.gone(shown)
        transport_and_attachments(app)
        draft_request(app)
        ask_assistant(app)
        tab_to(app, "menu-logout")
        app.key("Return")
        app.wait_for("login-submit", timeout=30)


if __name__ == "__main__":
    main(walk)
