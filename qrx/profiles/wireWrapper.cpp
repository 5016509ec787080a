/*
 * Carries wires from a flat plane onto a face by means of a flat map, which turns points of the
 * plane into parameters of the surface. `QRxCreateWireWrapper` builds the map and gives it to a
 * wrapper that owns it. `wrapWires` then moves whole copies rigidly if the map is planar, or
 * otherwise maps each wire edge by edge and joins the new edges into one body. On request the
 * results carry attributes that lead back to their inputs. The wrapper for several faces leaves
 * the work to a kernel object, which it also asks where an edge came from.
 */
#include "qrx/profiles/wireWrapper.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

#include "platform/ekm/curveFit.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/wrapFaces.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/constAccess.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"
#include "qrx/sheetmetal/flatMap.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

constexpr const char* kSource = "WireWrapper";
constexpr HuxError kFaceNotInTable{kSource, 0xE0120165, 441};
constexpr HuxError kNoFlatMap{kSource, 0xE0120165, 447};
constexpr HuxError kNotOneWire{kSource, 0xE0120165, 671};
constexpr HuxError kWireMissesFaces{kSource, 0xE0120265, 770};

// Version 70 still fits a spline through `fitEdge`; from 71 on the map wraps the curve itself.
constexpr int kLastFittingVersion = 70;
constexpr int kFitDegree = 3;

/// Marks `made` as coming from `input`.
void add_progenitor(const QRxEntityHandle& made, const QRxEntityHandle& input) {
    if (made.IsNULL() || input.IsNULL()) return;
    // The attribute is attached to `made`, so it is the partition of `made` that has to be active.
    const QRxSetActivePartition scope(GetPointer(made));
    add_attrib<QRxWrapperEntityProgenitorAttribDef>(GetPointer(made), GetPointer(input), 0.0);
}

// The cast is unchecked, so the caller must already know the kind of the entity. Here it is used
// on the copy of a body, which is a body again.
template <class Handle>
Handle as(const QRxENTITY& entity) {
    return MakeCurrency(static_cast<typename Handle::kernel_type*>(GetPointer(entity)));
}

GqGePoint3d to_gq(const VEK::position& p) { return {p.x(), p.y(), p.z()}; }
GqGeVector3d to_gq(const VEK::vector& v) { return {v.x(), v.y(), v.z()}; }

/// The points of a face that an edge of a wire in the flat plane comes to, for the fitter.
class WrapFitFunction final : public EkmCurveFitFunction {
public:
    // Keeps a reference to the map and plain pointers to the geometry of the face and the edge, so
    // it must not outlive any of them. `fitEdge` uses it only as a local.
    WrapFitFunction(QRxFlatMap& map, const VEK::FACE* face, const VEK::EDGE* edge, const VEK::transf& toPlane)
        : m_map(map),
          m_surface(face->equation()),
          m_faceToWorld(VEK::transform_of(face)),
          m_curve(edge->equation()),
          m_start(edge->curve_range().low()),
          m_end(edge->curve_range().high()),
          m_toPlane(VEK::transform_of(edge) * toPlane) {}

    // With a count of 0 the other overload returns before it touches the array, so an empty one
    // will do.
    GqGePoint3d evaluate(double t) const override {
        GqGeVector3dArray none;
        return evaluate(t, 0, none);
    }
    double startParam() const override { return m_start; }
    double endParam() const override { return m_end; }
    bool hasStartDerivative() const override { return true; }
    bool hasEndDerivative() const override { return true; }
    GqGeVector3d startDerivative() const override { return first_derivative(m_start); }
    GqGeVector3d endDerivative() const override { return first_derivative(m_end); }
    // Matches the single derivative that `evaluate` can supply.
    std::uint32_t continuity() const override { return 1; }

    // A curve parameter becomes a point in the edge's own space, then one in the flat plane, whose
    // z is dropped, then a surface parameter pair and at last a point in world space.
    GqGePoint3d evaluate(double t, int count, GqGeVector3dArray& derivatives) const override {
        const VEK::position flat = m_curve->evaluate(t) * m_toPlane;
        GqGePoint2d uv;
        // The return value is a bare point with no room for an error, so a point that the map
        // cannot place is reported by an exception.
        if (!m_map.flatToParam({flat.x(), flat.y()}, uv, nullptr).IsOk())
            throw std::runtime_error("off the map");
        const VEK::par_pos param{uv.x, uv.y};
        const VEK::position point = m_surface->evaluate(param) * m_faceToWorld;
        if (count < 1) return to_gq(point);
        // The chain rule gives the tangent: the flat tangent is turned into a step in u and v,
        // which then weights the two partial derivatives. A step of (2, 1) gives twice the u
        // derivative plus the v derivative.
        const VEK::vector flatStep = m_curve->derivative(t) * m_toPlane;
        GqGeVector2d step;
        if (!m_map.flatVectorToParam(uv, {flatStep.x(), flatStep.y()}, step).IsOk()) {
            throw std::runtime_error("off the map");
        }
        const VEK::vector along =
            (m_surface->derivative(param, 1, 0) * step.x + m_surface->derivative(param, 0, 1) * step.y) *
            m_faceToWorld;
        // Emptying the array first puts this call's derivative at index 0, where
        // `first_derivative` reads it.
        derivatives.setLogicalLength(0);
        derivatives.append(to_gq(along));
        return to_gq(point);
    }

private:
    GqGeVector3d first_derivative(double t) const {
        GqGeVector3dArray derivatives;
        evaluate(t, 1, derivatives);
        return derivatives[0];
    }

    QRxFlatMap& m_map;
    const VEK::surface* m_surface;
    VEK::transf m_faceToWorld;
    const VEK::curve* m_curve;
    double m_start;
    double m_end;
    // Applies the edge's own transform first and the step into the flat plane second. Points are
    // multiplied from the left, so the order of the product matters.
    VEK::transf m_toPlane;
};

class QRxWireWrapperImp final : public QRxWireWrapper {
public:
    struct Inputs {
        QRxFACE face;
        GqGePoint2d surfaceAnchor;
        GqGeVector2d surfaceDirection;
        GqGeMatrix3d placement;
        GqGePoint2d flatAnchor;
        GqGeVector2d flatDirection;
        double first;
        double second;
        ObeRef<QRxPartition> partition;
        bool trackProgenitors;
        bool flipSense;
    };

    // Takes over `map`, which the destructor deletes. The table is keyed by the kernel's face
    // pointer and gets just this one entry.
    QRxWireWrapperImp(const Inputs& inputs, QRxFlatMap* map) : m_inputs(inputs) {
        m_faces.emplace(GetPointer(inputs.face), map);
    }
    ~QRxWireWrapperImp() override {
        for (auto& [face, map] : m_faces) delete map;
    }

    HuxResult wrapWires(const ObeVector<QRxBODY>& wires, ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped,
                        int version, bool fixedTolerance) override;
    HuxResult flatPointToParam(const GqGePoint2d& flat, const void*, GqGePoint2d& param) override;

private:
    HuxResult wrapRigidly(QRxFlatMap& map, const ObeVector<QRxBODY>& wires,
                          ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped);
    HuxResult wrapEdges(QRxFlatMap& map, const ObeVector<QRxBODY>& wires,
                        ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped, int version, bool fixedTolerance);
    /// The edge on the face for one edge of a wire, or null.
    VEK::EDGE* wrapEdge(QRxFlatMap& map, const VEK::EDGE* edge, int version, const GqGeTol& tolerance);
    VEK::EDGE* fitEdge(QRxFlatMap& map, const VEK::EDGE* edge, const GqGeTol& tolerance);
    void trackRigidCopy(const QRxBODY& input, const QRxBODY& copy, const GqGeMatrix3d& matrix);

    const Inputs m_inputs;
    std::map<const VEK::FACE*, QRxFlatMap*> m_faces;
};

HuxResult QRxWireWrapperImp::wrapWires(const ObeVector<QRxBODY>& wires,
                                       ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped, int version,
                                       bool fixedTolerance) {
    const QRxSetActivePartition scope(m_inputs.partition);
    // The list is cleared before the checks, so even a call that fails at once leaves no earlier
    // results in it.
    wrapped.clear();
    const auto found = m_faces.find(GetPointer(m_inputs.face));
    if (found == m_faces.end()) return kFaceNotInTable;
    if (!found->second) return kNoFlatMap;
    // On a planar map nothing is bent, so a rigid copy keeps the exact curves. `version` and
    // `fixedTolerance` matter only in the other branch.
    return found->second->isPlanar() ? wrapRigidly(*found->second, wires, wrapped)
                                     : wrapEdges(*found->second, wires, wrapped, version, fixedTolerance);
}

HuxResult QRxWireWrapperImp::wrapRigidly(QRxFlatMap& map, const ObeVector<QRxBODY>& wires,
                                         ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped) {
    GqGeMatrix3d matrix;
    map.getPlacementToSurface(matrix);
    for (const QRxBODY& wire : wires) {
        QRxENTITY made;
        // If a copy fails, the wires before it stay in `wrapped`.
        HUX_RETURN_UNLESS_OK(copy_single_ent(wire, made, matrix, m_inputs.partition));
        const QRxBODY copy = as<QRxBODY>(made);
        if (m_inputs.trackProgenitors) trackRigidCopy(wire, copy, matrix);
        wrapped.emplace_back(copy, m_inputs.face);
    }
    return {};
}

// Pairs the edges of the two wires by their place in the walk, which works only if both walks
// begin at matching vertices and run the same way.
void QRxWireWrapperImp::trackRigidCopy(const QRxBODY& input, const QRxBODY& copy,
                                       const GqGeMatrix3d& matrix) {
    ObeVector<QRxCOEDGE> inputCoedges, copyCoedges;
    ObeVector<QRxVERTEX> vertices;
    get_all_vertices(input, vertices);
    if (!vertices.empty()) {
        const QRxVERTEX first = vertices.front();
        // The matching start on the copy is found by position: the input's first vertex is moved
        // by the same matrix that placed the copy.
        const QRxVERTEX copied = find_vertex(copy, get_position(first).transformBy(matrix));
        get_ordered_coedges_from_wire(get_wire(input), first, inputCoedges);
        get_ordered_coedges_from_wire(get_wire(copy), copied, copyCoedges);
    } else {
        // Without a vertex there is nowhere to start an ordered walk, so the coedges are paired in
        // the order in which they are collected.
        get_all_coedges(input, inputCoedges);
        get_all_coedges(copy, copyCoedges);
    }
    // Stopping at the shorter list keeps both indices in range if the two walks differ in length.
    for (std::size_t i = 0; i < std::min(inputCoedges.size(), copyCoedges.size()); ++i) {
        const VEK::COEDGE* original = GetPointer(inputCoedges[i]);
        const VEK::COEDGE* made = GetPointer(copyCoedges[i]);
        add_progenitor(MakeCurrency(made->edge()), MakeCurrency(original->edge()));
        if (made->end()) add_progenitor(MakeCurrency(made->end()), MakeCurrency(original->end()));
    }
}

HuxResult QRxWireWrapperImp::wrapEdges(QRxFlatMap& map, const ObeVector<QRxBODY>& wires,
                                       ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped, int version,
                                       bool fixedTolerance) {
    const double resabs = get_resabs();
    // The pair is either fixed or scaled from the modeller's resolution: a `resabs` of 1e-6 gives
    // 1e-7 and 1e-5. Only `fitEdge` uses it, so `fixedTolerance` has no effect from version 71 on.
    const GqGeTol tolerance = fixedTolerance ? GqGeTol(0.001, 0.01) : GqGeTol(0.1 * resabs, 10 * resabs);
    HuxResult result;
    for (const QRxBODY& wire : wires) {
        ObeVector<QRxEDGE> inputs, made;
        get_all_edges(wire, inputs);
        for (const QRxEDGE& input : inputs) {
            const VEK::EDGE* edge = GetPointer(input);
            const VEK::interval range = edge->curve_range();
            // Skips edges that have no curve, lack a vertex or have no finite, positive length of
            // parameter. The code below relies on the two vertices and on both ends of the range.
            if (!edge->equation() || !edge->start() || !edge->end() || !range.bounded() ||
                range.length() <= 0) {
                continue;
            }
            VEK::EDGE* onFace = wrapEdge(map, edge, version, tolerance);
            // An edge that cannot be wrapped is left out without an error. The join below shows
            // whether the rest still make one wire.
            if (!onFace) continue;
            if (m_inputs.trackProgenitors) {
                add_progenitor(MakeCurrency(onFace), input);
                // Start is linked to start and end to end, which relies on the new edge running in
                // the same direction as its input.
                add_progenitor(MakeCurrency(onFace->start()), MakeCurrency(edge->start()));
                add_progenitor(MakeCurrency(onFace->end()), MakeCurrency(edge->end()));
            }
            made.push_back(MakeCurrency(onFace));
        }
        // Unlike a failed join, this ends the whole call at once; wires wrapped earlier stay in
        // the list.
        if (made.empty()) return kNotOneWire;
        // A wire whose edges fail to join leaves the first such failure for the caller, whatever the later
        // wires do.
        ObeVector<QRxBODY> bodies;
        const HuxResult joined = make_bodies_from_edges(made, bodies, m_inputs.partition);
        // Each wire must come back as exactly one body. If a lost edge leaves two separate runs
        // that join into two bodies, the wire is refused here.
        if (joined.IsOk() && bodies.size() != 1) return kNotOneWire;
        if (joined.IsOk()) {
            wrapped.emplace_back(bodies.front(), m_inputs.face);
        } else if (result.IsOk()) {
            result = joined;
        }
    }
    return result;
}

VEK::EDGE* QRxWireWrapperImp::wrapEdge(QRxFlatMap& map, const VEK::EDGE* edge, int version,
                                       const GqGeTol& tolerance) {
    if (version <= kLastFittingVersion) return fitEdge(map, edge, tolerance);
    // Works on a copy, because limiting and transforming the curve would otherwise change the
    // geometry of the input edge.
    std::unique_ptr<VEK::curve> flat = edge->equation()->make_copy();
    flat->limit(edge->curve_range());
    // A periodic curve that is still closed after limiting covers its full period, as a whole
    // circle does, so the limits are taken off again. A half circle is not closed and keeps them.
    if (flat->periodic() && flat->closed()) flat->unlimit();
    *flat *= VEK::transform_of(edge);
    // The map's curve is owned here and lies in the face's own space until the transform below
    // takes it to world space.
    const std::unique_ptr<VEK::curve> onFace(map.wrapCurve(*flat, version));
    if (!onFace) return nullptr;
    *onFace *= VEK::transform_of(GetPointer(m_inputs.face));
    // A build that fails gives null, which `wrapEdges` treats as an edge to leave out.
    VEK::EDGE* made = nullptr;
    const VEK::outcome built =
        KAPI_CONSTRUCT::edge_from_curve(onFace.get(), made, {}, VEK::illegal_geometry::kAccept);
    return built.ok() ? made : nullptr;
}

VEK::EDGE* QRxWireWrapperImp::fitEdge(QRxFlatMap& map, const VEK::EDGE* edge, const GqGeTol& tolerance) {
    // The fit function needs coordinates in the flat plane, and the inverse placement takes world
    // points there.
    GqGeMatrix3d inverse;
    map.getInversePlacement(inverse);
    const WrapFitFunction function(map, GetPointer(m_inputs.face), edge, make_transf(inverse));
    EkmNurbCurve fitted;
    // A failed fit is not passed on as an error; the caller only sees a null edge.
    if (fitted.fit(function, kFitDegree, tolerance).failed()) return nullptr;

    int degree = 0;
    bool rational = false, periodic = false;
    GqGeKnotVector knots;
    GqGePoint3dArray points;
    GqGeDoubleArray weights;
    fitted.representation().getDefinitionData(degree, rational, periodic, knots, points, weights);
    std::vector<VEK::position> poles;
    for (int i = 0; i < points.length(); ++i) poles.emplace_back(points[i].x, points[i].y, points[i].z);
    const double resabs = get_resabs();
    // The tolerance grows with the knot range but never falls below machine epsilon. Knots from 0
    // to 10 with a `resabs` of 1e-6 give 1e-5, while a range of 1e-12 would give 1e-18 and is
    // raised to about 2.2e-16.
    const double knotTolerance =
        std::max(std::numeric_limits<double>::epsilon(), resabs * (knots[knots.length() - 1] - knots[0]));
    VEK::EDGE* made = nullptr;
    // A curve without weights passes null for them, since there is no first element whose address
    // could be taken.
    const VEK::outcome built = KAPI_LEGACY::make_spline_edge(
        degree, rational, false, periodic, static_cast<int>(poles.size()), poles.data(),
        weights.length() ? &weights[0] : nullptr, resabs, knots.length(), &knots[0], knotTolerance, made);
    return built.ok() ? made : nullptr;
}

HuxResult QRxWireWrapperImp::flatPointToParam(const GqGePoint2d& flat, const void*, GqGePoint2d& param) {
    const auto found = m_faces.find(GetPointer(m_inputs.face));
    // Without a map this succeeds and leaves `param` as it was, whereas `wrapWires` reports an
    // error in the same situation.
    if (found == m_faces.end() || !found->second) return {};
    return found->second->flatToParam(flat, param, nullptr);
}

}  // namespace

HuxResult QRxCreateWireWrapper(const QRxFACE& face, const GqGePoint2d& surfaceAnchor,
                               const GqGeVector2d& surfaceDirection, const GqGeMatrix3d& placement,
                               const GqGePoint2d& flatAnchor, const GqGeVector2d& flatDirection, double first,
                               double second, QRxWireWrapper*& wrapper, ObeRef<QRxPartition> partition,
                               bool trackProgenitors, bool flipSense) {
    const QRxSetActivePartition scope(partition);
    // Cleared first, so the caller sees null after any failure.
    wrapper = nullptr;
    // The two flips cancel out: a reversed face with `flipSense` set is not mirrored, while either
    // one alone is.
    const bool mirrored = VEK::FACE_const_xs(GetPointer(face)).reversed() != flipSense;
    QRxFlatMap* map = nullptr;
    const HuxResult made =
        QRxCreateFlatMap(get_surface_equation(face), mirrored, surfaceAnchor, surfaceDirection, placement,
                         flatAnchor, flatDirection, first, second, map, partition,
                         /*keepSense=*/false);
    if (!made.IsOk()) {
        // A failed call may still have produced a map. Nobody owns it yet, so it is deleted here;
        // deleting null does no harm.
        delete map;
        return made;
    }
    // The wrapper now owns the map, and the caller receives the wrapper as a plain pointer of
    // which nothing is kept here.
    wrapper = new QRxWireWrapperImp({face, surfaceAnchor, surfaceDirection, placement, flatAnchor,
                                     flatDirection, first, second, partition, trackProgenitors, flipSense},
                                    map);
    return made;
}

bool canBeWrapped(const QRxFACE& face) { return KAPI_WRAP_FACES::can_be_wrapped(GetPointer(face)); }

QRxMultiFaceWrapper::QRxMultiFaceWrapper(const ObeVector<QRxFACE>& faces, const QRxBODY& wires,
                                         const GqGeVector3d& direction, ObeRef<QRxPartition> partition)
    : m_partition(partition) {
    std::vector<VEK::FACE*> kernelFaces;
    for (const QRxFACE& face : faces) kernelFaces.push_back(GetPointer(face));
    const VEK::vector along(direction.x, direction.y, direction.z);
    // A direction of zero length cannot be normalised, so it is replaced by a default unit vector.
    // An empty list of faces is passed as null with a count of 0.
    m_wrapper = new KAPI_WRAP_FACES(static_cast<int>(kernelFaces.size()),
                                    kernelFaces.empty() ? nullptr : kernelFaces.data(), GetPointer(wires),
                                    along.len() > 0 ? VEK::normalise(along) : VEK::unit_vector());
    m_wrapper->set_intersection_check(0);
}

// The kernel object lives as long as this wrapper, because the progenitor queries still need it
// after `compute`.
QRxMultiFaceWrapper::~QRxMultiFaceWrapper() { delete m_wrapper; }

HuxResult QRxMultiFaceWrapper::compute(QRxBODY& result) {
    const QRxSetActivePartition scope(m_partition);
    VEK::BODY* body = nullptr;
    const VEK::outcome done = m_wrapper->compute(body);
    // Set before the outcome is examined, so after a failure `result` holds whatever body the
    // kernel left, or null.
    result = MakeCurrency(body);
    // This one kernel error gets a code of its own, so that callers can tell a wire that misses
    // the faces from other failures.
    if (done.error_number() == KAPI_WRAP_FACES::kMissesFaces) return kWireMissesFaces;
    return result_from_outcome(done);
}

// The question goes to the object that did the wrapping, so `edge` should belong to the result of
// `compute`. If the kernel finds nothing, `progenitor` is overwritten with null.
HuxResult QRxMultiFaceWrapper::getProgenitorEdge(const QRxEDGE& edge, QRxEDGE& progenitor) const {
    VEK::EDGE* found = nullptr;
    const VEK::outcome done = m_wrapper->get_progenitor_edge(GetPointer(edge), found);
    progenitor = MakeCurrency(found);
    return result_from_outcome(done);
}

// Works like `getProgenitorEdge` but yields the input face, and likewise overwrites `face` even on
// failure.
HuxResult QRxMultiFaceWrapper::getProgenitorFace(const QRxEDGE& edge, QRxFACE& face) const {
    VEK::FACE* found = nullptr;
    const VEK::outcome done = m_wrapper->get_progenitor_face(GetPointer(edge), found);
    face = MakeCurrency(found);
    return result_from_outcome(done);
}

}  // namespace qrx
