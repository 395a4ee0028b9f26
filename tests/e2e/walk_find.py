"""Sign in, press Ctrl+K, type a transport's guide number, press Enter: the
transport's detail opens. The guide is read off the box itself, from what it
lists for the first letters of every guide. Then "#" and the number find it
too, and Escape closes the box."""
from carrimo_e2e import Carrimo, main


def named(app, part):
    """Whether a shown element's name holds `part`."""
    found = []

    def visit(acc):
        try:
            if part in (acc.name or ""):
                found.append(acc)
                return True
        except Exception:  # noqa: BLE001 - gone meanwhile
            pass
        return False

    app._walk(app.app, visit)  # noqa: SLF001 - the same walk find() uses
    return bool(found)


def first_result(app, timeout=30):
    return app.until(lambda: app.first_with_prefix("find-result-"), timeout, "a result in the box")


def walk():
    with Carrimo() as app:
        app.sign_in()

        app.key("k", ctrl=True)
        app.wait_for("find-box")
        app.until(lambda: app.focused() == "find-box", 10, "the focus in the box")
        # The data arrives in the background: the guides all start alike.
        app.type("find-box", "GT")
        key = first_result(app)
        assert key.startswith("find-result-transport-"), key
        heard = app.find(key).name
        guide_name = ", Guia de transporte: "
        assert guide_name in heard, heard
        guide = heard.split(guide_name, 1)[1]
        number = key[len("find-result-transport-"):]

        app.type("find-box", guide)
        app.until(lambda: first_result(app) == "find-result-transport-" + number, 10, "the guide's transport first")
        app.key("Return")
        app.gone("find-box")
        app.wait_for("transport-body", timeout=30)
        app.until(lambda: named(app, "#" + number), 30, "the transport's number on its page")
        assert app.find("find-result-transport-" + number) is None

        # Back on the page below; the box again, this time by the transport's own number with "#".
        app.click("transport-back")
        app.wait_for("summary-body")
        app.key("k", ctrl=True)
        app.wait_for("find-box")
        app.type("find-box", "#" + number)
        app.until(lambda: first_result(app) == "find-result-transport-" + number, 10, "#number first")
        app.key("Escape")
        app.gone("find-box")


if __name__ == "__main__":
    main(walk)
