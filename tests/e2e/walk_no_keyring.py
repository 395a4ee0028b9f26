"""Desktops whose credential store cannot keep the password: no Secret
Service on the session bus at all, or a keyring that was never unlocked and
whose prompt nobody answers (the store's time limit runs out). Signing in
works all the same and the password stays unremembered, so the next sign-in
screen has the user name and no biometric offer."""
import time

from carrimo_e2e import DEMO_PASSWORD, DEMO_USER, EMPTY_BUS, LOCKED_KEYRING_BUS, Carrimo, main


def walk():
    for bus in (EMPTY_BUS, LOCKED_KEYRING_BUS):
        with Carrimo(session_bus=bus) as app:
            app.wait_for("login-submit")
            app.type("login-user", DEMO_USER)
            app.type("login-password", DEMO_PASSWORD)
            started = time.monotonic()
            app.click("login-submit")
            app.wait_for("summary-body", timeout=30)
            print("%s: signed in after %.1f s" % (bus, time.monotonic() - started))
            assert app.find("login-error") is None
            app.click("menu-logout")
            app.wait_for("login-submit")
            assert app.text("login-user") == DEMO_USER
            assert app.find("login-biometric") is None


if __name__ == "__main__":
    main(walk)
