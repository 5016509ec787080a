/*
 * Fires rays at kernel entities and hands back what they hit. The ray calls meet in the list form
 * of ray_test_entities, which turns handles and vectors into kernel values and the entities found
 * back into handles; the other forms pass it one target and read their answer from its lists.
 * QRxRayTestBody adds a record of how its last test ended. Two predicates at the end ask the
 * kernel about loops and shells.
 */
#include "qrx/construction/rayTests.h"

#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/query.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"

bool QRxRayTestBody::test(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                          int maximumHits, const QRxBODY& body, ObeVector<QRxENTITY>& hits,
                          std::vector<double>& parameters) {
    result_ = kRunning;
    // Hits are appended to what the caller already holds, so only growth counts: 3 entries before
    // and 3 after is kMissed.
    const std::size_t known = hits.size();
    if (body.IsNULL()) {
        result_ = kNullBody;
    } else if (!qrx::ray_test_entities(start, direction, radius, maximumHits, {body}, hits, parameters)) {
        result_ = kFailed;
    } else {
        result_ = hits.size() > known ? kHit : kMissed;
    }
    return result_ == kHit;
}

bool QRxRayTestBody::test(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                          const QRxBODY& body, QRxENTITY& hit, double& parameter) {
    ObeVector<QRxENTITY> hits;
    std::vector<double> parameters;
    if (!test(start, direction, radius, 1, body, hits, parameters)) return false;
    // Both lists started empty here, so the front is this ray's hit. On a miss `hit` and
    // `parameter` keep their old values.
    hit = hits.front();
    parameter = parameters.front();
    return true;
}

namespace qrx {

bool ray_test_entity(const GqGePoint3d& start, const GqGeVector3d& direction, double radius, int maximumHits,
                     const QRxENTITY& entity, ObeVector<QRxENTITY>& hits, std::vector<double>& parameters) {
    ray_test_entities(start, direction, radius, maximumHits, {entity}, hits, parameters);
    return entity.IsNotNULL();
}

double ray_test_entity(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                       const QRxENTITY& entity, QRxENTITY& hit) {
    ObeVector<QRxENTITY> hits;
    std::vector<double> parameters;
    ray_test_entities(start, direction, radius, 1, {entity}, hits, parameters);
    hit = hits.empty() ? QRxENTITY() : hits.front();
    return hits.empty() ? -1.0 : parameters.front();
}

double ray_test_entity(const GqGePoint3d& from, const GqGePoint3d& to, double radius, const QRxENTITY& entity,
                       QRxENTITY& hit) {
    // Only the direction of `to - from` counts, since the list form makes it a unit vector; if the
    // points coincide, the answer is -1.
    return ray_test_entity(from, to - from, radius, entity, hit);
}

bool ray_test_entities(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                       int maximumHits, const ObeVector<QRxENTITY>& targets, ObeVector<QRxENTITY>& hits,
                       std::vector<double>& parameters) {
    // A zero vector gives no direction to fire along; both lists are left as they were.
    if (direction.isZeroLength()) return false;
    std::vector<ENTITY*> found;
    const outcome result =
        KAPI_INTERSECT_TEST::ray_test(to_kernel(start), to_kernel_unit(direction), radius, maximumHits,
                                      xqrx::GetPointers(targets), found, parameters);
    xqrx::AppendCurrencies(hits, found);
    return result.ok();
}

bool is_loop_external(const QRxLOOP& loop) {
    bool external = false;
    // A failed query answers false too.
    return KAPI_QUERY::is_loop_external(xqrx::GetPointer(loop), external).ok() && external;
}

bool is_shell_external(const QRxSHELL& shell) {
    VEK::shell_type type{};
    return KAPI_QUERY::is_shell_external(xqrx::GetPointer(shell), type).ok() &&
           type != VEK::shell_type::kVoid;
}

}  // namespace qrx
