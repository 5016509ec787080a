/*
 * Creates segments tied to a database, finds them again by filtering the list of all segments, and
 * deletes them along with the database.
 */
#include "platform/obe/database.h"

#include "platform/obe/detail/segmentState.h"

using Obe::detail::SegmentState;

ObeDatabase::~ObeDatabase() {
    Obe::detail::DropBulletinsOf(*this);
    // Segments() returns a separate list, so deleting a segment does not disturb the walk.
    for (std::vector<ObeSegment*> segments = Segments(); !segments.empty(); segments.pop_back())
        Obe::DeleteSegment(segments.back());
}

ObeSegment* ObeDatabase::CreateSegment(HuxGUID guid) {
    // A nil id asks for a fresh random one.
    if (guid.IsNil()) guid.Randomize();
    return new SegmentState(
        {.transacted = true, .accepts_terminators = true, .database = this, .guid = guid});
}

std::vector<ObeSegment*> ObeDatabase::Segments() const {
    std::vector<ObeSegment*> own;
    for (SegmentState* segment : SegmentState::All())
        if (segment->Database() == this) own.push_back(segment);
    return own;
}

HuxVersionInfo ObeDatabase::VersionInfo(std::uint32_t kind) const {
    const auto found = versions_.find(kind);
    // A kind with no entry gets a default instead of an error.
    return found == versions_.end() ? HuxVersionInfo::Software(false) : found->second;
}

void ObeDatabase::NotifyChange(std::uint32_t) {}
