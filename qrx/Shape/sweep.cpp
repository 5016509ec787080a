/*
 * Sweeps a profile or a solid tool along a path by one of two routes, which `compute` picks from
 * the interface type. The older route works on `swept_`, which starts as the profile or a sheet
 * made from it, calls free functions and then cleans the topology. The SDK route builds a kernel
 * object of the kind that the flags ask for, keeps it in `sweep_` and runs it. Both leave the body
 * in `swept_` and call `HandOverAnnotatedEntities` only after success.
 */
#include "qrx/Shape/sweep.h"

#include "platform/vek/api/solidSweep.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"

namespace {

constexpr HuxError kMissingInput{"Shape/sweep", 0xE0120155, 0};
constexpr HuxError kDraftTooSteep{"Shape/sweep", 0xE0120101, 0};

}  // namespace

// Entry i of `directions` belongs to entry i of `positions`. The kernel calls take a single count
// for both, so the lists must be equally long.
struct QRxSweep::Keyframes {
    std::vector<VEK::position> positions;
    std::vector<VEK::unit_vector> directions;

    int count() const { return static_cast<int>(positions.size()); }
};

QRxSweep::QRxSweep(QRxTagManager* tagManager, std::uint32_t interfaceType)
    : QRxShape(tagManager), interfaceType_(interfaceType) {
    // The agent gets no kernel object, since none exists yet: the SDK route makes one in
    // `compute`, and the older route calls free functions.
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kSweepAgent);
}

// A list pointer is kept only where its flag is set, so a list passed without the flag is never
// followed. Turning on `setNormalToSurface` or `setNeedTwist` later therefore calls for setting
// the lists as well.
QRxSweep::QRxSweep(const QRxENTITY& profile, const QRxBODY& path, ObeRef<QRxPartition> partition,
                   double draftAngle, double twistAngle, bool surface, QRxTagManager* tagManager,
                   bool needRail, const QRxBODY& rail, bool xScale, bool yScale, bool sweepParallel,
                   bool normalToSurface, ObeVector<QRxFACE>* normalFaces, bool normalWorkplane,
                   const GqGeVector3d& workplaneNormal, bool needTwist, ObeVector<GqGePoint3d>* twistPoints,
                   ObeVector<GqGeVector3d>* twistDirs, std::uint32_t interfaceType)
    : QRxShape(tagManager),
      profile_(profile),
      path_(path),
      rail_(rail),
      draftAngle_(draftAngle),
      twistAngle_(twistAngle),
      surface_(surface),
      needRail_(needRail),
      xScale_(xScale),
      yScale_(yScale),
      sweepParallel_(sweepParallel),
      normalToSurface_(normalToSurface),
      normalWorkplane_(normalWorkplane),
      needTwist_(needTwist),
      normalFaces_(normalToSurface ? normalFaces : nullptr),
      workplaneNormal_(workplaneNormal),
      twistPoints_(needTwist ? twistPoints : nullptr),
      twistDirs_(needTwist ? twistDirs : nullptr),
      partition_(partition),
      interfaceType_(interfaceType) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kSweepAgent);
}

// Sets no agent, because the kernel object does the recording on the SDK route. From here on a
// non-null `tool_` is what marks the operation as a solid sweep.
QRxSweep::QRxSweep(const QRxBODY& tool, const QRxBODY& path, ObeRef<QRxPartition> partition,
                   bool /*keepTool*/, bool sweepParallel, double twistAngle, const GqGePoint3d& twistPoint,
                   const GqGeVector3d& twistAxis, const GqGeVector3d& orientation, ObeVector<QRxBODY> blanks,
                   qrx::Bool_type booleanType, QRxTagManager* tagManager, std::uint32_t interfaceType)
    : QRxShape(tagManager),
      tool_(tool),
      path_(path),
      twistAngle_(twistAngle),
      sweepParallel_(sweepParallel),
      twistPoint_(twistPoint),
      twistAxis_(twistAxis),
      orientation_(orientation),
      blanks_(std::move(blanks)),
      booleanType_(booleanType),
      partition_(partition),
      interfaceType_(interfaceType) {}

QRxSweep::~QRxSweep() { DestroyAnnoAgent(); }

HuxResult QRxSweep::compute() {
    // Lasts to the end of the call, so that whichever route is taken runs wholly under this
    // partition.
    const QRxSetActivePartition scope(partition_);
    return TakesSDKPath(interfaceType_) ? computeUsingSDKInterface() : computeUsingOldInterface();
}

// The workplane normal wins over the faces. Without it, a single planar face gives its plane's
// normal, while two planar faces or one curved face give nothing, and the callers then pass the
// whole list to the kernel. The list pointer is followed without a test, so `lacksNormalFaces`
// must be ruled out first.
std::optional<GqGeVector3d> QRxSweep::fixedNormal() const {
    if (normalWorkplane_) return workplaneNormal_;
    if (normalFaces_->size() == 1 && qrx::is_PlanarFace(normalFaces_->front()))
        return qrx::plane_normal(normalFaces_->front());
    return std::nullopt;
}

// Gives empty lists where no twist is wanted or a list is missing. The points set the count: with
// 3 points and 2 directions `at(2)` throws, while with 2 points and 3 directions the third
// direction is passed over.
QRxSweep::Keyframes QRxSweep::keyframes() const {
    Keyframes result;
    for (std::size_t i = 0; needTwist_ && !lacksTwists() && i < twistPoints_->size(); ++i) {
        result.positions.push_back(qrx::to_kernel((*twistPoints_)[i]));
        result.directions.push_back(qrx::to_kernel_unit(twistDirs_->at(i)));
    }
    return result;
}

// Wraps the legacy calls in the annotation steps. Keyframes are read only for the kinds that use
// them, so a short list of directions can't make a rail or normal sweep throw.
HuxResult QRxSweep::computeUsingOldInterface() {
    // Reading these can throw, which must not leave the tracking on.
    const Keyframes frames = needRail_ || normalToSurface_ ? Keyframes() : keyframes();
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    const HuxResult result = sweepWithLegacyCalls(frames);

    if (result.IsOk() && UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    ObeVector<QRxENTITY> touched{swept_, path_};
    // After a failure `swept_` can be null, so null handles are taken out before the list is
    // passed on.
    std::erase(touched, QRxENTITY());
    if (oldAnnotations) FinishOldAnnotations(result, touched);
    return result;
}

HuxResult QRxSweep::sweepWithLegacyCalls(const Keyframes& frames) {
    if (tool_.IsNotNULL()) return kMissingInput;
    swept_ = profile_;
    if (qrx::is_FACE(profile_)) {
        // Emptied first, so that the null test below passes only on a sheet that was really made,
        // not on what the assignment above left.
        swept_ = {};
        qrx::make_sheet_from_face(QRxActivePartition::Get(), QRxFACE(profile_), swept_);
        if (swept_.IsNULL()) return kMissingInput;
    }
    HUX_RETURN_UNLESS_OK(sweepLegacyKind(frames));
    // Reached only after a successful sweep. The outcome of the cleaning becomes the result, so a
    // failure here is reported although `swept_` already holds the swept body.
    return qrx::result_from_sweep_outcome(KAPI_CLEAN_TOPOLOGY::clean(xqrx::GetPointer(swept_)),
                                          qrx::kPathSweep);
}

HuxResult QRxSweep::sweepLegacyKind(const Keyframes& frames) {
    ENTITY* profile = xqrx::GetPointer(QRxENTITY(swept_));
    const BODY* path = xqrx::GetPointer(path_);
    qrx::SweepOptions options = qrx::sweep_options(surface_);
    if (!surface_) options.set_solid(true);
    BODY* body = nullptr;
    HuxResult result;
    if (needRail_) {
        options.set_x_rail_scaling(xScale_);
        options.set_y_rail_scaling(yScale_);
        result = qrx::two_rail_sweep(profile, path, xqrx::GetPointer(rail_), options, body);
    } else if (normalToSurface_) {
        if (lacksNormalFaces()) return kMissingInput;
        const std::optional<GqGeVector3d> normal = fixedNormal();
        result = normal ? qrx::plane_normal_sweep(profile, path, qrx::to_kernel_unit(*normal), options, body)
                        : qrx::surface_normal_sweep(
                              profile, path, ENTITY_LIST(xqrx::GetPointers(*normalFaces_)), options, body);
    } else {
        // A parallel sweep gets a draft of 0 below, whatever was set, so a steep angle is refused
        // only for the other sweeps.
        if (!sweepParallel_ && !qrx::is_valid_draft_angle(draftAngle_)) return kDraftTooSteep;
        if (lacksTwists()) return kMissingInput;
        options.set_do_rigid_sweep(sweepParallel_);
        options.set_draft_angle(sweepParallel_ ? 0 : draftAngle_);
        options.set_twist_angle(twistAngle_);
        // The count is 0 unless keyframes were asked for; the call is made either way.
        options.set_framed_rail(path, frames.count(), frames.positions.data(), frames.directions.data())
            .ignore();
        result = qrx::perpendicular_sweep(profile, path, options, body);
    }
    // If no body comes back, `swept_` stays on the profile or sheet that went in.
    if (body) swept_ = xqrx::MakeCurrency(body);
    return result;
}

HuxResult QRxSweep::computeUsingSDKInterface() { return tool_.IsNULL() ? sweepProfile() : sweepSolid(); }

// The base class is told of the new object before the assignment to `sweep_` destroys the one from
// an earlier `compute`. The reference is valid until the next call of this method.
template <class Sweep>
Sweep& QRxSweep::make() {
    auto made = std::make_unique<Sweep>();
    Sweep& sweep = *made;
    SetKapiObj(&sweep);
    sweep_ = std::move(made);
    return sweep;
}

// Takes the first kind whose flag is set, in the order parallel, rail, normal, twist, and else
// perpendicular. With both parallel and rail set, the rail is ignored here, whereas
// `sweepLegacyKind` tests the rail first. The draft and twist angles reach only the perpendicular
// kind. `sweepProfile` has to check the input beforehand, since the lists are followed here.
KAPI_SWEEP_BASE& QRxSweep::makeProfileSweep() {
    ENTITY* profile = xqrx::GetPointer(profile_);
    const BODY* path = xqrx::GetPointer(path_);
    if (sweepParallel_) {
        auto& sweep = make<KAPI_RIGID_SWEEP>();
        sweep.set(profile, path).ignore();
        return sweep;
    }
    if (needRail_) {
        auto& sweep = make<KAPI_TWO_RAIL_SWEEP>();
        sweep.set(profile, path, xqrx::GetPointer(rail_)).ignore();
        sweep.set_x_scaling(xScale_).ignore();
        sweep.set_y_scaling(yScale_).ignore();
        return sweep;
    }
    if (normalToSurface_) {
        auto& sweep = make<KAPI_SURF_NORMAL_SWEEP>();
        if (const std::optional<GqGeVector3d> normal = fixedNormal()) {
            sweep.set(profile, path, qrx::to_kernel_unit(*normal)).ignore();
        } else {
            const std::vector<FACE*> faces = xqrx::GetPointers(*normalFaces_);
            sweep.set(profile, path, static_cast<int>(faces.size()), faces.data()).ignore();
        }
        return sweep;
    }
    if (needTwist_) {
        auto& sweep = make<KAPI_KEYFRAME_SWEEP>();
        const Keyframes frames = keyframes();
        sweep.set(profile, path, frames.count(), frames.positions.data(), frames.directions.data()).ignore();
        return sweep;
    }
    auto& sweep = make<KAPI_PERP_SWEEP>();
    sweep.set(profile, path).ignore();
    sweep.set_draft_angle(draftAngle_).ignore();
    sweep.set_twist_angle(twistAngle_, /*overall=*/true).ignore();
    return sweep;
}

HuxResult QRxSweep::sweepProfile() {
    // Checks just what the chosen kind will read: nothing for parallel or rail, the face list for
    // normal, the keyframe lists for twist, and the profile and draft angle for the perpendicular
    // kind.
    if (!sweepParallel_ && !needRail_) {
        if (normalToSurface_ ? lacksNormalFaces() : lacksTwists()) return kMissingInput;
        if (!normalToSurface_ && !needTwist_) {
            if (profile_.IsNULL()) return kMissingInput;
            if (!qrx::is_valid_draft_angle(draftAngle_)) return kDraftTooSteep;
        }
    }
    KAPI_SWEEP_BASE& sweep = makeProfileSweep();
    // Only a sheet needs these settings; for a solid the kernel object keeps what it starts with.
    if (surface_) {
        sweep.set_solid(false).ignore();
        sweep.set_double_sided(false).ignore();
    }
    // Ends after `finish` has returned, so the hand-over in there still falls within the scope.
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    BODY* body = nullptr;
    const outcome swept = sweep.compute(body);
    return finish(swept, body);
}

HuxResult QRxSweep::sweepSolid() {
    auto& sweep = make<KAPI_SOLID_SWEEP>();
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    sweep.set(xqrx::GetPointer(tool_), xqrx::GetPointer(path_)).ignore();
    // Parallel beats the orientation vector, and a vector of zero length stands for none, which
    // leaves the tool perpendicular to the path.
    if (sweepParallel_) {
        sweep.set_orientation_rigid().ignore();
    } else if (!orientation_.isZeroLength()) {
        sweep.set_orientation_aligned(qrx::to_kernel_unit(orientation_)).ignore();
    } else {
        sweep.set_orientation_perpendicular().ignore();
    }
    // A twist below the kernel's absolute resolution counts as none. With an angle of 0 the axis
    // is thus not turned into a unit vector and may stay zero.
    if (std::abs(twistAngle_) >= VEK::get_resabs()) {
        sweep.set_tool_twist(twistAngle_, qrx::to_kernel_unit(twistAxis_), qrx::to_kernel(twistPoint_))
            .ignore();
    }
    sweep.set_blank_bodies(xqrx::GetPointers(blanks_), qrx::to_kernel_bool_type(booleanType_)).ignore();
    BODY* body = nullptr;
    const outcome swept = sweep.compute(body);
    return finish(swept, body);
}

// Shared end of both SDK sweeps. `swept_` changes only after the hand-over, so until then it holds
// its earlier value, and a failed sweep leaves it alone.
HuxResult QRxSweep::finish(const outcome& swept, BODY* body) {
    if (swept.ok()) {
        HandOverAnnotatedEntities();
        swept_ = xqrx::MakeCurrency(body);
    }
    return qrx::result_from_sweep_outcome(swept, qrx::kPathSweep);
}

// Both queries rest on what the base class has tracked; this class keeps no records of its own.
void QRxSweep::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxSweep::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
