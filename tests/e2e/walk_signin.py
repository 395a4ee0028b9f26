"""Sign in with the demo credentials, see the home summary, sign out."""
from carrimo_e2e import DEMO_PASSWORD, DEMO_USER, Carrimo, main


def walk():
    with Carrimo() as app:
        app.wait_for("login-submit")
        app.type("login-user", DEMO_USER)
        app.type("login-password", DEMO_PASSWORD)
        app.click("login-submit")
        # The home summary of the demo company: its name heads the page.
        app.wait_for("summary-body", timeout=30)
        assert app.text("summary-name").strip(), "the summary shows no company name"
        assert app.find("login-submit") is None, "the sign-in screen is still shown"
        app.click("menu-logout")
        app.wait_for("login-submit")
        app.gone("summary-body")
        # The remembered user name is offered again; the password never is.
        assert app.text("login-user") == DEMO_USER, app.text("login-user")
        assert app.text("login-password") == "", "the password field is not empty"


if __name__ == "__main__":
    main(walk)
