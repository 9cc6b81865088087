// Plays GNOME Shell for the extension under gjs: owns org.gnome.Shell on the session bus, loads
// one form of the extension as that generation of the Shell does, and drives a fake
// global.display from standard input:
//   ENABLE, DISABLE, FOCUS <window as JSON, or null>
// It prints READY once it owns the name, then ENABLED, DISABLED <handlers left>, FOCUSED.
// Usage: gjs -m driver.js module|legacy <extension folder> <folder of the stand-ins>
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const [form, folder, standIns] = ARGV;
const say = line => print(line);

// The display's focus and its notify::focus-window handlers, as GObject connect/disconnect.
class FakeDisplay {
    constructor() {
        this.focus_window = null;
        this._handlers = new Map();
        this._next = 1;
    }

    connect(signal, callback) {
        this._handlers.set(this._next, {signal, callback});
        return this._next++;
    }

    disconnect(id) {
        if (!this._handlers.delete(id))
            throw new Error(`no handler ${id} to disconnect`);
    }

    focus(window) {
        this.focus_window = window;
        for (const {signal, callback} of [...this._handlers.values()]) {
            if (signal === 'notify::focus-window')
                callback(this);
        }
    }
}

// A Meta.Window from its description; the tracker's app is a desktop entry or a window-backed one.
function fakeWindow(w) {
    if (!w)
        return null;
    const app = w.app === undefined ? null : {
        get_id: () => w.app,
        is_window_backed: () => w.app.startsWith('window:'),
    };
    return {
        app,
        get_gtk_application_id: () => w.gtk ?? null,
        get_sandboxed_app_id: () => w.sandboxed ?? null,
        get_wm_class: () => w.wmClass ?? null,
        get_wm_class_instance: () => w.instance ?? null,
        get_pid: () => w.pid ?? -1,
    };
}

globalThis.global = {display: new FakeDisplay()};
imports.searchPath.unshift(standIns);
void imports.shell_stand_in;  // resolved once, so that both forms meet the same module

const dir = Gio.File.new_for_path(folder);
const metadata = JSON.parse(new TextDecoder().decode(dir.get_child('metadata.json').load_contents(null)[1]));
let extension;
try {
    extension = await load();
} catch (e) {
    say(`ERROR ${e}`);
    System.exit(1);
}

async function load() {
    if (form === 'module') {
        // GNOME Shell 45 and later: import extension.js, construct its default export.
        const module = await import(dir.get_child('extension.js').get_uri());
        return new module.default({...metadata, dir, path: folder});
    }
    // GNOME Shell 42 to 44: the folder's importer under the uuid, then init().
    const saved = imports.searchPath.slice();
    imports.searchPath = [dir.get_parent().get_path()];
    try {
        return imports[dir.get_basename()].extension.init(metadata);
    } finally {
        imports.searchPath = saved;
    }
}

const loop = new GLib.MainLoop(null, false);
const input = new Gio.DataInputStream({base_stream: new Gio.UnixInputStream({fd: 0, close_fd: false})});
function command(line) {
    const [verb, ...rest] = line.split(' ');
    if (verb === 'ENABLE') {
        extension.enable();
        say('ENABLED');
    } else if (verb === 'DISABLE') {
        extension.disable();
        say(`DISABLED ${global.display._handlers.size}`);
    } else if (verb === 'FOCUS') {
        global.display.focus(fakeWindow(JSON.parse(rest.join(' '))));
        say('FOCUSED');
    } else {
        say(`UNKNOWN ${line}`);
    }
}
function readLine() {
    input.read_line_async(GLib.PRIORITY_DEFAULT, null, (stream, result) => {
        const [line] = stream.read_line_finish_utf8(result);
        if (line === null) {
            loop.quit();
            return;
        }
        try {
            command(line);
        } catch (e) {
            say(`ERROR ${e}`);
        }
        readLine();
    });
}

Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.gnome.Shell', Gio.BusNameOwnerFlags.NONE,
    () => {
        say('READY');
        readLine();
    },
    () => {
        say('NAME LOST');
        loop.quit();
    });
loop.run();
System.exit(0);
