#pragma once

#include <optional>
#include <vector>

#include <gp_Trsf.hxx>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/sweep/profile.h"

namespace VEK::ops::sweep {

/// The images of a region's vertices and edges at one place of a sweep. Each edge runs as its original does.
class Section {
public:
    /// With `rigid`, the section is an exact copy that makes its members on demand.
    explicit Section(std::optional<gp_Trsf> rigid = {}) : rigid_(rigid) {}

    bool is_rigid() const { return rigid_.has_value(); }
    bool has(const TopoDS_Shape& original) const { return images_.contains(original); }
    void set(const TopoDS_Shape& original, const TopoDS_Shape& image);

    TopoDS_Vertex vertex(const TopoDS_Vertex& original);
    /// Oriented as `original` is.
    TopoDS_Edge edge(const TopoDS_Edge& original);
    /// Of a rigid section only.
    TopoDS_Face face(const TopoDS_Face& original);

    /// Enters each image as descending from its original in `role`.
    void record(engine::Provenance& provenance, Role role) const;

private:
    TopoDS_Edge copy_of(const TopoDS_Edge& original);

    std::optional<gp_Trsf> rigid_;
    std::vector<TopoDS_Shape> originals_;
    engine::ShapeMap<TopoDS_Shape> images_;
};

/// Gathers the faces that one region sweeps, and where they come from.
class Skin {
public:
    Skin(const Region& region, engine::Provenance& provenance) : region_(region), provenance_(provenance) {}

    void add_side(const TopoDS_Face& face, const ChainLink& link);
    /// Copies the region's faces onto a rigid section. `role` is that of the start cap or the end cap.
    void add_caps(Section& section, Role role);
    /// `face` has the region's normal.
    void add_cap(const TopoDS_Face& face, Role role) { add_cap(face, role, region_.faces); }

    /// Adds the solid or the sheet to `compound`.
    void finish(TopoDS_Shape& compound) const;
    /// The caps that `add_caps` copied from the region's faces, where those were not made to cover wires.
    const std::vector<TopoDS_Face>& copied_caps() const { return copied_caps_; }

private:
    void add_cap(const TopoDS_Face& face, Role role, std::span<const TopoDS_Face> originals);

    const Region& region_;
    engine::Provenance& provenance_;
    std::vector<TopoDS_Face> faces_;
    std::vector<TopoDS_Face> copied_caps_;
    std::size_t start_caps_ = 0;
};

}  // namespace VEK::ops::sweep
