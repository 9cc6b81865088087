// Stands in for the Shell's typelib: a window tracker that reports the app the driver gave the
// fake window. A legacy module, so that the 42-44 form reaches it as imports.shell_stand_in.
'use strict';

var WindowTracker = {
    get_default() {
        return {get_window_app: window => window.app};
    },
};
