#!/usr/bin/env python3
"""A keyring on the session bus that never answers: owns org.freedesktop.secrets, takes every
call of the secret service's methods and holds it without a reply (the caller's own time limit
ends it). Writes the file given once the name is owned.

    silent-keyring.py READY_FILE
"""
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.freedesktop.Secret.Service">
<method name="OpenSession"><arg type="s" direction="in"/><arg type="v" direction="in"/>
  <arg type="v" direction="out"/><arg type="o" direction="out"/></method>
<method name="SearchItems"><arg type="a{ss}" direction="in"/><arg type="ao" direction="out"/>
  <arg type="ao" direction="out"/></method>
<method name="ReadAlias"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
</interface></node>"""
held = []


def call(connection, sender, path, interface, method, parameters, invocation):
    held.append(invocation)


def acquired(connection, name):
    interface = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object("/org/freedesktop/secrets", interface, call, None, None)


def owned(connection, name):
    open(sys.argv[1], "w").close()


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.secrets", Gio.BusNameOwnerFlags.NONE, acquired, owned, None)
GLib.MainLoop().run()
