#pragma once

#include "platform/obe/interfaces.h"

namespace test {

/// Base of a test's implementation of an optional host interface, which is present for as long as it lives:
///
///     struct Recorder : test::Installed<EKxKVTUtil> {
///         Recorder() : Installed(HuxGuidForEKxKVTUtil) {}
///         ...
///     };
template <class Interface>
class Installed : public Interface, public ObeInterface {
public:
    /// For the whole process.
    explicit Installed(const HuxGUID& id) : ObeInterface(Obe::StaticInterfaceSet(), id) {}
    /// For one document.
    Installed(const HuxGUID& id, const ObeDatabase& database)
        : ObeInterface(Obe::InterfaceSet(database), id) {}
};

}  // namespace test
