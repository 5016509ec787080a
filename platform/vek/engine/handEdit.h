#pragma once

#include <vector>

#include "platform/vek/engine/detail/succession.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/annotationRecord.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/fwd.h"

// A change that an operation makes with the graph's own setters, where no engine result describes it: a wire
// welded, a loop turned round, a lump moved into another body. `commit` does the same duties for an engine
// result.
namespace VEK::engine {

/// One scope for a change made by hand. The operation edits the graph itself and tells the scope what it did;
/// `finish` then does what the commit does after writing an engine result:
/// - drops the engine shapes of what was reshaped and of what rests on it, so that they are rebuilt from the
///   graph;
/// - fires the attribute events in the commit's order: copies and transforms, then splits, then merges, then
///   losses, then new geometry;
/// - notes the descents for annotation records;
/// - regroups the body's shells and lumps where asked, and gives the faces that were asked to be completed
///   their seams and checks them.
///
/// Until `finish` the scope fires nothing and deletes nothing, so callbacks never see a graph that is half
/// made. Use it inside `api_call`, outside any guard. A scope that is left without `finish`, because the call
/// fails, does nothing: the call's history undoes the edit.
class HandEdit {
public:
    /// An edit of `body`, or of free entities where it is null. A null body cannot regroup or complete faces.
    explicit HandEdit(BODY* body = nullptr) : m_body(body) {}
    HandEdit(const HandEdit&) = delete;
    HandEdit& operator=(const HandEdit&) = delete;

    /// `piece` was split off `original`, which keeps its pointer and attributes. `piece` starts bare, and
    /// `original`'s attributes hear of it.
    void split(ENTITY* original, ENTITY* piece);
    /// `doomed` became part of `survivor`. The attributes of both hear of it, and `doomed` is then deleted:
    /// the caller must already have taken it out of the graph.
    void merge(ENTITY* survivor, ENTITY* doomed);
    /// `entity`, which the caller has taken out of the graph, is deleted. Only it: its children are for the
    /// caller to list, or to delete at once with `kill_tree`.
    void lose(ENTITY* entity);
    /// `twin` is a copy of `original`; it gets the copyable attributes of `original` alone. `copy_of` maps
    /// the entities that the attributes name to their copies.
    void copy(const ENTITY* original, ENTITY* twin, CopyMap copy_of = {});
    /// `entity` and all below it were moved by `by`, once each, whole.
    void transform(ENTITY* entity, const transf& by);
    /// `entity` itself was moved by `by`, and what lies below it otherwise: for a map that moves the parts
    /// of one body differently, each of which it tells once.
    void transform_alone(ENTITY* entity, const transf& by);

    /// The boundary, position, range or tolerance of a vertex, edge, coedge, loop or face changed, or is
    /// about to. Its engine shapes go, with those of the edges at a vertex and of the faces of an edge,
    /// coedge or loop, both where they are now and where they are on `finish`. Until then they are stale:
    /// read no engine shape of what was reshaped before finishing.
    void reshape(ENTITY* entity);
    /// A face, edge or vertex has new geometry. Its attributes hear of it. That does not drop its engine
    /// shapes: where they no longer fit, `reshape` it too.
    void regeometry(ENTITY* entity);
    /// `entity` descends from the progenitors in `descents`, for annotation records. Say it before the
    /// progenitors change: the records take what they hold of them now. Nothing is noted while no record is
    /// on.
    void descend(ENTITY* entity, std::vector<Descent> descents);

    /// Turns a loop round: its coedges run the other way, in the opposite order, and lose their parameter
    /// curves. The face, which does not turn, is reshaped.
    void reverse_loop(LOOP* loop);
    /// Turns a face over, with all its loops. Its engine shapes are turned with it, so it is not reshaped.
    void reverse_face(FACE* face);

    /// Regroups the body's faces and wires into shells and lumps on `finish`.
    void regroup() { m_regroups = true; }
    /// On `finish`, gives `face`, whose loops or edges were changed, its seams and pole edges, and fails
    /// unless it is then valid. The body is regrouped with it. Fails with `error::kInvalidResult`.
    void complete(FACE* face);
    void complete(const std::vector<FACE*>& faces);

    /// Does all that the edit was told, once. Its failures are those of `complete`.
    void finish();

private:
    struct Moved {
        ENTITY* entity;
        transf by;
        bool alone = false;
    };
    struct Copied {
        const ENTITY* original;
        ENTITY* twin;
        CopyMap copy_of;
    };
    BODY* m_body;
    bool m_regroups = false;
    bool m_finished = false;
    std::vector<Copied> m_copies;
    std::vector<Moved> m_moves;
    Succession m_succession;
    std::vector<ENTITY*> m_reshaped;
    std::vector<ENTITY*> m_regeometried;
    std::vector<AnnotationRecord::Entry> m_descents;
    std::vector<FACE*> m_completed;
};

/// Sets the range of an edge from its curve and its vertices, once it has both. The limits of `limited`, a
/// copy of that curve, choose the turn of a periodic curve. Fails where the
/// vertices leave the edge no length along it (`error::kBadArgument`).
void fit_range(EDGE* edge, const curve& limited);

}  // namespace VEK::engine
