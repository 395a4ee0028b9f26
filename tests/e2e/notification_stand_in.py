"""A stand-in for the desktop's notification service, for the alerts walk:
it owns org.freedesktop.Notifications on the session bus (the real service
cannot run here), notes every Notify call as a JSON line in RECORD, and when
RECORD.click appears it emits ActionInvoked(last id, its text) as a click on
the notification would. RECORD.ready is written once the name is owned.

    notification_stand_in.py RECORD
"""
import json
import os
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"


def main(record):
    state = {"next": 0, "last": 0, "connection": None}

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "Notify":
            app, replaces, _icon, summary, body, actions, _hints, _timeout = params.unpack()
            if replaces:
                nid = replaces
            else:
                state["next"] += 1
                nid = state["next"]
            state["last"] = nid
            with open(record, "a", encoding="utf-8") as f:
                f.write(json.dumps({"id": nid, "replaces": replaces, "app": app, "summary": summary,
                                    "body": body, "actions": actions}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "carrimo tests", "1", "1.2")))

    def on_bus(connection, _name):
        state["connection"] = connection
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connection.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_name(_connection, _name):
        with open(record + ".ready", "w", encoding="utf-8") as f:
            f.write("ready\n")

    def on_lost(_connection, _name):
        sys.exit(1)

    def poll_click():
        click = record + ".click"
        if os.path.exists(click) and state["connection"] and state["last"]:
            with open(click, encoding="utf-8") as f:
                action = f.read().strip() or "default"
            os.unlink(click)
            state["connection"].emit_signal(None, PATH, NAME, "ActionInvoked",
                                            GLib.Variant("(us)", (state["last"], action)))
        return True

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
    GLib.timeout_add(50, poll_click)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main(sys.argv[1])
