#include "platform/vek/engine/volumes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_BuilderSolid.hxx>
#include <BOPDS_DS.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_BoxTree.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Tools.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "platform/vek/engine/detail/fuseChecks.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/math/outcome.h"

namespace VEK::engine {
namespace {

/// The engine's solid builder, except that it classifies against each shell and solid without the faces that
/// it holds both ways, and places holes by our own locator: the engine's solid classifiers lose memory over a
/// solid that holds a face twice, as a region does that lies on both sides of a face, in one shell or in two,
/// and also over some of the growths that the shell repair's cells make. It tells holes from growths and puts
/// them together as the engine does.
class RegionBuilder final : public BOPAlgo_BuilderSolid {
private:
    struct Growth {
        TopoDS_Solid solid;
        /// Its shell without fins, and never its holes: what points are classified against.
        TopoDS_Solid probe;
        /// Over the faces of `probe`, once a point is first classified against it.
        std::unique_ptr<Locator> material;
    };

    static TopoDS_Solid solid_of(const TopoDS_Shape& shell) {
        TopoDS_Solid solid;
        BRep_Builder().MakeSolid(solid);
        if (shell.NbChildren() > 0) BRep_Builder().Add(solid, shell);
        return solid;
    }

    /// Whether a shell has the outside within it.
    static bool is_hole(const TopoDS_Shape& shell) {
        BRepClass3d_SolidClassifier classifier(without_fins(shell));
        classifier.PerformInfinitePoint(RealSmall());
        return classifier.State() == TopAbs_IN;
    }

    /// Inside the material and not on its faces, for a point of a shape of that tolerance.
    static bool is_within(Locator& material, const gp_Pnt& point, double tolerance) {
        return !material.is_on(point, std::max(tolerance, Precision::Confusion())) &&
               material.is_inside(point);
    }

    /// Whether `shape` lies inside `growth`, by its first face: by the first of its edges that the growth
    /// does not hold, or else by a point inside it, as the engine decides it. A face of the growth itself
    /// lies on it. Classified by our own locator, as the engine's classifiers that its context keeps lose
    /// intersectors over these shells.
    static bool is_inside(const TopoDS_Shape& shape, Growth& growth) {
        if (!growth.material) {
            growth.material = std::make_unique<Locator>();
            for (const TopoDS_Face& face : faces_in(growth.probe))
                growth.material->add(face, loose_bounds(face));
        }
        const TopExp_Explorer first(shape, TopAbs_FACE);
        if (!first.More()) return growth.material->is_unbounded();
        const TopoDS_Face& face = TopoDS::Face(first.Current());
        TopTools_IndexedMapOfShape bounds;
        TopExp::MapShapes(growth.probe, TopAbs_EDGE, bounds);
        for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
            const TopoDS_Edge& use = TopoDS::Edge(edge.Current());
            if (BRep_Tool::Degenerated(use) || bounds.Contains(use)) continue;
            return is_within(*growth.material, point_along(use, kUnremarkableFraction).point,
                             BRep_Tool::Tolerance(use));
        }
        for (TopExp_Explorer side(growth.probe, TopAbs_FACE); side.More(); side.Next())
            if (side.Current().IsSame(face)) return false;
        const std::optional<FacePoint> inner = inner_point(face);
        require(inner.has_value(), error::kFailed);
        return is_within(*growth.material, inner->point, BRep_Tool::Tolerance(face));
    }

    void PerformAreas(const Message_ProgressRange& range) override {
        try {
            make_areas(range);
        } catch (const Failure&) {
            myAreas.Clear();
            AddError(new BOPAlgo_AlertSolidBuilderFailed);
        }
    }

    void make_areas(const Message_ProgressRange& range) {
        myAreas.Clear();
        Message_ProgressScope scope(range, nullptr, 2);
        // A shell that shares a face with a hole is a growth, as each side of a face is in its own shell.
        std::vector<Growth> growths;
        TopTools_IndexedMapOfShape holes;
        ShapeSet hole_faces;
        Message_ProgressScope sorting(scope.Next(), nullptr, myLoops.Size());
        for (const TopoDS_Shape& loop : myLoops) {
            if (UserBreak(sorting)) return;
            sorting.Next();
            bool touches_hole = false;
            for (TopoDS_Iterator face(loop); face.More() && !touches_hole; face.Next())
                touches_hole = hole_faces.contains(face.Value());
            if (touches_hole || !is_hole(loop)) {
                growths.push_back({solid_of(loop), solid_of(without_fins(loop))});
            } else {
                holes.Add(loop);
                for (TopoDS_Iterator face(loop); face.More(); face.Next()) hole_faces.insert(face.Value());
            }
        }

        // Each hole goes into the innermost growth that holds it; the holes of a growth keep the order in
        // which the growths found them.
        BOPTools_BoxTree tree;
        tree.SetSize(holes.Extent());
        for (int i = 1; i <= holes.Extent(); ++i) {
            Bnd_Box box;
            BRepBndLib::Add(holes(i), box);
            tree.Add(i, Bnd_Tools::Bnd2BVH(box));
        }
        tree.Build();
        NCollection_IndexedDataMap<TopoDS_Shape, std::size_t, TopTools_ShapeMapHasher> homes;
        Message_ProgressScope placing(scope.Next(), nullptr, std::max<std::size_t>(1, growths.size()));
        for (std::size_t k = 0; !holes.IsEmpty() && k < growths.size(); ++k) {
            if (UserBreak(placing)) return;
            placing.Next();
            Bnd_Box box;
            BRepBndLib::Add(growths[k].solid, box);
            BOPTools_BoxTreeSelector selector;
            selector.SetBox(Bnd_Tools::Bnd2BVH(box));
            selector.SetBVHSet(&tree);
            selector.Select();
            for (const int i : selector.Indices()) {
                const TopoDS_Shape& hole = holes(i);
                if (!is_inside(hole, growths[k])) continue;
                if (std::size_t* home = homes.ChangeSeek(hole)) {
                    if (is_inside(growths[k].solid, growths[*home])) *home = k;
                } else {
                    homes.Add(hole, k);
                }
            }
        }
        for (int i = 1; i <= homes.Extent(); ++i)
            BRep_Builder().Add(growths[homes(i)].solid, homes.FindKey(i));
        for (const Growth& growth : growths) myAreas.Append(growth.solid);
        for (int i = 1; i <= holes.Extent(); ++i)
            if (!homes.Contains(holes(i))) myAreas.Append(solid_of(holes(i)));
    }
};

/// `region` without the faces that it lies on both sides of. Shells that share such a face become one.
TopoDS_Shape without_fins_of(const TopoDS_Shape& region) {
    std::vector<TopoDS_Shape> shells;
    for (TopoDS_Iterator shell(region, /*cumOri=*/false, /*cumLoc=*/false); shell.More(); shell.Next())
        shells.push_back(shell.Value());
    DisjointSets joined(shells.size());
    ShapeMap<std::size_t> holders;
    for (std::size_t i = 0; i < shells.size(); ++i)
        for (TopoDS_Iterator face(shells[i], /*cumOri=*/false, /*cumLoc=*/false); face.More(); face.Next())
            joined.join(i, holders.try_emplace(face.Value(), i).first->second);

    TopoDS_Shape solid = region.EmptyCopied();
    bool changed = false;
    for (const std::vector<std::size_t>& group : joined.groups()) {
        TopoDS_Shape shell = shells[group.front()];
        if (group.size() > 1) {
            shell = shell.EmptyCopied();
            for (const std::size_t i : group)
                for (TopoDS_Iterator face(shells[i], false, false); face.More(); face.Next())
                    add_to(shell, face.Value());
        }
        TopoDS_Shape kept = without_fins(shell);
        changed = changed || !kept.IsSame(shells[group.front()]);
        kept.Closed(true);
        if (kept.NbChildren() > 0) add_to(solid, kept);
    }
    return changed ? solid : region;
}

}  // namespace

Volumes::Volumes() { SetToFillHistory(false); }

void Volumes::CheckData() {
    if (myArguments.IsEmpty()) return void(AddError(new BOPAlgo_AlertTooFewArguments));
    CheckFiller();
    if (!HasErrors() && splits_to_nothing(*myDS)) AddError(new BOPAlgo_AlertBuilderFailed);
}

void Volumes::PostTreat(const Message_ProgressRange& range) {
    m_regions.clear();
    const std::vector<TopoDS_Shape> arguments(myArguments.begin(), myArguments.end());
    if (!keeps_areas(*this, arguments)) return void(AddError(new BOPAlgo_AlertBuilderFailed));
    // Both sides of each piece, in the order of their originals, and a box round them all, whose inside is
    // the outside.
    TopTools_ListOfShape faces;
    ShapeSet taken;
    Bnd_Box bounds;
    TopTools_IndexedMapOfShape originals;
    for (int i = 0; i < myDS->NbSourceShapes(); ++i) {
        const BOPDS_ShapeInfo& info = myDS->ShapeInfo(i);
        const TopAbs_ShapeEnum type = info.ShapeType();
        if (myNonDestructive && (type == TopAbs_FACE || type == TopAbs_EDGE || type == TopAbs_VERTEX))
            originals.Add(info.Shape());
        if (type != TopAbs_FACE) continue;
        bounds.Add(info.Box());
        const auto add_sides = [&](const TopoDS_Shape& piece) {
            faces.Append(piece);
            faces.Append(piece.Reversed());
        };
        const TopTools_ListOfShape* images = myImages.Seek(info.Shape());
        if (!images)
            add_sides(info.Shape());
        else
            for (const TopoDS_Shape& piece : *images)
                if (taken.insert(piece).second) add_sides(piece);
    }
    myShape = empty_compound();
    if (bounds.IsVoid()) return;
    bounds.Enlarge(std::sqrt(bounds.SquareExtent()) / 2);
    std::array<double, 6> corners{};
    bounds.Get(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(corners[0], corners[1], corners[2]),
                                                 gp_Pnt(corners[3], corners[4], corners[5]))
                                 .Shape();
    const std::vector<TopoDS_Face> box_faces = faces_in(box);
    for (const TopoDS_Face& face : box_faces) faces.Append(face);

    RegionBuilder regions;
    regions.SetShapes(faces);
    regions.SetContext(myContext);
    regions.SetRunParallel(myRunParallel);
    regions.SetAvoidInternalShapes(true);
    regions.Perform(range);
    if (regions.HasErrors()) return void(AddError(new BOPAlgo_AlertSolidBuilderFailed));
    GetReport()->Merge(regions.GetReport());

    for (const TopoDS_Shape& solid : regions.Areas()) {
        const bool is_outside = std::ranges::any_of(faces_in(solid), [&](const TopoDS_Face& face) {
            return std::ranges::any_of(box_faces, [&](const TopoDS_Face& side) { return side.IsSame(face); });
        });
        if (!is_outside) m_regions.push_back(solid);
    }
    // As the engine settles the tolerances of its results, which were the regions.
    myShape = compound_of(m_regions);
    constexpr double kMaxDeviation = 0.05;
    BOPTools_AlgoTools::CorrectTolerances(myShape, originals, kMaxDeviation, myRunParallel);
    BOPTools_AlgoTools::CorrectShapeTolerances(myShape, originals, myRunParallel);
    myShape = empty_compound();
    for (const TopoDS_Shape& region : m_regions) add_to(myShape, without_fins_of(region));
}

namespace {

/// Whether a region lies in the material of one body.
class Side {
public:
    Side(const Volumes& maker, const TopoDS_Shape& body) : m_maker(maker) {
        for (const TopoDS_Face& face : faces_in(body)) {
            m_walls.add(face, loose_bounds(face));
            for (const TopoDS_Shape& piece : images(face)) m_faces.try_emplace(piece, face);
        }
    }

    bool holds(const TopoDS_Shape& region) {
        const std::vector<TopoDS_Face> faces = faces_in(region);
        for (const TopoDS_Face& face : faces) {
            // Faces round a region point out of it, and those of a body out of its material.
            if (const auto found = m_faces.find(face); found != m_faces.end())
                return !BOPTools_AlgoTools::IsSplitToReverse(face, found->second, m_maker.Context());
        }
        return !faces.empty() && m_walls.is_inside(any_point(faces.front()).point);
    }

private:
    std::vector<TopoDS_Shape> images(const TopoDS_Face& face) const {
        const TopTools_ListOfShape* found = m_maker.Images().Seek(face);
        return found ? std::vector<TopoDS_Shape>(found->begin(), found->end())
                     : std::vector<TopoDS_Shape>{face};
    }

    const Volumes& m_maker;
    Locator m_walls;
    ShapeMap<TopoDS_Face> m_faces;
};

}  // namespace

Result subtracted(const TopoDS_Shape& blank, const TopoDS_Shape& tool, int failure) {
    Volumes maker;
    maker.AddArgument(blank);
    maker.AddArgument(tool);
    maker.SetNonDestructive(true);
    maker.SetToFillHistory(true);
    maker.Perform(progress());
    require(!maker.HasErrors(), failure);

    Side in_blank(maker, blank), in_tool(maker, tool);
    TopoDS_Shape kept = empty_compound();
    for (TopExp_Explorer region(maker.Shape(), TopAbs_SOLID); region.More(); region.Next()) {
        if (in_blank.holds(region.Current()) && !in_tool.holds(region.Current()))
            add_to(kept, region.Current());
    }
    return {kept, Provenance::of(*maker.History(), compound_of(std::array{blank, tool}))};
}

TopoDS_Shape without_fins(const TopoDS_Shape& shell) {
    if (shell.ShapeType() != TopAbs_SHELL) return shell;
    const auto has_sense = [](const TopoDS_Shape& use) { return use.Orientation() <= TopAbs_REVERSED; };
    ShapeMap<std::array<int, 2>> uses;
    for (TopoDS_Iterator it(shell, /*cumOri=*/false); it.More(); it.Next())
        if (has_sense(it.Value())) ++uses[it.Value()][it.Value().Orientation()];
    ShapeMap<std::array<int, 2>> fins;
    for (const auto& [face, senses] : uses)
        if (const int pairs = std::min(senses[0], senses[1]); pairs > 0) fins[face] = {pairs, pairs};
    if (fins.empty()) return shell;

    TopoDS_Shape kept = shell.EmptyCopied();
    for (TopoDS_Iterator it(shell, /*cumOri=*/false); it.More(); it.Next()) {
        const auto fin = fins.find(it.Value());
        if (fin != fins.end() && has_sense(it.Value()) && fin->second[it.Value().Orientation()]-- > 0)
            continue;
        add_to(kept, it.Value());
    }
    return kept;
}

}  // namespace VEK::engine
