// The shell's side of scripts/with-gnome.sh's private session. The shell
// starts in the Activities overview, which hides every window: the session
// starts on the desktop instead. Tests place windows where they need them, as
// a user would drag them, through org.zarbix.TestShell.Place on the session
// bus (a Wayland client cannot place its own windows).
/* exported init enable disable */
const {Gio} = imports.gi;
const Main = imports.ui.main;

const BusName = 'org.zarbix.TestShell';
const ObjectPath = '/org/zarbix/TestShell';
const Interface = `
<node>
  <interface name="org.zarbix.TestShell">
    <method name="Place">
      <arg type="s" direction="in" name="title_start"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="b" direction="out" name="placed"/>
    </method>
    <method name="DialogShown">
      <arg type="b" direction="out" name="shown"/>
    </method>
  </interface>
</node>`;

// The windows shown so far, and where a window not yet shown goes: the shell
// places a window itself when it first shows it, after a move asked before.
let shownWindows = new WeakSet();
let placeOnShow = new WeakMap();
let createdId = 0;

function WatchWindow(Window) {
    Window.connect('shown', () => {
        shownWindows.add(Window);
        const at = placeOnShow.get(Window);
        if (at) {
            placeOnShow.delete(Window);
            Window.move_frame(true, at.x, at.y);
        }
    });
}

class TestShell {
    // Moves the frame of the first window whose title begins with TitleStart
    // to (X, Y) in screen pixels, now and, when the shell has not shown it
    // yet, once it has; false when there is no such window.
    Place(TitleStart, X, Y) {
        const actor = global.get_window_actors().find(
            a => (a.meta_window.get_title() ?? '').startsWith(TitleStart));
        if (!actor)
            return false;
        const window = actor.meta_window;
        if (!shownWindows.has(window))
            placeOnShow.set(window, {x: X, y: Y});
        window.move_frame(true, X, Y);
        return true;
    }

    // Whether one of the shell's own modal dialogs is on the screen (its
    // question whether programs may take screenshots among them).
    DialogShown() {
        return Main.layoutManager.modalDialogGroup.get_children().some(d => d.visible);
    }
}

let exported = null;
let nameId = 0;

function init() {
}

function enable() {
    // The overview is shown at the end of the start unless the session mode
    // has none; the mode gets it back once the start is over.
    if (Main.layoutManager._startingUp) {
        const hadOverview = Main.sessionMode.hasOverview;
        Main.sessionMode.hasOverview = false;
        Main.layoutManager.connect('startup-complete', () => {
            Main.sessionMode.hasOverview = hadOverview;
            Main.overview.hide();
        });
    } else {
        Main.overview.hide();
    }
    createdId = global.display.connect('window-created', (_display, window) => WatchWindow(window));
    exported = Gio.DBusExportedObject.wrapJSObject(Interface, new TestShell());
    exported.export(Gio.DBus.session, ObjectPath);
    nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BusName,
        Gio.BusNameOwnerFlags.NONE, null, null);
}

function disable() {
    if (nameId)
        Gio.bus_unown_name(nameId);
    nameId = 0;
    exported?.unexport();
    exported = null;
    if (createdId)
        global.display.disconnect(createdId);
    createdId = 0;
    shownWindows = new WeakSet();
    placeOnShow = new WeakMap();
}
