/*
 * Builds a body from the host's description in one depth-first pass: faces lead to loops, loops to
 * edges, edges to vertices. Builder makes an entity when its data object is first met, and finds
 * it again by that object's address. Faults are collected in `findings_` while the pass goes on,
 * and the first of them fails the whole call at its end. Body empties `findings_` and
 * `interfaces_` at its start, so the getters tell of the latest conversion.
 */
#include "platform/vek/api/import.h"

#include <algorithm>
#include <unordered_map>

#include "platform/vek/api/builder.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {

void ConverterToVEKEntity::GetErrorList(vek_array<ImportResult>& findings) const {
    findings.insert(findings.end(), findings_.begin(), findings_.end());
}

// With 3 objects listed, a count of 5 writes 3 and leaves the other slots alone, and a negative
// count writes none.
void ConverterToVEKEntity::GetDataInterfaces(int count, EntityDataInterface** interfaces) const {
    std::copy_n(interfaces_.begin(), std::clamp(count, 0, NumDataInterfaces()), interfaces);
}

/// Reads the whole description even where a part of it is faulty, so that every object of it is listed.
class ConverterToVEKBody::Builder {
public:
    explicit Builder(ConverterToVEKBody& converter) : converter_(converter) {}

    BODY* build(const BodyDataInterface& data) {
        BODY* body = create<BODY>();
        SHELL* shell = create<SHELL>();
        body->add_lump(create<LUMP>());
        body->lumps().front()->add_shell(shell);
        for (FaceDataInterface* face : data.Faces()) {
            if (FACE* made = entity_for<FACE>(face)) shell->add_face(made);
        }
        for (EdgeDataInterface* edge : data.WireEdges()) {
            EDGE* made = entity_for<EDGE>(edge);
            WIRE* wire = create<WIRE>();
            shell->add_wire(wire);
            if (made)
                expect(KAPI_BREP::add_edges_to_wire(wire, {&made, 1}), ImportResult::Kind::kInvalidBody);
        }
        // `made_` holds only what the data describes, not the body, lump and shell made above, so
        // a description without faces or wire edges is refused here.
        if (made_.empty()) expect(outcome(error::kBadArgument), ImportResult::Kind::kMissingData);
        if (converter_.findings_.empty()) {
            expect(KAPI_BREP::post_process(body, converter_.settings_.fit_tolerances, /*orient=*/false),
                   ImportResult::Kind::kInvalidBody);
        }
        // The order of the findings matters: a vertex is filled before the edge that asked for it,
        // so its fault comes first and gives the call its error.
        if (!converter_.findings_.empty()) fail(converter_.findings_.front().error);
        return body;
    }

private:
    void expect(const outcome& step, ImportResult::Kind otherwise) {
        if (!step.ok()) converter_.findings_.push_back({otherwise, step.error_number()});
    }

    template <class Entity, class Data>
    Entity* entity_for(Data* data) {
        if (!data) {
            expect(outcome(error::kNullInput), ImportResult::Kind::kMissingData);
            return nullptr;
        }
        if (const auto known = made_.find(data); known != made_.end())
            return static_cast<Entity*>(known->second);
        Entity* entity = create<Entity>();
        // Entered before the filling, so an object whose filling fails is still known, and its
        // faults are listed once however many others use it.
        made_[data] = entity;
        converter_.interfaces_.push_back(data);
        fill(entity, *data);
        return entity;
    }

    void fill(VERTEX* vertex, const VertexDataInterface& data) {
        expect(KAPI_BREP::set_position(vertex, data.Point()), ImportResult::Kind::kMissingGeometry);
    }

    void fill(EDGE* edge, const EdgeDataInterface& data) {
        // Both ends are fetched before either is tested, so two missing vertices give two
        // findings.
        VERTEX* start = entity_for<VERTEX>(data.Start());
        VERTEX* end = entity_for<VERTEX>(data.End());
        if (!start || !end) return;
        expect(KAPI_BREP::set_vertices(edge, start, end), ImportResult::Kind::kInvalidBody);
        // One vertex at both ends and no curve is the apex of a cone, and the edge stays without a
        // curve. With two different vertices the null goes on to `set_curve`.
        if (!data.Curve() && start == end) return;
        expect(KAPI_BREP::set_curve(edge, data.Curve(), data.Reversed(), illegal_geometry::kAccept),
               ImportResult::Kind::kMissingGeometry);
    }

    void fill(LOOP* loop, const LoopDataInterface& data) {
        std::vector<KAPI_BREP::edge_use> uses;
        for (const auto& [edge, reversed] : data.Edges()) {
            if (EDGE* made = entity_for<EDGE>(edge)) uses.push_back({made, reversed});
        }
        vek_array<COEDGE*> coedges;
        expect(KAPI_BREP::add_coedges_to_loop(loop, uses, coedges), ImportResult::Kind::kInvalidBody);
    }

    void fill(FACE* face, const FaceDataInterface& data) {
        expect(KAPI_BREP::set_surface(face, data.Surface(), data.Reversed(), illegal_geometry::kAccept),
               ImportResult::Kind::kMissingGeometry);
        face->set_sides(data.DoubleSided() ? Sides::kDoubleOutside : Sides::kSingle);
        for (LoopDataInterface* loop : data.Loops()) {
            if (LOOP* made = entity_for<LOOP>(loop)) face->add_loop(made);
        }
    }

    ConverterToVEKBody& converter_;
    std::unordered_map<const EntityDataInterface*, ENTITY*> made_;
};

ConverterToVEKEntity::errCode ConverterToVEKBody::Body(BODY*& body) {
    findings_.clear();
    interfaces_.clear();
    const outcome built = api_call([&] {
        require(data_ != nullptr, error::kNullInput);
        body = Builder(*this).build(*data_);
    });
    if (!built.ok()) {
        // A failure that bypasses `expect`, such as a null `data_`, has left no finding. This adds
        // one, so kFailed always comes with an entry.
        if (findings_.empty()) findings_.push_back({ImportResult::Kind::kMissingData, built.error_number()});
        return kFailed;
    }

    // What an import makes descends from nothing in the model.
    engine::HandEdit fresh(body);
    for (FACE* face : faces_of(body)) fresh.descend(face, {});
    for (EDGE* edge : edges_of(body)) {
        fresh.descend(edge, {});
        // A warning, not a fault: an edge with a tolerance of 0.002 is listed with that gap, and
        // Body still returns kOk.
        if (edge->tolerance() > 0)
            findings_.push_back({ImportResult::Kind::kTolerantEdge, 0, edge, edge->tolerance()});
    }
    for (VERTEX* vertex : vertices_of(body)) {
        fresh.descend(vertex, {});
        if (vertex->tolerance() > 0)
            findings_.push_back({ImportResult::Kind::kTolerantVertex, 0, vertex, vertex->tolerance()});
    }
    fresh.finish();
    return kOk;
}

}  // namespace VEK
