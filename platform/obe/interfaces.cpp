#include "platform/obe/interfaces.h"

#include "platform/obe/database.h"

ObeInterfaceSet::~ObeInterfaceSet() {
    for (ObeInterface* member : members_) member->set_ = nullptr;
}

ObeInterface* ObeInterfaceSet::FindMember(const HuxGUID& id) const {
    const auto found = std::find_if(members_.rbegin(), members_.rend(),
                                    [&](const ObeInterface* member) { return member->id_ == id; });
    return found == members_.rend() ? nullptr : *found;
}

ObeInterface::ObeInterface(ObeInterfaceSet& set, const HuxGUID& id) : set_(&set), id_(id) {
    set.members_.push_back(this);
}

ObeInterface::~ObeInterface() {
    if (set_) std::erase(set_->members_, this);
}

ObeStaticInterface::ObeStaticInterface(const HuxGUID& id) : ObeInterface(Obe::StaticInterfaceSet(), id) {}

ObeInterfaceSet& Obe::StaticInterfaceSet() {
    static auto* const set = new ObeInterfaceSet;  // Never destroyed: the destructors of statics ask it.
    return *set;
}

ObeInterfaceSet& Obe::InterfaceSet(const ObeDatabase& database) { return database.interfaces_; }
