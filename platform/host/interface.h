#pragma once

#include "platform/obe/interfaces.h"

/// Base of the interfaces between a host and its libraries. An implementation also derives from
/// `ObeInterface`, which puts it into a set where it is found by the interface's identifier.
class EKxInterface {
public:
    virtual ~EKxInterface();
    virtual const HuxGUID& InterfaceId() const = 0;
};

/// An interface of the process rather than of a document.
class EKxStaticInterface : public EKxInterface {};

/// Gives the interface that derives from it its identifier.
template <const HuxGUID& Id, class Base = EKxStaticInterface>
class EKxIdentified : public Base {
public:
    const HuxGUID& InterfaceId() const override { return Id; }
    static const HuxGUID& StaticId() { return Id; }
};

/// The implementation of `Interface` in `set`. Every interface is optional, so this may be null.
template <class Interface>
Interface* EKxFind(const ObeInterfaceSet& set = Obe::StaticInterfaceSet()) {
    return set.Find<Interface>(Interface::StaticId());
}
