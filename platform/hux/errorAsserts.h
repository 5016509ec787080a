#pragma once

/// While one lives on a thread, the host's error assertions on that thread stay quiet: for code that probes
/// values which may well be bad, such as a debugger's checks. Scopes nest.
class HuxDisableMCADErrorAsserts {
public:
    HuxDisableMCADErrorAsserts() { ++Depth(); }
    ~HuxDisableMCADErrorAsserts() { --Depth(); }
    HuxDisableMCADErrorAsserts(const HuxDisableMCADErrorAsserts&) = delete;
    HuxDisableMCADErrorAsserts& operator=(const HuxDisableMCADErrorAsserts&) = delete;

    /// Whether a scope lives on the calling thread.
    static bool Active() { return Depth() > 0; }

private:
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
};
