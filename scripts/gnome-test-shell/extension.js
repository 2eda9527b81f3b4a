// The shell's side of scripts/with-gnome.sh's private session. The shell
// starts in the Activities overview, which hides every window: the session
// starts on the desktop instead. Tests place windows where they need them, as
// a user would drag them, and answer the desktop's dialogs with clicks,
// through org.zarbix.TestShell on the session bus (a Wayland client cannot
// place its own windows, and a headless shell has no input devices).
/* exported init enable disable */
const {Clutter, Gio, GLib} = imports.gi;
const Main = imports.ui.main;

// Between the steps of a click.
const StepMs = 100;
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
    <method name="Windows">
      <arg type="a(siiii)" direction="out" name="windows"/>
    </method>
    <method name="Click">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
    <method name="DialogShown">
      <arg type="b" direction="out" name="shown"/>
    </method>
  </interface>
</node>`;

// The windows the shell has shown (and so placed where it would) and not
// yet let go: a window is moved only after that, so that the shell's own
// placing cannot undo it.
let shownWindows = new WeakSet();
let createdId = 0;
let pointer = null;

class TestShell {
    // Moves the frame of the newest shown window whose title begins with
    // TitleStart to (X, Y) in screen pixels; false when there is no such
    // window (yet) or it is not there after the move.
    Place(TitleStart, X, Y) {
        const window = global.get_window_actors().map(a => a.meta_window)
            .filter(w => shownWindows.has(w) && (w.get_title() ?? '').startsWith(TitleStart))
            .sort((a, b) => b.get_stable_sequence() - a.get_stable_sequence())[0];
        if (!window)
            return false;
        window.move_frame(true, X, Y);
        const frame = window.get_frame_rect();
        return frame.x === X && frame.y === Y;
    }

    // The windows the shell has shown: title and frame (x, y, width, height).
    Windows() {
        return global.get_window_actors().filter(a => shownWindows.has(a.meta_window)).map(a => {
            const r = a.meta_window.get_frame_rect();
            return [a.meta_window.get_title() ?? '', r.x, r.y, r.width, r.height];
        });
    }

    // A click of the first button at (X, Y) in screen pixels, by a pointer of
    // the session's own (a headless shell has no input devices): the pointer
    // comes there, then the button goes down and up, each a moment apart as
    // a hand would do it. Answered once the button is up.
    ClickAsync([X, Y], Invocation) {
        if (!pointer) {
            pointer = Clutter.get_default_backend().get_default_seat().create_virtual_device(
                Clutter.InputDeviceType.POINTER_DEVICE);
        }
        const steps = [
            () => pointer.notify_absolute_motion(GLib.get_monotonic_time(), X, Y),
            () => pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY,
                Clutter.ButtonState.PRESSED),
            () => pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_PRIMARY,
                Clutter.ButtonState.RELEASED),
        ];
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, StepMs, () => {
            steps.shift()();
            if (steps.length > 0)
                return GLib.SOURCE_CONTINUE;
            Invocation.return_value(null);
            return GLib.SOURCE_REMOVE;
        });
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
    createdId = global.display.connect('window-created', (_display, window) => {
        window.connect('shown', () => shownWindows.add(window));
        window.connect('unmanaged', () => shownWindows.delete(window));
    });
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
}
