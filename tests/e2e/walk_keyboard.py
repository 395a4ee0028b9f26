"""Everything by keyboard: Tab and Shift+Tab walk every control of the
sign-in screen and of the signed-in frame in reading order, round and round,
without getting stuck anywhere; then every menu entry is reached with Tab and
Enter and left with Escape, help and settings open from their shortcuts, and
the user signs out, all without the mouse."""
from carrimo_e2e import DEMO_PASSWORD, DEMO_USER, Carrimo, main

SIGN_IN = ["login-settings", "login-user", "login-password", "login-eye", "login-submit", "test-login"]
MENU = ["menu-" + key for key in ("home", "agenda", "request", "drafts", "confirmed", "history", "ai",
                                  "statement", "debt", "settings", "help", "logout")]
SUMMARY = ["summary-back", "summary-refresh", "find-field"] + ["summary-card-" + key for key in (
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


def tab_to(app, ident, limit=120):
    """Presses Tab until `ident` has the focus (at most `limit` times)."""
    for _ in range(limit):
        if app.focused() == ident:
            return
        before = app.focused()
        app.key("Tab")
        app.until(lambda: app.focused() not in (None, before), 5, "the focus to move on from %s" % before)
    assert app.focused() == ident, "%s never took the focus" % ident


SCREENS = ["menu-" + key for key in ("agenda", "request", "drafts", "confirmed", "history", "ai", "statement",
                                     "debt")]
HOME = "summary-card-Transportes"


def walk():
    with Carrimo() as app:
        app.wait_for("login-submit")
        app.until(lambda: app.focused() == "login-password", 10, "the first focus in the password field")
        cycle(app, SIGN_IN, "login-password", backwards=False)
        cycle(app, SIGN_IN, app.focused(), backwards=True)

        app.type("login-user", DEMO_USER)
        app.type("login-password", DEMO_PASSWORD)
        app.key("Return")  # Enter in the password field signs in
        app.wait_for("summary-card-Transportes", timeout=30)
        frame = MENU + SUMMARY + FOOTER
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
        tab_to(app, "menu-logout")
        app.key("Return")
        app.wait_for("login-submit", timeout=30)


if __name__ == "__main__":
    main(walk)
