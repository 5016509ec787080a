#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/vek/engine/detail/grouping.h"
#include "platform/vek/engine/detail/outline.h"
#include "platform/vek/engine/fitting.h"

namespace VEK::engine {

/// Writes a patch into the graph: the one place where engine results become entities.
class Writer {
public:
    /// Works out what is to be written, and changes nothing.
    Writer(const Patch& patch, const Provenance& provenance, const std::vector<const ENTITY*>& references);

    /// Replaces the patch's old entities in `body`, and takes over the rest of the consumed bodies.
    void write_into(BODY* body, const std::vector<BODY*>& consumed);
    /// For a patch that is one face, or one wire edge, and replaces nothing.
    FACE* write_free_face();
    EDGE* write_free_edge();
    /// After writing: the entities that the patch's engine shapes went into.
    EntityIndex placement() const;

private:
    void fit_geometry();
    void put_back(const SparedHoles& holes);

    /// Writes everything below the shells, and returns the wires.
    std::vector<Member> write_entities();
    void settle_entities();
    void note_change(ENTITY* entity, const Heritage& heritage, bool reshaped);
    void write_vertices();
    void write_edges();
    void write_faces();
    std::vector<Member> write_boundaries();
    std::vector<ENTITY*> coedge_ancestors(const Outline::Coedge& coedge, const Heritage* face) const;
    void write_coedges(const std::vector<Outline::Coedge>& outlines, const std::vector<COEDGE*>& coedges);
    void write_loops(const std::vector<LOOP*>& loops, const std::vector<COEDGE*>& coedges);
    void keep_boxes_of_spared_loops(std::size_t face) const;
    std::vector<Member> members(const std::vector<LUMP*>& lumps, const std::vector<Member>& wires) const;
    std::optional<const SHELL*> shell_that_stays(const std::vector<LUMP*>& lumps) const;
    bool new_faces_join_what_stays() const;
    void note_closure(bool was_closed, const BODY* body) const;
    void hand_on_face_boxes(const FaceBoxes* old, const BODY* body) const;
    /// Retires what the patch replaced, runs `settled`, and then tells attributes and annotations.
    void conclude(const std::function<void()>& settled = {});

    const Patch& m_patch;
    const Scope m_scope;
    /// With the patch's own engine shapes, where consolidation changed them.
    std::optional<Outline> m_given;
    Outline m_outline;
    std::vector<EdgeFit> m_edge_fits;
    std::vector<FaceFit> m_face_fits;
    /// What a face of the outline gets back of the holes that the patch spared.
    struct Spared {
        std::vector<LOOP*> loops;
        std::vector<const Bnd_Box*> boxes;       ///< Of the patch.
        std::vector<const TopoDS_Shape*> wires;  ///< Of the patch.
        /// Those of its one piece before they were put back.
        std::vector<TopoDS_Shape> own_wires;
    };
    std::vector<Spared> m_spared;  ///< For each face of the outline.
    bool m_spared_faces_keep_sides = true;

    Succession m_succession;
    std::vector<VERTEX*> m_vertices;
    std::vector<EDGE*> m_edges;
    std::vector<FACE*> m_faces;
    std::vector<WIRE*> m_old_wires;
    std::unordered_set<const ENTITY*> m_reshaped;
    std::vector<ENTITY*> m_regeometried;
    std::vector<AnnotationRecord::Entry> m_annotations;
};

}  // namespace VEK::engine
