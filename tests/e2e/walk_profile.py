"""Sign in, open settings and the profile change screen, change the
extension of a phone, send the request and see it pending approval."""
from carrimo_e2e import DEMO_PASSWORD, DEMO_USER, Carrimo, main

EXTENSION = "n:11:Tel:extension"


def walk():
    with Carrimo() as app:
        app.wait_for("login-submit")
        app.type("login-user", DEMO_USER)
        app.type("login-password", DEMO_PASSWORD)
        app.click("login-submit")
        app.wait_for("menu-settings", timeout=30)
        app.click("menu-settings")
        app.click("settings-profile")
        app.wait_for(EXTENSION, timeout=30)
        assert app.text(EXTENSION) == "204", app.text(EXTENSION)
        assert app.find("profile-pending") is None, "a request is pending before anything was sent"
        app.type(EXTENSION, "205")
        app.click("profile-send")
        app.wait_for("profile-pending", timeout=30)
        assert app.text("profile-pending") == "Existe um pedido pendente de aprovação.", app.text("profile-pending")
        app.gone("profile-send")
        # Back to settings, and the profile again: the service keeps the request pending.
        app.click("profile-back")
        app.click("settings-profile")
        app.wait_for("profile-pending", timeout=30)
        assert app.text(EXTENSION) == "204", app.text(EXTENSION)


if __name__ == "__main__":
    main(walk)
