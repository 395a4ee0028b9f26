"""Thirty rounds of sign-in, home summary and sign-out in one process, with a
language change now and then: resident memory must stay flat. What a round
leaves behind (a frame, a summary, a request) adds up linearly, so the growth
over the last twenty rounds is compared with a generous bound; start-up
caches (fonts, icons, the first session) settle in the first rounds."""
import statistics

from carrimo_e2e import Carrimo, main

ROUNDS = 30
SETTLED = 10            # rounds before the baseline is taken
BOUND_KB = 8 * 1024     # allowed growth over the last 20 rounds (a leak of ~1.3 MB a round is ~26 MB)
LANGUAGES = ["English", "Français", "Português"]


def change_language(app, name):
    app.click("menu-settings")
    app.wait_for("settings-back")
    current = app.until(lambda: next((i for i in ("pt-PT", "en-GB", "fr-FR") if app.find(i)), None), 20,
                        "the language field")
    app.choose(current, name)
    app.click("settings-back")
    app.wait_for("summary-body", timeout=30)


def walk():
    samples = []
    with Carrimo() as app:
        for round_ in range(ROUNDS):
            app.sign_in()
            if round_ % 7 == 3:
                change_language(app, LANGUAGES[(round_ // 7) % len(LANGUAGES)])
            app.click("menu-logout")
            app.wait_for("login-submit")
            app.gone("summary-body")
            samples.append(app.rss_kb())
    # A few samples around each point smooth out the allocator's steps.
    base = statistics.median(samples[SETTLED - 2:SETTLED + 1])
    end = statistics.median(samples[-3:])
    print("rss kB per round:", samples)
    print("growth over the last %d rounds: %d kB" % (ROUNDS - SETTLED, end - base))
    assert end - base <= BOUND_KB, "resident memory grew by %d kB over %d rounds" % (end - base, ROUNDS - SETTLED)


if __name__ == "__main__":
    main(walk)
