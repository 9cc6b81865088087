// Stands in for the Shell's resource:///org/gnome/shell/extensions/extension.js.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
    }
}
