"""Sign in, open settings and the profile change screen, change the
extension of a phone, send the request and see it pending approval."""
from carrimo_e2e import Carrimo, main

EXTENSION = "n:11:Tel:extension"


def walk():
    with Carrimo() as app:
        app.sign_in(then="menu-settings")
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
