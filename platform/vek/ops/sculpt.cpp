/*
 * Splits space along the faces of the limits and of an optional blank into closed regions, and
 * notes for each region which side of which limits it touches and whether it lies in the blank.
 * The split happens once, in the constructor; changing a side later only alters which regions are
 * chosen. Each result starts from that choice and keeps the walls with a chosen region on just one
 * side, as a new solid, as a sheet of limit faces or as the new boundary of the blank.
 */
#include "platform/vek/ops/sculpt.h"

#include <algorithm>

#include <BOPTools_AlgoTools.hxx>
#include <IntTools_Context.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

// One wall's touch with a limit, given by its index in `limits_`. A region may hold several for
// the same limit, even on opposite sides.
struct Contact {
    std::size_t limit;
    LimitSide side;
};

struct Region {
    /// Facing out of it.
    std::vector<TopoDS_Face> walls;
    std::vector<Contact> contacts;
    bool in_blank = false;
};

/// A face of a limit or, past their number, of the blank.
struct Source {
    std::size_t operand;
    TopoDS_Face face;
};

std::vector<TopoDS_Face> walls_of(const BODY* blank) {
    std::vector<TopoDS_Face> walls;
    for (const FACE* face : faces_of(blank)) {
        if (!face->double_sided()) std::ranges::copy(pieces_of(face), std::back_inserter(walls));
    }
    return walls;
}

// Inner faces with material on both sides are let through, but `walls_of` leaves them out, so they
// do not divide the blank into regions.
bool is_plain_solid(const BODY* body) {
    return wires_of(body).empty() &&
           std::ranges::all_of(shells_of(body), [](const SHELL* shell) { return is_closed(shell); }) &&
           std::ranges::none_of(faces_of(body),
                                [](const FACE* face) { return face->sides() == Sides::kDoubleOutside; });
}

}  // namespace

struct Sculpture::Regions {
    std::vector<Region> all;
    std::vector<TopoDS_Face> blank_walls;
    ShapeSet limit_walls;
    // Leads from the faces of the limits through their working copies to the split pieces.
    Provenance provenance;
    Handle(IntTools_Context) context = new IntTools_Context;

    /// The walls that have one of the regions on just one side.
    std::vector<TopoDS_Face> boundary_of(const std::vector<bool>& members) const {
        std::vector<TopoDS_Face> walls;
        ShapeMap<int> uses;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!members[i]) continue;
            for (const TopoDS_Face& wall : all[i].walls) {
                // A wall between two members is counted twice and dropped below, so the members
                // melt into one. This needs a map that takes both orientations of a wall as the
                // same key. A wall that stays comes from a single member and so faces out of the
                // union.
                if (++uses[wall] == 1) walls.push_back(wall);
            }
        }
        std::erase_if(walls, [&](const TopoDS_Face& wall) { return uses[wall] > 1; });
        return walls;
    }

    void check_solid(const std::vector<TopoDS_Face>& walls) const {
        guarded([&] {
            const TopoDS_Shape shape = compound_of(walls);
            // No walls at all is a valid outcome: a cut may take away the entire blank.
            require(walls.empty() || is_closed(shape), error::kInvalidResult);
            check(shape, error::kInvalidResult, {.input = compound_of(blank_walls)});
        });
    }

    void find(const std::vector<std::vector<TopoDS_Face>>& limits, double fuzz) {
        std::vector<std::vector<TopoDS_Face>> operands = limits;
        // The blank goes last, so operand numbers below limits.size() are also limit indices and
        // the number equal to it means the blank.
        if (!blank_walls.empty()) operands.push_back(blank_walls);

        Volumes maker;
        TopoDS_Shape input = empty_compound();
        for (const std::vector<TopoDS_Face>& faces : operands) {
            maker.AddArgument(compound_of(faces));
            // The history is looked up by the very shapes that the maker received, hence the
            // arguments are read back from it.
            add_to(input, maker.Arguments().Last());
        }
        maker.SetNonDestructive(true);
        maker.SetToFillHistory(true);
        maker.SetFuzzyValue(fuzz);
        maker.Perform(progress());
        require(!maker.HasErrors(), error::kFailed);
        const Provenance split = Provenance::of(*maker.History(), input, Role::Intersection);
        provenance = provenance.then(split);

        ShapeMap<std::vector<Source>> sources;
        for (std::size_t operand = 0; operand < operands.size(); ++operand) {
            for (const TopoDS_Face& face : operands[operand]) {
                for (const TopoDS_Shape& piece : split.images(face))
                    sources[piece].push_back({operand, face});
            }
        }
        Locator blank;
        for (const TopoDS_Face& wall : blank_walls) blank.add(wall, loose_bounds(wall));
        require(!blank.is_unbounded(), error::kUnsupported);
        for (TopExp_Explorer solid(maker.Shape(), TopAbs_SOLID); solid.More(); solid.Next())
            all.push_back(region_of(solid.Current(), sources, limits.size(), blank));
    }

    Region region_of(const TopoDS_Shape& solid, const ShapeMap<std::vector<Source>>& sources,
                     std::size_t limits, Locator& blank) {
        Region region;
        std::optional<bool> in_blank;
        for (const TopoDS_Face& wall : faces_in(solid)) {
            // An internal face lies within the solid and does not bound it.
            if (wall.Orientation() == TopAbs_INTERNAL) continue;
            region.walls.push_back(wall);
            const auto found = sources.find(wall);
            require(found != sources.end(), error::kInvalidResult);
            for (const auto& [operand, face] : found->second) {
                // The wall faces out of the region. If it points the same way as the source face,
                // the region is on the side away from that face's normal, that is, behind it. With
                // a limit facing up, the region below has an upward wall there and is behind; the
                // one above has a downward wall and is in front. Behind a face of the blank means
                // inside the blank.
                const bool behind = !BOPTools_AlgoTools::IsSplitToReverse(wall, face, context);
                if (operand == limits) {
                    in_blank = behind;
                } else {
                    region.contacts.push_back({operand, behind ? LimitSide::kBehind : LimitSide::kInFront});
                    limit_walls.insert(wall);
                }
            }
        }
        require(!region.walls.empty(), error::kInvalidResult);
        // No wall comes from the blank, so the region does not cross its boundary and one point
        // decides for all of it. An inner point is preferred because the rim of a wall may lie on
        // the blank's faces.
        if (!in_blank) {
            const std::optional<FacePoint> inner = inner_point(region.walls.front());
            in_blank = blank.is_inside((inner ? *inner : any_point(region.walls.front())).point);
        }
        region.in_blank = *in_blank;
        return region;
    }
};

Sculpture::Sculpture(BODY* blank, std::vector<SculptLimit> limits, double fuzz)
    : blank_(blank), limits_(std::move(limits)), regions_(std::make_unique<Regions>()) {
    require(!limits_.empty());
    if (blank) {
        require_alive(blank);
        require(is_plain_solid(blank), error::kUnsupported);
        // Must come before the walls are read, so that they share one coordinate system with the
        // placed limits.
        bake_transform(blank);
        regions_->blank_walls = walls_of(blank);
    }
    std::vector<std::vector<TopoDS_Face>> faces;
    for (const SculptLimit& limit : limits_) {
        require_alive(limit.body);
        require(limit.body != blank && !faces_of(limit.body).empty());
        Provenance placement;
        const TopoDS_Shape placed = placed_shape_of(limit.body, &placement);
        const Result own = guarded([&] { return working_copy(placed); });
        // All limits must be entered before `find`, which chains the split onto what is recorded
        // here.
        regions_->provenance.add(placement.then(own.provenance).as(Role::Copy));
        faces.push_back(faces_in(own.shape));
        std::erase_if(faces.back(),
                      [](const TopoDS_Face& face) { return face.Orientation() == TopAbs_INTERNAL; });
    }
    guarded([&] { regions_->find(faces, fuzz); });
}

Sculpture::~Sculpture() = default;

// Sets every entry with this body and does nothing for a body that is not a limit. The regions
// stay valid, since sides play no part in the split.
void Sculpture::set_side(const BODY* limit, LimitSide side) {
    for (SculptLimit& entry : limits_) {
        if (entry.body == limit) entry.side = side;
    }
}

// Returns one flag per region, or an empty vector if none is chosen. Filling picks among regions
// outside the blank, cutting among those inside.
std::vector<bool> Sculpture::chosen(bool fill) const {
    std::vector<bool> members, used(limits_.size());
    for (const Region& region : regions_->all) {
        // A region that touches no limit is never chosen. All contacts must agree, so a region
        // with the same limit on both its sides passes only with `kEither`.
        members.push_back(region.in_blank != fill && !region.contacts.empty() &&
                          std::ranges::all_of(region.contacts, [&](const Contact& contact) {
                              const LimitSide wanted = limits_[contact.limit].side;
                              return wanted == LimitSide::kEither || wanted == contact.side;
                          }));
        if (!members.back()) continue;
        for (const Contact& contact : region.contacts) used[contact.limit] = true;
    }
    if (std::ranges::find(members, true) == members.end()) return {};
    // Required limits are checked only once something is chosen, so an empty choice is reported as
    // such and not as a missing limit.
    for (std::size_t i = 0; i < limits_.size(); ++i)
        require(used[i] || !limits_[i].required, error::kNotFound);
    return members;
}

std::vector<const ENTITY*> Sculpture::limit_bodies() const {
    std::vector<const ENTITY*> bodies;
    for (const SculptLimit& limit : limits_) {
        // The limits are held as plain pointers, and the result refers to them, so they must still
        // be alive now and not only at construction.
        require_alive(limit.body);
        bodies.push_back(limit.body);
    }
    return bodies;
}

bool Sculpture::changes_something(bool fill) const { return !chosen(fill).empty(); }

BODY* Sculpture::volume(bool fill) const {
    const std::vector<bool> members = chosen(fill);
    require(!members.empty(), error::kFillChangedNothing);
    const std::vector<TopoDS_Face> walls = regions_->boundary_of(members);
    regions_->check_solid(walls);
    std::vector<const ENTITY*> references = limit_bodies();
    if (blank_) references.push_back(blank_);
    return make_body(compound_of(walls), regions_->provenance.as(Role::Copy),
                     {.references = references, .sheet_sides = Sides::kSingle});
}

BODY* Sculpture::skin(bool fill) const {
    const std::vector<bool> members = chosen(fill);
    require(!members.empty(), error::kFillChangedNothing);
    std::vector<TopoDS_Face> walls = regions_->boundary_of(members);
    // Walls that come from the blank alone go, so the rest may be open and is not checked as a
    // solid. A wall that belongs to both a limit and the blank stays.
    std::erase_if(walls, [&](const TopoDS_Face& wall) { return !regions_->limit_walls.contains(wall); });
    return make_body(compound_of(walls), regions_->provenance.as(Role::Copy),
                     {.references = limit_bodies(), .sheet_sides = Sides::kDoubleOutside});
}

BODY* Sculpture::apply(bool fill) const {
    if (!blank_) return volume(fill);
    require_alive(blank_);
    // The regions describe the blank as it was at construction. If its faces or placement have
    // changed since, they no longer match it.
    require(blank_->transform().is_identity() && walls_of(blank_) == regions_->blank_walls, error::kBadState);

    std::vector<bool> material = chosen(fill);
    require(!material.empty(), error::kFillChangedNothing);
    // From here the flags mean material in the result. Filling: a chosen outer region gives true
    // != false, so it is added, and an unchosen inner one false != true, so it stays. Cutting: a
    // chosen inner region gives true != true and is removed.
    for (std::size_t i = 0; i < material.size(); ++i) material[i] = material[i] != regions_->all[i].in_blank;
    const std::vector<TopoDS_Face> walls = regions_->boundary_of(material);
    // Checked before the commit, so a bad boundary fails while the blank still has its old faces.
    regions_->check_solid(walls);

    // None of the old faces is kept; the walls added next form the whole new boundary, including
    // the blank's own untouched parts.
    Patch patch = whole_patch(blank_, [](const FACE*) { return false; });
    for (const TopoDS_Face& wall : walls) patch.faces.push_back({wall, Sides::kSingle});
    commit(blank_, patch, regions_->provenance, {.references = limit_bodies()});
    return blank_;
}

}  // namespace VEK::ops
