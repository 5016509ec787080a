#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/vek/engine/excerpt.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/incidence.h"

namespace VEK::ops {

/// What one body has at a piece of a face.
struct Presence {
    bool has_face = false;
    bool material_behind = false;
    bool material_in_front = false;
    /// The face is single-sided but does not close up, and so bounds no volume of its own.
    bool is_open = false;
    /// The body's face runs against the piece.
    bool is_opposed = false;

    bool is_sheet() const { return has_face && !material_behind && !material_in_front; }
    bool touches() const { return has_face || material_behind; }
};

/// Two bodies split where they meet, with the knowledge of where each piece lies in each body. Use it in a
/// guard.
class Overlay {
public:
    static constexpr std::size_t kBlank = 0;
    static constexpr std::size_t kTool = 1;

    Overlay(engine::Excerpt& blank, engine::Excerpt& tool, double fuzz);

    /// Gives the open single-sided faces of one body the material behind them, if they part the faces of the
    /// other. False, with nothing changed, where they cut into them and do not part them.
    bool make_half_space(std::size_t body);
    /// Finds where each piece lies in the body that it is not from. Call it once, after `make_half_space`.
    void classify();

    const engine::Fuse& fuse() const { return m_fuse; }
    /// All pieces, the blank's first. Their `sides` mean nothing.
    const engine::Incidence& pieces() const { return m_pieces; }
    const std::array<Presence, 2>& at_face(std::size_t face) const { return m_presence[face]; }
    bool is_half_space(std::size_t body) const { return m_half_space[body]; }

    /// Whether an edge or vertex lies on the faces or wires of `body`.
    bool edge_is_on(std::size_t edge, std::size_t body) const;
    std::vector<bool> vertices_on(std::size_t body) const;
    /// The pieces of the wires of `body`.
    const std::vector<engine::Incidence::WireEdge>& wire_pieces(std::size_t body) const {
        return m_wires[body];
    }
    /// For a point that is not on `body`. A half-space counts only where it has no end, or against wires.
    bool is_in_material(const gp_Pnt& point, std::size_t body) const;

private:
    /// How many edges of a region say that it lies in the material of a body, and how many outside.
    struct Votes {
        int inside = 0;
        int outside = 0;
    };
    struct Region {
        std::vector<std::size_t> faces;
        Votes votes;
    };

    void add_faces(std::size_t body);
    void add_wires(std::size_t body);
    /// The pieces that are not on `body`, grouped as its faces part them.
    std::vector<Region> regions_against(std::size_t body) const;
    std::optional<bool> side_of_use(std::size_t use, std::size_t body) const;
    bool lies_in(const Region& region, std::size_t body) const;
    bool cuts_only_wires(std::size_t body) const;
    void set_open_material(std::size_t body, bool material);

    std::array<engine::Excerpt*, 2> m_bodies;
    engine::Fuse m_fuse;
    engine::Incidence m_pieces;
    engine::ShapeMap<std::size_t> m_face_numbers;
    std::vector<std::array<Presence, 2>> m_presence;
    std::array<std::vector<engine::Incidence::WireEdge>, 2> m_wires;
    std::array<std::vector<bool>, 2> m_is_wire;
    std::array<bool, 2> m_half_space{};
    /// The half-space also decides about what it does not cut through.
    std::array<bool, 2> m_reaches_everything{};
};

}  // namespace VEK::ops
