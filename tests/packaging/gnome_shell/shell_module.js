// Stands in for 'gi://Shell' in the ES-module form: the same tracker the 42-44 form gets.
export default imports.shell_stand_in;
