#include "qrx/queries/distance.h"

#include "platform/vek/api/construct.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/conversions.h"
#include "qrx/queries/results.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

constexpr HuxError kNoDistanceOfBodies{"distance", 0xE0120155, 121};
constexpr HuxError kBodiesCollide{"distance", 0xE0120193, 289};
constexpr HuxError kNoClosestEntities{"distance", 0xE0120155, 300};

struct Approach {
    VEK::closest_approach first;
    VEK::closest_approach second;
    bool colliding = false;
};

std::optional<Approach> approach_of(const QRxBODY& first, const QRxBODY& second) {
    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    Approach approach;
    const outcome result = KAPI_ENTITY_DISTANCE(xqrx::GetPointer(first), /*solid=*/true)
                               .compute_distance(xqrx::GetPointer(second), approach.first, approach.second);
    approach.colliding = result.error_number() == VEK::error::kTouching;
    if (!result.ok() && !approach.colliding) return std::nullopt;
    return approach;
}

}  // namespace

HuxResult compute_minimum_distance(const QRxBODY& first, const QRxBODY& second, double& distance,
                                   GqGePoint3d& onFirst, GqGePoint3d& onSecond, bool& colliding,
                                   bool wantEntities, QRxENTITY& ofFirst, QRxENTITY& ofSecond) {
    const std::optional<Approach> approach = approach_of(first, second);
    if (!approach) return kNoDistanceOfBodies;
    colliding = approach->colliding;
    distance = 0;
    if (colliding) return {};
    onFirst = to_gqge(approach->first.point);
    onSecond = to_gqge(approach->second.point);
    distance = onFirst.distanceTo(onSecond);
    if (wantEntities) {
        ofFirst = xqrx::MakeCurrency(approach->first.entity);
        ofSecond = xqrx::MakeCurrency(approach->second.entity);
    }
    return {};
}

HuxResult get_closest_entities(const QRxBODY& first, const QRxBODY& second, QRxENTITY& ofFirst,
                               QRxENTITY& ofSecond, int& firstIndex, int& secondIndex) {
    const std::optional<Approach> approach = approach_of(first, second);
    if (!approach) return kNoClosestEntities;
    if (approach->colliding) return kBodiesCollide;
    ofFirst = xqrx::MakeCurrency(approach->first.entity);
    ofSecond = xqrx::MakeCurrency(approach->second.entity);
    firstIndex = 1;
    secondIndex = 2;
    return {};
}

HuxResult create_sphere(const GqGePoint3d& centre, QRxBODY& sphere) {
    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    BODY* body = nullptr;
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(KAPI_CONSTRUCT::solid_sphere(to_kernel(centre), 2 * VEK::resabs, body)));
    sphere = xqrx::MakeCurrency(body);
    return {};
}

}  // namespace qrx
