#include "platform/obe/database.h"

#include "platform/obe/detail/segmentState.h"

using Obe::detail::SegmentState;

ObeDatabase::~ObeDatabase() {
    Obe::detail::DropBulletinsOf(*this);
    for (std::vector<ObeSegment*> segments = Segments(); !segments.empty(); segments.pop_back())
        Obe::DeleteSegment(segments.back());
}

ObeSegment* ObeDatabase::CreateSegment(HuxGUID guid) {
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

void ObeDatabase::NotifyChange(std::uint32_t) {}
