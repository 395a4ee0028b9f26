"""Ask the assistant a question, see its progress and then a table, rate the
answer as not useful with a comment, and clear the conversation.

The bundle reaches the assistant at the address it was built with; the walk
runs when that address is the simulator's on loopback (scripts/test builds it
so) and starts the simulator on that port."""
import os
import urllib.parse

from carrimo_e2e import Carrimo, Skip, main

PROGRESS = ("A analisar a pergunta…", "A consultar os transportes…", "A preparar a resposta…")


def simulator_port():
    address = os.environ.get("CARRIMO_ASSISTANT_ADDRESS", "")
    parts = urllib.parse.urlsplit(address)
    if parts.hostname != "127.0.0.1" or not parts.port or parts.path != "/assistant/stream":
        raise Skip("the bundle's assistant address is not the simulator's on loopback: %r" % address)
    feedback = urllib.parse.urlsplit(os.environ.get("CARRIMO_FEEDBACK_ADDRESS", ""))
    if feedback.port != parts.port or feedback.path != "/feedback/service.asmx":
        raise Skip("the bundle's feedback address is not the simulator's")
    return parts.port


def walk():
    port = simulator_port()
    # Paced, so the progress texts stay long enough to be seen.
    with Carrimo(sim_args=["--port", str(port), "--stream-interval", "400"]) as app:
        app.sign_in()
        app.click("menu-ai")
        app.wait_for("zelvia-question")

        app.type("zelvia-question", "Quais são os próximos transportes?")
        app.click("zelvia-send")
        app.until(lambda: app.find("zelvia-entry-0-progress") and
                  app.text("zelvia-entry-0-progress") in PROGRESS, 30, "a progress text")
        app.wait_for("zelvia-table", timeout=30)
        app.gone("zelvia-entry-0-progress")
        assert app.text("zelvia-entry-0-question") == "Quais são os próximos transportes?"

        app.click("zelvia-entry-0-dislike")
        app.type("zelvia-comment-field", "Faltam os fretes de amanhã.")
        assert app.text("zelvia-comment-counter") == "27 / 2000", app.text("zelvia-comment-counter")
        app.click("zelvia-comment-ok")
        app.until(lambda: app.text("zelvia-notice") == "Avaliação registada.", 20, "the rating's notice")
        ratings = app.control(clear=True)["ratings"]
        assert len(ratings) == 1, ratings
        assert ratings[0]["Like"] == "0" and ratings[0]["Ideal"] == "Faltam os fretes de amanhã.", ratings[0]
        assert ratings[0]["Pergunta"] == "Quais são os próximos transportes?", ratings[0]

        app.click("zelvia-clear")
        app.click("zelvia-clear-confirm-ok")
        app.gone("zelvia-entry-0", timeout=30)
        app.wait_for("zelvia-welcome")


if __name__ == "__main__":
    main(walk)
