#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/hux/versionInfo.h"
#include "platform/obe/interfaces.h"
#include "platform/obe/segment.h"

/// A document: its segments and its interfaces. A host derives from it to hear of changes.
class ObeDatabase {
public:
    ObeDatabase() = default;
    ObeDatabase(const ObeDatabase&) = delete;
    ObeDatabase& operator=(const ObeDatabase&) = delete;
    /// Deletes the segments, newest first. No transaction of this database may be open.
    virtual ~ObeDatabase();

    /// A new empty segment; a nil `guid` asks for a fresh one. Throws `std::bad_alloc`.
    ObeSegment* CreateSegment(HuxGUID guid = {});
    /// Oldest first.
    std::vector<ObeSegment*> Segments() const;

    /// While undo is off, the end of one of this database's outermost transactions drops the undo list.
    bool IsUndoEnabled() const { return undo_enabled_; }
    void EnableUndo(bool enable) { undo_enabled_ = enable; }

    /// The release of the host that wrote the part of the document named by `kind`, a number of the host's.
    /// A document whose host said nothing of a kind was written by the running release.
    HuxVersionInfo VersionInfo(std::uint32_t kind) const;
    void SetVersionInfo(std::uint32_t kind, const HuxVersionInfo& version) {
        versions_.insert_or_assign(kind, version);
    }

    /// Called by an object of the document that changed; `code` says what kind of data did.
    virtual void NotifyChange(std::uint32_t code);

private:
    friend ObeInterfaceSet& Obe::InterfaceSet(const ObeDatabase& database);

    mutable ObeInterfaceSet interfaces_;
    std::map<std::uint32_t, HuxVersionInfo> versions_;
    bool undo_enabled_ = true;
};

/// Base of the events that a host passes around about a document.
class ObeEvent {
public:
    ObeEvent(ObeDatabase* database, std::uint32_t code) : database_(database), code_(code) {}
    ObeEvent(const ObeEvent&) = default;
    ObeEvent& operator=(const ObeEvent&) = default;
    virtual ~ObeEvent() = default;

    ObeDatabase* Database() const { return database_; }
    std::uint32_t Code() const { return code_; }

private:
    ObeDatabase* database_;
    std::uint32_t code_;
};
