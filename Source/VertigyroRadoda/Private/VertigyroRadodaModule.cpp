// The game module: its types, maps and console variables register themselves statically from
// the files that define them, so the module has no start-up logic of its own.
