/*
 * Estimates how many bytes a set of histories holds, with live entities on one side and dead ones
 * and deltas on the other. Scale walks from entities and records through their fields to lists,
 * equations and engine shapes, and remembers addresses to recognise shared objects. That memory
 * spans both sides, so the order of the walk decides where a shared object is charged.
 */
#include "platform/vek/io/footprint.h"

#include <BRep_CurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/splineData.h"
#include "platform/vek/geometry/pcurve.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/io/detail/entityFields.h"
#include "platform/vek/model/history.h"

namespace VEK::io {
namespace {

/// By `curve_type` and `surface_type`.
constexpr std::array kCurveSizes{sizeof(straight), sizeof(ellipse), sizeof(intcurve)};
constexpr std::array kSurfaceSizes{sizeof(plane), sizeof(cone), sizeof(sphere), sizeof(torus),
                                   sizeof(spline)};

/// Adds up what it has not met before.
class Scale {
public:
    // Only the sum restarts; met_ stays. If a live and a dead entity share an equation, its bytes
    // are in the first total and add nothing to the second.
    std::uint64_t take_total() { return std::exchange(total_, 0); }

    void add_entity(const HISTORY_STREAM::EntityView& view) {
        total_ += sizeof(ENTITY);
        add_state(view.entity->kind(), *view.state);
    }

    void add_record(const Record& record) {
        total_ += sizeof record;
        if (record.other) add_state(record.entity->kind(), *record.other);
    }

    void add_bytes(std::size_t bytes) { total_ += bytes; }

private:
    bool is_new(const void* object) { return object && met_.insert(object).second; }

    void add_state(EntityKind kind, const EntityState& state) {
        total_ += sizeof state;
        add_behind(state.attribs);
        visit_fields(kind, state, [this](const auto& field) {
            total_ += sizeof field;
            add_behind(field);
        });
    }

    // Fallback for fields with nothing behind them; the more specialised overloads for lists and
    // shared pointers win where they fit.
    template <class T>
    void add_behind(const T&) {}

    template <class T>
    void add_behind(const Children<T>& list) {
        // The start of the storage stands for the list, so states that share one list count it
        // once. Only the pointers are added, as entities are counted on their own.
        if (is_new(list.begin())) total_ += list.size() * sizeof(T*);
    }

    template <class T>
    void add_behind(const std::shared_ptr<const T>& shared) {
        if (is_new(shared.get())) add(*shared);
    }

    void add(const curve& equation) {
        // sizeof on a reference to the base class would give the base's size, so the real type
        // picks the size from the table.
        total_ += kCurveSizes[static_cast<std::size_t>(equation.get_type())];
        if (const auto* free_form = equation.as<intcurve>())
            add_engine(free_form->bs3().data().geometry.get());
    }

    void add(const surface& equation) {
        total_ += kSurfaceSizes[static_cast<std::size_t>(equation.get_type())];
        if (const auto* free_form = equation.as<spline>()) add_engine(free_form->data().geometry().get());
    }

    void add(const pcurve& equation) {
        total_ += sizeof equation;
        add(equation.surf());
        add_engine(equation.bs2().lifted().data().geometry.get());
    }

    void add(const engine::VertexShape& shape) { add_shape(shape.vertex); }

    // Serves shape types that have pieces. An argument whose static type is a class derived from
    // curve or surface would also land here, and would not compile for want of pieces.
    template <class Pieces>
    void add(const Pieces& shape) {
        total_ += sizeof shape;
        for (const TopoDS_Shape& piece : shape.pieces) add_shape(piece);
    }

    void add_shape(const TopoDS_Shape& shape) {
        total_ += sizeof shape;
        // Each use of a shape adds its handle, but what lies behind it is added and walked once.
        // An edge between two faces gives two handles and one set of curves.
        if (!add_engine(shape.TShape().get())) return;
        // Surfaces and curves are not subshapes, so the TopoDS_Iterator below would not reach
        // them.
        if (const auto* face = dynamic_cast<const BRep_TFace*>(shape.TShape().get()))
            add_engine(face->Surface().get());
        if (const auto* edge = dynamic_cast<const BRep_TEdge*>(shape.TShape().get())) {
            for (const auto& representation : edge->Curves()) {
                add_engine(representation.get());
                // The base class raises an error from Curve3D and PCurve, so the kind is asked
                // first.
                if (representation->IsCurve3D()) add_engine(representation->Curve3D().get());
                if (representation->IsCurveOnSurface()) add_engine(representation->PCurve().get());
            }
        }
        for (TopoDS_Iterator part(shape); part.More(); part.Next()) add_shape(part.Value());
    }

    /// False for null and for what was met before.
    bool add_engine(const Standard_Transient* object) {
        if (!is_new(object)) return false;
        // This is the size of the object without the arrays it points to, so splines add theirs: a
        // cubic curve with 4 poles and a knot sequence of 8 adds 4 * 24 + 8 * 8 = 160 bytes.
        total_ += object->DynamicType()->Size();
        if (const auto* spline = dynamic_cast<const Geom_BSplineCurve*>(object))
            total_ += spline->NbPoles() * sizeof(gp_Pnt) + spline->KnotSequence().Size() * sizeof(double);
        if (const auto* spline = dynamic_cast<const Geom2d_BSplineCurve*>(object))
            total_ += spline->NbPoles() * sizeof(gp_Pnt2d) + spline->KnotSequence().Size() * sizeof(double);
        if (const auto* spline = dynamic_cast<const Geom_BSplineSurface*>(object))
            total_ += spline->Poles().Size() * (sizeof(gp_Pnt) + sizeof(double));
        return true;
    }

    std::uint64_t total_ = 0;
    std::unordered_set<const void*> met_;
};

void add_entities(Scale& scale, const HISTORY_STREAM& stream, bool alive) {
    for (const HISTORY_STREAM::EntityView& view : stream.all_entities()) {
        if (view.alive == alive) scale.add_entity(view);
    }
}

void add_deltas(Scale& scale, const HISTORY_STREAM& stream) {
    for (const DELTA_STATE* state : stream.states()) {
        scale.add_bytes(sizeof *state);
        for (const Record& record : state->records()) scale.add_record(record);
    }
    for (const Record* record : stream.open_records()) scale.add_record(*record);
}

}  // namespace

Footprint footprint_of(const std::vector<const HISTORY_STREAM*>& streams) {
    Scale scale;
    // The live entities of all the streams go first, so that whatever they share with dead ones or
    // with deltas, even in another stream, is charged to the live total.
    for (const HISTORY_STREAM* stream : streams) add_entities(scale, *stream, /*alive=*/true);
    const std::uint64_t live = scale.take_total();
    for (const HISTORY_STREAM* stream : streams) {
        add_entities(scale, *stream, /*alive=*/false);
        add_deltas(scale, *stream);
    }
    return {live, scale.take_total()};
}

}  // namespace VEK::io
