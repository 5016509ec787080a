/*
 * Bends a body about a line, or unbends it, by driving the kernel's bend and unbend operations
 * from qrx handles. For a bend, set_bend stores the frame and the points; compute then splits the
 * body into lumps, finds where the bend plane crosses each one, runs one or more kernel passes and
 * joins the lumps again. Each pass registers its kernel object and an annotation scope with the
 * owning shape and withdraws them before that object dies. The unbend side keeps one kernel object
 * for its whole life, so its queries read the same object that compute ran.
 */
#include "qrx/Shape/bendPart.h"

#include <algorithm>

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/bend.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using GqGe::to_gqge;
using GqGe::to_kernel;
using GqGe::to_kernel_unit;

namespace {

/// Below it each section lists at most one new bend-plane edge a pass; from it on, all of them.
constexpr std::int32_t kEveryBendPlaneEdge = 2500;
/// From it on both sides are bent by at most one repeated pass.
constexpr std::int32_t kOneRepeatedPass = 2800;
constexpr VEK::error_code kNoBendSection = 119024;
/// From this algorithm version on, the disk that cuts the bend plane reaches just past the body.
constexpr int kNearerDisk = 230;

// Used where there are fewer than two points to fix the line, and where a bend ran without error
// but found no section to work on.
outcome no_bend_section() { return outcome(kNoBendSection); }

}  // namespace

/// What a bend part bends with, and what it found.
class BendPart {
public:
    BendPart(const QRxBODY& body, std::int32_t version, bool* callerFlag, QRxBendPart* owner);
    virtual ~BendPart();

    /// Bends each lump of the body and combines them again. Every lump comes back into the body, also after a
    /// failure, which is the first one's.
    outcome bend(std::size_t& pointsUsed);

    // While bend() runs this is the lump in hand; the whole body is put back before the lumps are
    // combined.
    QRxBODY body;
    bool reportError = true;
    bool failed = false;
    bool computeFlag = true;
    // Negated before each repeated pass, which flips the normal U x V while V stays.
    GqGeVector3d U;
    GqGeVector3d V;
    double first = 0;
    // The total for both sides when `bothSides` is set; a pass then gets half of it.
    double second = 0;
    bool bothSides = false;
    bool modeFlag = false;
    // Not owned and may be null. It is toggled each time U is negated, so the two change in step.
    bool* callerFlag;
    // Read as pairs in the first pass. Repeated passes overwrite them with the start vertices of
    // the listed edges, index for index, which is why bend() restores them for the next lump.
    std::vector<GqGePoint3d> points;
    // Only grows. An edge is added once, and growth during a pass is what calls for another pass.
    std::vector<QRxEDGE> listedEdges;
    // Back pointer to the shape that owns this object through `state_`, hence not deleted here.
    QRxBendPart* owner;
    // The caller's number, compared with the limits 2500 and 2800. The limit for the disk is
    // compared with the kernel's algorithm version instead.
    std::int32_t version;

private:
    outcome bend_body(std::size_t& pointsUsed);
    // `start` is the index of the first point to use and counts only in repeated passes; the first
    // pass finds its own positions.
    outcome bend_pass(const GqGePoint3d& middle, std::size_t start, bool isFirst, std::size_t& pointsUsed);
    /// One position on each section of the bend plane that a pair of the points crosses.
    std::vector<GqGePoint3d> find_bend_points(const GqGePoint3d& middle, const GqGeVector3d& normal) const;
};

BendPart::BendPart(const QRxBODY& body, std::int32_t version, bool* callerFlag, QRxBendPart* owner)
    : body(body), callerFlag(callerFlag), owner(owner), version(version) {}

BendPart::~BendPart() = default;

outcome BendPart::bend(std::size_t& pointsUsed) {
    pointsUsed = 0;
    const std::vector<GqGePoint3d> saved = points;
    const QRxBODY whole = body;
    VEK::vek_array<VEK::BODY*> lumps;
    if (const outcome separated = KAPI_TOPT::separate_body(xqrx::GetPointer(whole), lumps); !separated.ok())
        return separated;
    outcome result;
    // The first failure ends the bending, so later lumps stay unbent but are still combined below.
    for (VEK::BODY* lump : lumps) {
        body = xqrx::MakeCurrency(lump);
        result = bend_body(pointsUsed);
        points = saved;
        if (!result.ok()) break;
    }
    // Every lump goes back into the caller's body, whatever became of the others.
    body = whole;
    // Starts at 1 because the first lump is taken to be still in `whole`. A combine failure is
    // kept only if nothing failed before it, and it does not stop the remaining lumps from going
    // back.
    for (std::size_t i = 1; i < lumps.size(); ++i) {
        const outcome combined = KAPI_TOPT::combine_bodies(lumps[i], xqrx::GetPointer(whole));
        if (result.ok() && !combined.ok()) result = combined;
    }
    // Merging waits until the lumps are joined and is done only on success; its own outcome does
    // not count.
    if (result.ok()) KAPI_LEGACY::merge_faces(xqrx::GetPointer(whole), KAPI_LEGACY::kAnySurfaceKind).ignore();
    // Finding nothing to bend is a failure too, whatever the report-error flag makes of it.
    failed = !result.ok() || pointsUsed == 0;
    return result;
}

outcome BendPart::bend_body(std::size_t& pointsUsed) {
    if (points.size() < 2) return no_bend_section();
    // The root of the bend plane in all passes: points (0,0,0) and (10,0,0) give (5,0,0).
    const GqGePoint3d middle = points[0] + (points[1] - points[0]) * 0.5;
    std::size_t listed = listedEdges.size();
    outcome result = bend_pass(middle, 0, /*isFirst=*/true, pointsUsed);
    // Repeats while the last pass listed new edges. Say the first pass adds 3 edges to an empty
    // list: points 0 to 2 are filled from them and the next pass starts at 0. If that pass adds 2
    // more, points 3 and 4 are filled and the following one starts at 3.
    for (int repeats = 0; result.ok() && bothSides && listedEdges.size() > listed;) {
        // From version 2800 on, the first repeat runs with `repeats` at 1 and the second stops
        // here at 2. Below it, repeats end when a pass fails or lists nothing new.
        if (++repeats >= 2 && version >= kOneRepeatedPass) break;
        points.resize(listedEdges.size());
        for (std::size_t i = listed; i < listedEdges.size(); ++i) {
            points[i] = to_gqge(xqrx::GetPointer(listedEdges[i])->start()->coords());
        }
        // Reverses the normal that bend_pass derives, so the next pass bends from the same plane
        // towards the other side.
        U.negate();
        if (callerFlag) *callerFlag = !*callerFlag;
        // Must be taken before `listed` moves on, or the pass would be given an empty range of
        // points.
        const std::size_t start = listed;
        listed = listedEdges.size();
        result = bend_pass(middle, start, /*isFirst=*/false, pointsUsed);
    }
    return result;
}

outcome BendPart::bend_pass(const GqGePoint3d& middle, std::size_t start, bool isFirst,
                            std::size_t& pointsUsed) {
    // The owner refers to this local object until the links are cut at the end, so an early return
    // in between would have to cut them first.
    auto bend = std::make_unique<VEK::KAPI_BEND>(xqrx::GetPointer(body));
    owner->SetKapiObj(bend.get());
    owner->SetAnnoAgent(bend.get(), QRxShape::kBendPartAgent);
    owner->scope_ = std::make_unique<QRxAnnoScopeCtrl>(owner, owner->GetTagManager());

    const GqGeVector3d normal = U.crossProduct(V).normal();
    std::vector<GqGePoint3d> found;
    if (isFirst) {
        found = find_bend_points(middle, normal);
    } else {
        // Points before `start` stand for edges listed earlier; only the new ones are bent from.
        found.assign(points.begin() + static_cast<std::ptrdiff_t>(start), points.end());
    }
    outcome result;
    if (!found.empty()) {
        std::vector<VEK::position> positions;
        for (const GqGePoint3d& point : found) positions.push_back(to_kernel(point));
        // On both sides, a `second` of 90 reaches the kernel as 45 in each pass.
        bend->set_bend(to_kernel_unit(normal), first, to_kernel(middle), to_kernel_unit(V),
                       bothSides ? second / 2 : second, positions.size(), positions.data());
        bend->set_mode(modeFlag ? 0 : 1);
        result = bend->compute(computeFlag);
        // Annotations are handed on while the bend still exists and before they are cleaned up; a
        // failed bend hands on none.
        if (result.ok() && owner->GetTagManager()) owner->GetTagManager()->ProcessAnnotatedEntities(*owner);
        owner->scope_->CleanUpAnno().ignore();
    }
    // Edges that the bend has in its plane become the starting places of the next pass.
    if (result.ok() && bothSides) {
        VEK::vek_array<int> tags;
        bend->get_bend_section_tags(tags);
        const auto is_listed = [&](VEK::EDGE* edge) {
            return std::ranges::find(listedEdges, xqrx::MakeCurrency(edge)) != listedEdges.end();
        };
        for (const int tag : tags) {
            VEK::ENTITY_LIST coedges;
            bend->get_bend_plane_coedges(tag, coedges);
            std::vector<VEK::EDGE*> edges;
            for (VEK::ENTITY* coedge : coedges) edges.push_back(static_cast<VEK::COEDGE*>(coedge)->edge());
            if (edges.empty()) continue;
            // Take a section with three edges, one of them already listed: the older branch adds
            // none, the newer one adds the other two. With none listed, the older branch adds just
            // the first.
            if (version < kEveryBendPlaneEdge) {
                if (std::ranges::none_of(edges, is_listed))
                    listedEdges.push_back(xqrx::MakeCurrency(edges.front()));
            } else {
                // The list is searched afresh for each edge, so an edge reached through two
                // coedges is added once.
                for (VEK::EDGE* edge : edges) {
                    if (!is_listed(edge)) listedEdges.push_back(xqrx::MakeCurrency(edge));
                }
            }
        }
    }
    // All three links are cut before `bend` is destroyed on return.
    owner->scope_.reset();
    owner->DestroyAnnoAgent();
    owner->SetKapiObj(nullptr);
    // Counted even when the kernel fails, so a zero total means that no positions were found, not
    // that a computation failed.
    pointsUsed += found.size();
    return result;
}

std::vector<GqGePoint3d> BendPart::find_bend_points(const GqGePoint3d& middle,
                                                    const GqGeVector3d& normal) const {
    std::vector<GqGePoint3d> found;
    VEK::BODY* kernelBody = xqrx::GetPointer(body);
    const VEK::position centre = to_kernel(middle);
    const VEK::unit_vector across = to_kernel_unit(normal);
    // The bend plane cuts the body only to show its sections; the bracket takes the cut back.
    KAPI_HISTORY::NOP_Operator bracket;
    // The body is really changed from here to nop_end, so every way out has to pass that call.
    // Results are kept as plain points, which outlast the cut; the faces it makes do not.
    bracket.nop_begin().ignore();
    VEK::box bounds;
    KAPI_BBOX::get_box(kernelBody, bounds).ignore();
    int major = 0, minor = 0;
    VEK::get_algorithm_version(major, minor).ignore();
    const double diagonal = bounds.diagonal().len();
    // Every point of the box is within half a diagonal of its middle, so adding the distance from
    // `centre` covers the box. With a diagonal of 10 and `centre` 3 away from the middle, the
    // radius is 8, against 20 in the older branch.
    const double radius = major < kNearerDisk
                              ? 2 * diagonal
                              : VEK::distance(centre, bounds.low() + bounds.diagonal() / 2) + diagonal / 2;
    VEK::FACE* disk = nullptr;
    VEK::BODY* sheet = nullptr;
    VEK::LUMP* lump = nullptr;
    VEK::SHELL* shell = nullptr;
    // Wraps the disk as face, shell, lump and body for the boolean. A failing step skips the cut,
    // and then only faces that already lay in the plane can match below.
    if (KAPI_CONSTRUCT::planar_disk(centre, across, radius, disk).ok() && KAPI_BREP::add_shell(shell).ok() &&
        KAPI_BREP::set_face(shell, disk).ok() && KAPI_BREP::add_lump(lump).ok() &&
        KAPI_BREP::set_shell(lump, shell).ok() && KAPI_BREP::add_body(sheet).ok() &&
        KAPI_BREP::set_lump(sheet, lump).ok()) {
        // The tests below compare face and vertex coordinates directly with `centre`, applying no
        // transform, so the body's own is removed before the cut.
        KAPI_EUCLIDEAN_TRANSFORM::remove_transform(kernelBody).ignore();
        VEK::KAPI_BOOLEAN boolean;
        boolean.set_allow_mixed_wire_and_face(true).ignore();
        boolean.set_legacy_single_sided_sheet_behavior(true).ignore();
        boolean.do_full_boolean(sheet, kernelBody, VEK::BOOL_TYPE::kSubtraction).ignore();
    }
    // Distance from the bend plane on either side: with `centre` at height 5 and an upright
    // normal, a point at height 5.2 gives 0.2.
    const auto off_plane = [&](const VEK::position& at) { return std::abs(VEK::dot(at - centre, across)); };
    for (VEK::FACE* face : VEK::faces_of(kernelBody)) {
        // Being parallel is not enough, as a face at another height would pass too, so the root
        // point is tested as well. The normals may point opposite ways.
        const auto* flat = dynamic_cast<const VEK::plane*>(face->equation());
        // A section lies in the bend plane.
        if (!flat || !VEK::biparallel(flat->normal(), across, 1e-9) ||
            off_plane(flat->root_point()) >= VEK::resabs)
            continue;
        // Points count in twos: five of them give the pairs 0-1 and 2-3, and the last is left out.
        for (std::size_t pair = 0; pair + 1 < points.size(); pair += 2) {
            const VEK::position first = to_kernel(points[pair]);
            VEK::FACE* crossing = nullptr;
            // The probe face has the line between the two points as one side and extends one unit
            // along the normal. A pair for which it cannot be made is passed over.
            if (!KAPI_CONSTRUCT::parallelogram_face(first, to_kernel(points[pair + 1]), first + across,
                                                    crossing)
                     .ok())
                continue;
            VEK::BODY* section = nullptr;
            const bool meets = KAPI_LEGACY::face_face_int(crossing, face, section).ok() && section;
            if (!meets) continue;
            for (const VEK::VERTEX* vertex : VEK::vertices_of(face)) {
                if (off_plane(vertex->coords()) < VEK::resabs) {
                    found.push_back(to_gqge(vertex->coords()));
                    break;
                }
            }
            // One crossing pair settles the face, so a section that several pairs cross still
            // gives at most one position.
            break;
        }
    }
    bracket.nop_end().ignore();
    return found;
}

QRxBendPart::QRxBendPart(const QRxBODY& body, long version, bool* callerFlag, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      state_(std::make_unique<BendPart>(body, static_cast<std::int32_t>(version), callerFlag, this)) {}

QRxBendPart::~QRxBendPart() {
    scope_.reset();
    DestroyAnnoAgent();
}

// Only stores the input, replacing any earlier points. `u` and `v` must not be parallel, since the
// bend normal is their cross product.
void QRxBendPart::set_bend(GqGeVector3d u, GqGeVector3d v, double first, double second, bool bothSides,
                           bool modeFlag, const QRxBendPoints& points) {
    if (!state_) return;
    state_->U = u.normal();
    state_->V = v.normal();
    state_->first = first;
    state_->second = second;
    state_->bothSides = bothSides;
    state_->modeFlag = modeFlag;
    state_->points.assign(points.asArrayPtr(), points.asArrayPtr() + points.length());
}

// Without state this tells of a failure; before the first compute it tells of none.
bool QRxBendPart::get_fail_to_compute() const { return !state_ || state_->failed; }

void QRxBendPart::set_report_error(bool reportError) {
    if (state_) state_->reportError = reportError;
}

HuxResult QRxBendPart::compute() {
    if (!state_) return {};
    const QRxSetActivePartition partition(state_->body);
    std::size_t pointsUsed = 0;
    const outcome bent = state_->bend(pointsUsed);
    if (!state_->reportError) return {};
    // bend() returns success when no section was crossed, so that case is turned into an error
    // here.
    if (bent.ok() && pointsUsed == 0) return qrx::result_from_outcome(no_bend_section());
    return qrx::result_from_outcome(bent);
}

// Links an outside bend to this shape the way bend_pass links its own. Call it first, then
// postCompute, then postDestroy.
void QRxBendPart::postCreate(VEK::KAPI_BEND* bend) {
    SetKapiObj(bend);
    SetAnnoAgent(bend, kBendPartAgent);
    scope_ = std::make_unique<QRxAnnoScopeCtrl>(this, GetTagManager());
}

void QRxBendPart::postCompute(bool succeeded) {
    // Without a scope no bend is linked, and there is nothing to hand on or clean up.
    if (!scope_) return;
    if (succeeded && GetTagManager()) GetTagManager()->ProcessAnnotatedEntities(*this);
    scope_->CleanUpAnno().ignore();
}

void QRxBendPart::postDestroy() {
    scope_.reset();
    SetKapiObj(nullptr);
    DestroyAnnoAgent();
}

QRxUnbendPart::QRxUnbendPart(const QRxBODY& body, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      body_(body),
      kernelUnbend_(std::make_unique<VEK::KAPI_UNBEND>(xqrx::GetPointer(body))) {
    // Linked once for the life of this object, unlike a bend, which is linked anew for each pass.
    SetKapiObj(kernelUnbend_.get());
    SetAnnoAgent(kernelUnbend_.get(), kBendPartAgent);
}

// Runs before the member `kernelUnbend_` is destroyed, so the base lets go of the pointer while
// the object still exists.
QRxUnbendPart::~QRxUnbendPart() {
    DestroyAnnoAgent();
    SetKapiObj(nullptr);
}

VEK::KAPI_UNBEND* QRxUnbendPart::unbend() const { return kernelUnbend_.get(); }

void QRxUnbendPart::set_unbend(GqGePoint3d p, GqGeVector3d a, GqGeVector3d b, double first, double second,
                               const QRxBendPoints& points) {
    if (!unbend()) return;
    std::vector<VEK::position> positions;
    for (int i = 0; i < points.length(); ++i) positions.push_back(to_kernel(points[i]));
    // The order differs from the parameters: `b` goes in ahead of `first`, and `a` follows `p`. No
    // points means a count of 0 with a null pointer.
    unbend()->set_unbend(to_kernel_unit(b.normal()), first, to_kernel(p), to_kernel_unit(a.normal()), second,
                         positions.size(), positions.empty() ? nullptr : positions.data());
}

void QRxUnbendPart::set_unbend(std::vector<QRxFACE> faces, std::vector<QRxEDGE> edges1,
                               std::vector<QRxEDGE> edges2, double value) {
    if (!unbend()) return;
    VEK::ENTITY_LIST faceList, startList, endList;
    for (const QRxFACE& face : faces) faceList.add(xqrx::GetPointer(QRxENTITY(face)));
    for (const QRxEDGE& edge : edges1) startList.add(xqrx::GetPointer(QRxENTITY(edge)));
    for (const QRxEDGE& edge : edges2) endList.add(xqrx::GetPointer(QRxENTITY(edge)));
    unbend()->set_unbend(faceList, startList, endList, value).ignore();
}

void QRxUnbendPart::set_for_refold(bool forRefold) {
    if (unbend()) unbend()->set_for_refold(forRefold);
}

HuxResult QRxUnbendPart::compute() {
    if (!unbend()) return {};
    const QRxSetActivePartition partition(body_);
    const outcome result = unbend()->compute(true);
    // Kept for get_fail_to_compute; here the failure is also returned in every case, with no flag
    // to silence it.
    failed_ = !result.ok();
    return qrx::result_from_outcome(result);
}

void QRxUnbendPart::get_bend_center_planes(std::vector<GqGePlane>& planes) const {
    if (!unbend()) return;
    for (std::size_t i = 0; i < unbend()->get_unbend_count(); ++i) {
        // The initial plane is a placeholder. An unbend without a centre plane adds nothing, so
        // positions in `planes` need not match unbend numbers: if number 1 of 0 to 2 has none,
        // number 2 lands at position 1.
        VEK::plane centre({}, VEK::x_axis);
        if (unbend()->get_center_plane(i, centre)) planes.push_back(qrx::make_GqGePlane(centre));
    }
}

void QRxUnbendPart::get_bend_center_planes(const QRxFACE& face, GqGePlane& plane) const {
    if (!unbend()) return;
    VEK::plane centre({}, VEK::x_axis);
    if (unbend()->get_center_plane(xqrx::GetPointer(face), centre)) plane = qrx::make_GqGePlane(centre);
}

namespace {

// Every entity in `list` must be an edge, since the cast does not check.
void append_edges(const VEK::ENTITY_LIST& list, std::vector<QRxEDGE>& edges) {
    for (VEK::ENTITY* entity : list) edges.push_back(xqrx::MakeCurrency(static_cast<VEK::EDGE*>(entity)));
}

}  // namespace

void QRxUnbendPart::get_junction_edges(const QRxFACE& face, std::vector<QRxEDGE>& first,
                                       std::vector<QRxEDGE>& second) const {
    if (!unbend()) return;
    VEK::ENTITY_LIST one, other;
    unbend()->get_junction_edges(xqrx::GetPointer(face), one, other);
    append_edges(one, first);
    append_edges(other, second);
}

// Picks the unbend by number instead of by face; both forms add to what the vectors already hold.
void QRxUnbendPart::get_junction_edges(const unsigned long long& index, std::vector<QRxEDGE>& first,
                                       std::vector<QRxEDGE>& second) const {
    if (!unbend()) return;
    VEK::ENTITY_LIST one, other;
    unbend()->get_junction_edges(static_cast<std::size_t>(index), one, other);
    append_edges(one, first);
    append_edges(other, second);
}

std::vector<QRxFACE> QRxUnbendPart::get_unbent_faces() const {
    std::vector<QRxFACE> faces;
    if (!unbend()) return faces;
    VEK::ENTITY_LIST list;
    unbend()->get_unbent_faces(list);
    for (VEK::ENTITY* entity : list) faces.push_back(xqrx::MakeCurrency(static_cast<VEK::FACE*>(entity)));
    return faces;
}
