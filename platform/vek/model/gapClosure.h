#pragma once

namespace VEK {

/// How the gap at the outside of a corner is closed.
enum class gap_closure {
    kArc = 0,
    kTangentLines = 1,
    /// Lines and arcs go on until they meet. Other curves, and arcs that never meet, go on along their
    /// tangents.
    kExtension = 2,
};

}  // namespace VEK
