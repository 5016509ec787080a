#pragma once

// The kernel's absolute tolerance for a stretch of calls.
namespace VEK {

/// The tolerance of the innermost `auto_resabs` scope on this thread, or 0 outside any.
double scoped_resabs();
/// The absolute tolerance in force on this thread: that of the innermost `auto_resabs` scope, else `resabs`.
double working_resabs();

namespace KAPI_LEGACY {

/// Sets the absolute tolerance on this thread for the scope's life, so that calls which treat near points as
/// one take it in place of `resabs`: `intersect_edge_curves` by default, and `imprint_wire_onto_faces` as the
/// least tolerance it imprints with. Scopes nest, and each restores the one before it. A tolerance that is
/// not positive and finite leaves the one in force.
class auto_resabs {
public:
    explicit auto_resabs(double tolerance);
    ~auto_resabs();
    auto_resabs(const auto_resabs&) = delete;
    auto_resabs& operator=(const auto_resabs&) = delete;

private:
    double previous_;
};

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
