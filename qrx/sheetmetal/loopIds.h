#pragma once

#include <cstdint>

#include "platform/hux/hashedMap.h"
#include "platform/hux/sequentialSet.h"
#include "platform/obe/allocator.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/handles.h"

class QRxLoopIdAttribDef;

// A loop id names one closed loop of a profile. The lateral faces of the body swept from that loop carry it.
namespace qrx {

inline constexpr unsigned short kNoLoopId = 65535;

struct QRxLoopIdHash {
    std::uint32_t operator()(unsigned short id) const { return id; }
    /// A number below `n`.
    std::uint32_t operator()(unsigned short id, std::uint32_t n) const { return id % n; }
};

using QRxLoopIdSet = HuxSequentialSet<unsigned short, QRxLoopIdHash, std::equal_to<unsigned short>,
                                      ObeAllocator<unsigned short>>;
template <class Value>
using QRxLoopIdMap = HuxHashedMap<unsigned short, Value, QRxLoopIdHash, std::equal_to<unsigned short>,
                                  ObeAllocator<std::pair<unsigned short, Value>>>;

/// How the loops of a profile nest. The queries add to their sets.
class QRxLoopContainmentData {
public:
    QRxLoopContainmentData() = default;
    /// `outer` are the loops that enclose material; `inner` gives for a loop those directly inside it.
    QRxLoopContainmentData(const QRxLoopIdSet& outer, const QRxLoopIdMap<QRxLoopIdSet>& inner)
        : outer_(outer), inner_(inner) {}

    const QRxLoopIdSet& GetOuterLoops() const { return outer_; }
    bool IsOutsideLoop(unsigned short id) const { return outer_.contains(id); }
    /// Only directly.
    bool FirstContainsSecond(unsigned short first, unsigned short second) const;
    void GetInnerLoops(unsigned short id, QRxLoopIdSet& loops) const;
    /// The outer loops that lie in no other loop.
    void GetUncontainedLoops(QRxLoopIdSet& loops) const;

private:
    QRxLoopIdSet outer_;
    QRxLoopIdMap<QRxLoopIdSet> inner_;
};

/// Adds one more id, whichever the entity has.
void CreateLoopIdAttribute(const QRxENTITY& entity, unsigned short id);
/// Advances until it stands on a loop id, which may be the present attribute; null at the end.
const QRxLoopIdAttribDef* NextLoopIdAttribute(VEK::entity_iterator<ENTITY, ATTRIB>& attribs);
/// Whether the face has any.
bool IsLateralFace(const QRxFACE& face);
bool FaceHasLoopId(const QRxFACE& face, unsigned short id);
void GetLoopIds(const QRxFACE& face, QRxLoopIdSet& ids);
/// `kNoLoopId` for a face without any.
unsigned short GetSmallestLoopId(const QRxFACE& face);
/// Adds the ids of `from`, which keeps them, to `to`.
void MoveLoopIds(const QRxFACE& from, const QRxFACE& to);
/// From the faces only.
void StripLoopIdAttributes(const QRxBODY& body);

}  // namespace qrx
