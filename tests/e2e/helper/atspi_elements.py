#!/usr/bin/python3
"""Walks a program's accessible tree on the accessibility bus, as a screen reader does.

atspi_elements.py APP list          prints each element of APP's window: ROLE<TAB>NAME<TAB>STATES
atspi_elements.py APP press NAME    invokes the press action of the element named NAME
Exits 1 when the program or the element is not found.
"""
import sys

import pyatspi

ROLES = {
    pyatspi.ROLE_PAGE_TAB: "tab",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_TOGGLE_BUTTON: "toggle",
    pyatspi.ROLE_CHECK_BOX: "check",
    pyatspi.ROLE_RADIO_BUTTON: "radio",
    pyatspi.ROLE_SLIDER: "slider",
}
STATES = {
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_PRESSED: "pressed",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_FOCUSED: "focused",
}


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def elements(node):
    """The painted elements under node, in the tree's order."""
    for child in node:
        if child is None:
            continue
        if child.getRole() in ROLES:
            yield child
        else:
            yield from elements(child)


def main():
    app = application(sys.argv[1])
    if app is None:
        print("no application " + sys.argv[1], file=sys.stderr)
        return 1
    if sys.argv[2] == "list":
        for element in elements(app):
            states = element.getState()
            shown = [word for state, word in STATES.items() if states.contains(state)]
            print("\t".join([ROLES[element.getRole()], element.name, ",".join(shown)]))
        return 0
    if sys.argv[2] == "press":
        for element in elements(app):
            if element.name != sys.argv[3]:
                continue
            action = element.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    action.doAction(i)
                    return 0
        print("no element " + sys.argv[3], file=sys.stderr)
        return 1
    return 2


if __name__ == "__main__":
    sys.exit(main())
