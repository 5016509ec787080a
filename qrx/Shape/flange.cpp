/*
 * Builds a bent sheet body in stages on a single profile body: it is extruded, trimmed by up to
 * two bounds, reduced by the cuts and then bent. A failure while extruding or trimming ends the
 * work at once and deletes bodies that have no further use. A failure among the cuts or bends is
 * remembered while the remaining steps still run. The bends are first gathered in one bend object
 * and then applied by a single compute.
 */
#include "qrx/Shape/flange.h"

#include "platform/vek/api/bend.h"
#include "qrx/Shape/extrude.h"
#include "qrx/construction/booleans.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"

namespace {

VEK::unit_vector unit_of(const double (&v)[3]) { return {v[0], v[1], v[2]}; }
VEK::position position_of(const double (&v)[3]) { return {v[0], v[1], v[2]}; }

// Null bodies are skipped, so the clean-up paths can pass a bound that was not given.
void delete_if_set(const QRxBODY& body) {
    if (!body.IsNULL()) qrx::delete_entity(body);
}

}  // namespace

QRxFlangeBendPart::QRxFlangeBendPart(const QRxBODY& body, QRxTagManager* tagManager)
    : QRxShape(tagManager), body_(body) {
    SetKapiObj(new VEK::KAPI_BEND(static_cast<VEK::BODY*>(xqrx::GetPointer(body))));
}

// The agent goes first, while the kernel object still exists. That object was allocated in the
// constructor, and this class deletes it.
QRxFlangeBendPart::~QRxFlangeBendPart() {
    DestroyAnnoAgent();
    delete GetKapiObj();
}

VEK::KAPI_BEND* QRxFlangeBendPart::bend() const { return static_cast<VEK::KAPI_BEND*>(GetKapiObj()); }

void QRxFlangeBendPart::set_bend(const VEK::unit_vector& into, double radius, const VEK::position& root,
                                 const VEK::unit_vector& towardsCentre, double angle) {
    if (bend()) bend()->set_bend(into, radius, root, towardsCentre, angle, 0, nullptr);
}

void QRxFlangeBendPart::set_bend(const VEK::unit_vector& into, double radius, const VEK::position& root,
                                 const VEK::unit_vector& towardsCentre, double angle, std::uint64_t count,
                                 VEK::position* points) {
    if (bend()) bend()->set_bend(into, radius, root, towardsCentre, angle, count, points);
}

HuxResult QRxFlangeBendPart::compute() {
    const QRxSetActivePartition inPartition(body_);
    return qrx::result_from_outcome(bend()->compute(/*detect_self_intersection=*/true));
}

QRxFlange::QRxFlange(const ObeRef<QRxPartition>& partition, const QRxBODY& profile,
                     const std::vector<QRxBODY>& cutBodies, const GqGeVector3d& direction,
                     const std::vector<BK::Bend>& bends, const QRxCOEDGE& coedge, const QRxBODY& firstBound,
                     const QRxBODY& secondBound, bool extrudeOnly, QRxTagManager* tagManager)
    : partition_(partition),
      profile_(profile),
      cutBodies_(cutBodies.begin(), cutBodies.end()),
      direction_(direction),
      bends_(bends),
      coedge_(coedge),
      tagManager_(tagManager),
      firstBound_(firstBound),
      secondBound_(secondBound),
      extrudeOnly_(extrudeOnly) {}

QRxFlange::~QRxFlange() = default;

HuxResult QRxFlange::compute() {
    QRxExtrude extrusion(partition_, profile_, direction_, 0.0, tagManager_, /*makeSheet=*/false,
                         QRxTagManager::kAnnotationAgent);
    if (const HuxResult extruded = extrusion.compute(); !extruded.IsOk()) {
        for (const QRxBODY& cut : cutBodies_) delete_if_set(cut);
        return extruded;
    }
    // Leaves before the trims, cuts and bends, so the bounds and cut bodies are neither used nor
    // deleted here.
    if (extrudeOnly_) return {};

    bool changed = false;
    if (!firstBound_.IsNULL()) {
        if (const HuxResult trimmed =
                qrx::intersect(firstBound_, profile_, changed, false, false, false, true);
            !trimmed.IsOk()) {
            delete_if_set(profile_);
            delete_if_set(firstBound_);
            delete_if_set(secondBound_);
            return trimmed;
        }
    }
    if (!secondBound_.IsNULL()) {
        if (const HuxResult trimmed =
                qrx::intersect(secondBound_, profile_, changed, false, false, false, true);
            !trimmed.IsOk()) {
            // Only the second bound is left to delete: the first was either null or spent in the
            // trim above.
            delete_if_set(profile_);
            delete_if_set(secondBound_);
            return trimmed;
        }
    }

    HuxResult result;
    // Keeps the earliest failure. If the second cut and the bends both fail, the caller gets the
    // second cut's result, because `result` is no longer ok when the bends report.
    const auto keep_first = [&](const HuxResult& step) {
        if (result.IsOk() && !step.IsOk()) result = step;
    };
    for (const QRxBODY& cut : cutBodies_) {
        const HuxResult subtracted = qrx::subtract(cut, profile_, changed, false, false, false, true);
        // A cut that failed is deleted here, and the loop goes on to the next one.
        if (!subtracted.IsOk()) delete_if_set(cut);
        keep_first(subtracted);
    }

    if (bends_.empty()) return result;
    QRxFlangeBendPart bendPart(profile_, tagManager_);
    for (const BK::Bend& given : bends_) {
        BK::Bend bend(given);
        const VEK::unit_vector into = unit_of(bend.into), towards = unit_of(bend.towards_centre);
        const VEK::position root = position_of(bend.root);
        // Without points the short overload passes a count of 0 and a null pointer. With three
        // points, the loop below converts the three and passes them with the count 3.
        if (bend.point_count == 0) {
            bendPart.set_bend(into, bend.radius, root, towards, bend.angle);
            continue;
        }
        std::vector<VEK::position> points;
        for (std::uint64_t k = 0; k < bend.point_count; ++k) points.push_back(position_of(bend.points[k]));
        bendPart.set_bend(into, bend.radius, root, towards, bend.angle, bend.point_count, points.data());
    }
    // The bends run even after a failed cut, on the profile as the cuts left it.
    keep_first(bendPart.compute());
    return result;
}
