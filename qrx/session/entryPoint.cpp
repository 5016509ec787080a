// The library's load and unload.
