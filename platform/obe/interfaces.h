#pragma once

#include <vector>

#include "platform/hux/guid.h"

class ObeDatabase;
class ObeInterface;

/// Optional interfaces, found by their identifiers.
class ObeInterfaceSet {
public:
    ObeInterfaceSet() = default;
    ObeInterfaceSet(const ObeInterfaceSet&) = delete;
    ObeInterfaceSet& operator=(const ObeInterfaceSet&) = delete;
    ~ObeInterfaceSet();

    /// The newest member with that identifier; null when there is none, or it is no `Interface`.
    template <class Interface>
    Interface* Find(const HuxGUID& id) const {
        return dynamic_cast<Interface*>(FindMember(id));
    }

private:
    friend class ObeInterface;

    ObeInterface* FindMember(const HuxGUID& id) const;

    std::vector<ObeInterface*> members_;
};

/// Keeps an object in an interface set for as long as it lives. An implementation derives from this and from
/// the abstract class of its interface.
class ObeInterface {
public:
    ObeInterface(ObeInterfaceSet& set, const HuxGUID& id);
    ObeInterface(const ObeInterface&) = delete;
    ObeInterface& operator=(const ObeInterface&) = delete;
    virtual ~ObeInterface();

    const HuxGUID& RegisteredId() const { return id_; }
    /// The set of which the object is a member; null when that has ended.
    ObeInterfaceSet* Interfaces() const { return set_; }

private:
    friend class ObeInterfaceSet;

    ObeInterfaceSet* set_;
    HuxGUID id_;
};

/// A member of the process's set.
class ObeStaticInterface : public ObeInterface {
public:
    explicit ObeStaticInterface(const HuxGUID& id);
};

namespace Obe {

/// The interfaces of the process.
ObeInterfaceSet& StaticInterfaceSet();

/// The interfaces of one document.
ObeInterfaceSet& InterfaceSet(const ObeDatabase& database);

}  // namespace Obe
