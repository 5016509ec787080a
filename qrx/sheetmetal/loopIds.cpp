/*
 * Keeps loop ids on faces as attributes, where a face may carry several, and answers nesting
 * questions from the two tables of `QRxLoopContainmentData`. Most readers copy a face's ids into a
 * vector through `loop_ids_of`, which steps from one mark to the next with `NextLoopIdAttribute`.
 * The set-filling functions only insert, so a caller can gather over many faces or loops in one
 * set.
 */
#include "qrx/sheetmetal/loopIds.h"

#include <algorithm>

#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"

namespace qrx {
namespace {

std::vector<unsigned short> loop_ids_of(const QRxFACE& face) {
    std::vector<unsigned short> ids;
    // `NextLoopIdAttribute` may answer with the attribute it already stands on, so the `++attribs`
    // is what keeps the walk from finding the same mark for ever.
    for (VEK::entity_iterator<ENTITY, ATTRIB> attribs(entity_of(face));
         const QRxLoopIdAttribDef* mark = NextLoopIdAttribute(attribs); ++attribs)
        ids.push_back(mark->loopId);
    return ids;
}

}  // namespace

bool QRxLoopContainmentData::FirstContainsSecond(unsigned short first, unsigned short second) const {
    const auto entry = inner_.find(first);
    return entry != inner_.end() && entry->second.contains(second);
}

void QRxLoopContainmentData::GetInnerLoops(unsigned short id, QRxLoopIdSet& loops) const {
    if (const auto entry = inner_.find(id); entry != inner_.end())
        loops.insert(entry->second.begin(), entry->second.end());
}

void QRxLoopContainmentData::GetUncontainedLoops(QRxLoopIdSet& loops) const {
    for (const unsigned short id : outer_) {
        // The loop's own entry is passed over. With outer loops 1 and 3 and inner sets 1:{2} and
        // 2:{3}, loop 3 is held by 2, so only 1 is inserted.
        const auto holds = [&](const auto& entry) { return entry.first != id && entry.second.contains(id); };
        if (std::ranges::none_of(inner_, holds)) loops.insert(id);
    }
}

void CreateLoopIdAttribute(const QRxENTITY& entity, unsigned short id) {
    add_attrib<QRxLoopIdAttribDef>(entity_of(entity), id);
}

const QRxLoopIdAttribDef* NextLoopIdAttribute(VEK::entity_iterator<ENTITY, ATTRIB>& attribs) {
    return next_attrib<QRxLoopIdAttribDef>(attribs).second;
}

bool IsLateralFace(const QRxFACE& face) { return find_attrib_def<QRxLoopIdAttribDef>(face) != nullptr; }

bool FaceHasLoopId(const QRxFACE& face, unsigned short id) {
    return std::ranges::count(loop_ids_of(face), id) > 0;
}

void GetLoopIds(const QRxFACE& face, QRxLoopIdSet& ids) {
    for (const unsigned short id : loop_ids_of(face)) ids.insert(id);
}

unsigned short GetSmallestLoopId(const QRxFACE& face) {
    // The test comes first because `std::ranges::min` must not be given an empty range.
    return IsLateralFace(face) ? std::ranges::min(loop_ids_of(face)) : kNoLoopId;
}

void MoveLoopIds(const QRxFACE& from, const QRxFACE& to) {
    // The ids are copied before the first one is added, so the walk is over by the time `to`
    // changes, even if both are the same face.
    for (const unsigned short id : loop_ids_of(from)) CreateLoopIdAttribute(to, id);
}

void StripLoopIdAttributes(const QRxBODY& body) {
    for (FACE* face : VEK::faces_of(entity_of(body))) strip_attribs<QRxLoopIdAttribDef>(face);
}

}  // namespace qrx
