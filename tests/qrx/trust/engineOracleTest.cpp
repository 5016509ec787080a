// Random parts made through the library and, step by step, through the engine alone. Where the engine's
// figure can be trusted, the library must give the same one or fail. QRX_ORACLE_SEEDS="first count" runs
// other seeds of booleans than the usual few, QRX_EDIT_ORACLE_SEEDS of rounds, chamfers, shells and offsets,
// QRX_DRAFT_ORACLE_SEEDS of drafts and sweeps.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/Shape/offset.h"
#include "qrx/Shape/shell.h"
#include "qrx/Shape/taper.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

constexpr int kStepsPerSeed = 12;
/// Places and sizes are multiples of this, so that faces come flush, tangent and coaxial.
constexpr double kGrid = 2.5;
/// How closely the library must meet a figure that the engine's roads agree on, relative to the operands.
constexpr double kAgreement = 1e-6;

/// What the engine alone makes of one boolean, and whether its roads agree on it.
struct EngineFigure {
    double volume = 0;
    bool trusted = false;
};

/// The engine's plain booleans raise the tolerances of their operands in place, so that it works on copies
/// and never on the library's own shapes.
TopoDS_Shape engine_copy(const QRxBODY& body) {
    return BRepBuilderAPI_Copy(VEK::engine::placed_shape_of(xqrx::GetPointer(body))).Shape();
}

bool is_valid_solid(const TopoDS_Shape& shape) {
    return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid() &&
           (TopExp_Explorer(shape, TopAbs_SOLID).More() || !TopExp_Explorer(shape, TopAbs_FACE).More());
}

/// The engine's union, subtraction or intersection of `blank` and `tool`. Its figure is trusted where the
/// result is valid and the three operations add up: the union and the subtraction each follow from the
/// intersection and the operands.
EngineFigure engine_figure(const TopoDS_Shape& blank, const TopoDS_Shape& tool, qrx::Bool_type kind) {
    EngineFigure figure;
    try {
        BRepAlgoAPI_Fuse fuse(blank, tool);
        BRepAlgoAPI_Cut cut(blank, tool);
        BRepAlgoAPI_Common common(blank, tool);
        if (fuse.HasErrors() || cut.HasErrors() || common.HasErrors()) return figure;
        const TopoDS_Shape& result = kind == qrx::kUnion         ? fuse.Shape()
                                     : kind == qrx::kSubtraction ? cut.Shape()
                                                                 : common.Shape();
        const double a = VEK::engine::volume_of(blank), b = VEK::engine::volume_of(tool);
        const double shared = VEK::engine::volume_of(common.Shape());
        const double slack = kAgreement * (a + b);
        figure.volume = VEK::engine::volume_of(result);
        figure.trusted = is_valid_solid(result) && shared > -slack &&
                         std::abs(VEK::engine::volume_of(fuse.Shape()) - (a + b - shared)) < slack &&
                         std::abs(VEK::engine::volume_of(cut.Shape()) - (a - shared)) < slack;
    } catch (...) {
        figure.trusted = false;
    }
    return figure;
}

/// A primitive as the test knows it, whose points it can tell exactly: the judge where the library and the
/// engine differ owes nothing to either.
struct Primitive {
    enum class Kind { kBlock, kSphere, kCone };
    Kind kind = Kind::kBlock;
    GqGePoint3d first, second;  ///< A block's opposite corners; a sphere's centre; a cone's bottom and top.
    double radius = 0, top_radius = 0;

    bool contains(const GqGePoint3d& point) const {
        switch (kind) {
            case Kind::kBlock:
                for (int axis = 0; axis < 3; ++axis) {
                    if (point[axis] < std::min(first[axis], second[axis]) ||
                        point[axis] > std::max(first[axis], second[axis]))
                        return false;
                }
                return true;
            case Kind::kSphere:
                return (point - first).lengthSqrd() <= radius * radius;
            case Kind::kCone: {
                const GqGeVector3d axis = second - first, offset = point - first;
                const double along = offset.dotProduct(axis) / axis.lengthSqrd();
                const double reach = std::lerp(radius, top_radius, along);
                return along >= 0 && along <= 1 && (offset - axis * along).lengthSqrd() <= reach * reach;
            }
        }
        return false;
    }

    /// The corners of a box that holds it.
    std::array<GqGePoint3d, 2> box() const {
        const double reach = std::max(radius, top_radius);
        std::array<GqGePoint3d, 2> corners{first, first};
        for (int axis = 0; axis < 3; ++axis) {
            const double low = kind == Kind::kBlock    ? std::min(first[axis], second[axis])
                               : kind == Kind::kSphere ? first[axis] - reach
                                                       : std::min(first[axis], second[axis]) - reach;
            const double high = kind == Kind::kBlock    ? std::max(first[axis], second[axis])
                                : kind == Kind::kSphere ? first[axis] + reach
                                                        : std::max(first[axis], second[axis]) + reach;
            corners[0][axis] = low;
            corners[1][axis] = high;
        }
        return corners;
    }
};

/// A part as the set operations that made it, from its first primitive.
class Construction {
public:
    void start(const Primitive& primitive) { m_steps.assign(1, {qrx::kUnion, primitive}); }
    void apply(qrx::Bool_type kind, const Primitive& primitive) { m_steps.emplace_back(kind, primitive); }

    bool contains(const GqGePoint3d& point) const {
        bool inside = false;
        for (const auto& [kind, primitive] : m_steps) {
            const bool in_primitive = primitive.contains(point);
            inside = kind == qrx::kUnion         ? inside || in_primitive
                     : kind == qrx::kSubtraction ? inside && !in_primitive
                                                 : inside && in_primitive;
        }
        return inside;
    }

private:
    std::vector<std::pair<qrx::Bool_type, Primitive>> m_steps;
};

/// What `part` and `tool` share, counted on a grid of points over the tool's box, each a quarter of a cell
/// from a corner of its cell: places lie on a grid of half steps, and these points never do. `shift` moves
/// them across their cells, so that two counts tell how far counting can be trusted.
double shared_by_counting(const Construction& part, const Primitive& tool, bool shift, double& cell) {
    constexpr int kPerSide = 200;
    const double within = shift ? 0.75 : 0.25;
    const auto [low, high] = tool.box();
    const GqGeVector3d size = high - low;
    long count = 0;
    for (int i = 0; i < kPerSide; ++i) {
        for (int j = 0; j < kPerSide; ++j) {
            for (int k = 0; k < kPerSide; ++k) {
                const GqGePoint3d point{low.x + size.x * (i + within) / kPerSide,
                                        low.y + size.y * (j + within) / kPerSide,
                                        low.z + size.z * (k + within) / kPerSide};
                if (tool.contains(point) && part.contains(point)) ++count;
            }
        }
    }
    cell = size.x * size.y * size.z / (1.0 * kPerSide * kPerSide * kPerSide);
    return count * cell;
}

class OraclePart : public ModelTest {
protected:
    int Pick(int count) { return static_cast<int>(random_() % count); }
    double Size() { return kGrid * (1 + Pick(4)); }

    /// A random primitive on the grid, as a body and as the test knows it.
    QRxBODY Tool(Primitive& primitive) {
        const GqGePoint3d at{kGrid * Pick(5), kGrid * Pick(5), kGrid * Pick(5)};
        const GqGeVector3d axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const GqGeVector3d along = axes[Pick(3)];
        const double length = Size(), radius = Size() / 2;
        switch (Pick(6)) {
            case 0:
                primitive = {Primitive::Kind::kSphere, at, at, radius};
                return Sphere(at, radius);
            case 1: {
                const double top = Pick(2) * kGrid / 2;
                primitive = {Primitive::Kind::kCone, at, at + along * length, radius, top};
                return Cone(at, at + along * length, radius, top);
            }
            case 2:
            case 3: {
                const double depth = Size();
                primitive = {Primitive::Kind::kBlock, at, at + GqGeVector3d{length, 2 * radius, depth}};
                return Block(at, at + GqGeVector3d{length, 2 * radius, depth});
            }
            default:
                primitive = {Primitive::Kind::kCone, at, at + along * length, radius, radius};
                return Cylinder(at, at + along * length, radius);
        }
    }

    struct Tally {
        int steps = 0, compared = 0, refused = 0, engine_wrong = 0;
        /// Where the library and the engine differ by less than counting can tell.
        int undecided = 0;
    };

    void Run(unsigned seed, int steps, Tally& tally) {
        random_.seed(seed);
        const Primitive cube{Primitive::Kind::kBlock, {0, 0, 0}, {10, 10, 10}};
        Construction part;
        QRxBODY body;
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
            if (step == 0 || counts(body).faces == 0) {
                body = Cube();
                part.start(cube);
            }
            Primitive primitive;
            const QRxBODY tool = Tool(primitive);
            const int choice = Pick(5);
            const qrx::Bool_type kind = choice < 2   ? qrx::kUnion
                                        : choice < 4 ? qrx::kSubtraction
                                                     : qrx::kIntersection;
            const TopoDS_Shape blank_shape = engine_copy(body), tool_shape = engine_copy(tool);
            const EngineFigure engine = engine_figure(blank_shape, tool_shape, kind);
            const double own = volume(body), operands = own + volume(tool);
            const Construction before = part;
            ++tally.steps;
            if (!qrx::boolean(tool, body, kind).IsOk()) {
                ++tally.refused;
                continue;
            }
            part.apply(kind, primitive);
            EXPECT_TRUE(is_sound(body, {.tolerance = 1e-3}));
            if (!engine.trusted) continue;
            ++tally.compared;
            const double figure = volume(body);
            if (std::abs(figure - engine.volume) <= kAgreement * operands) continue;
            // The engine's roads can agree on a contact that its fuse lost. Counting decides, where it can:
            // two counts on grids apart say how far it can be trusted.
            double cell = 0;
            const double shared = shared_by_counting(before, primitive, false, cell);
            const double spread = std::abs(shared_by_counting(before, primitive, true, cell) - shared);
            const double counted = kind == qrx::kUnion         ? operands - shared
                                   : kind == qrx::kSubtraction ? own - shared
                                                               : shared;
            const double library_miss = std::abs(figure - counted),
                         engine_miss = std::abs(engine.volume - counted);
            if (library_miss < engine_miss) {
                ++tally.engine_wrong;
                continue;
            }
            if (library_miss <= engine_miss + 2 * spread + cell) {
                ++tally.undecided;
                continue;
            }
            ADD_FAILURE() << "a boolean of kind " << kind << " reports " << figure
                          << " as success, where the engine gives " << engine.volume << " and counting "
                          << counted << " (cells of " << cell << ", counts " << spread << " apart)";
        }
    }

    std::mt19937 random_;
};

/// The edits beside booleans that the engine makes too: a round or a chamfer of an edge, a shell open at a
/// face, an offset of every face, a draft of a plane face about a plane across the pull, and a sweep of a
/// plane face along its normal, out of the part and united with it or into it and taken from it.
enum class Edit { kRound, kChamfer, kShell, kOffset, kDraft, kSweep };

const char* name_of(Edit edit) {
    constexpr const char* kNames[] = {"round", "chamfer", "shell", "offset", "draft", "sweep"};
    return kNames[static_cast<int>(edit)];
}

/// Where a draft or a sweep works beside its face and size: a draft's pull and a point of its neutral plane;
/// a sweep's direction, the face's outward normal.
struct Setting {
    gp_Dir direction{0, 0, 1};
    gp_Pnt point;
};

/// The normal of a plane face, out of the solid that holds it as `face` is oriented.
gp_Dir outward_normal(const TopoDS_Face& face) {
    const gp_Dir normal = BRepAdaptor_Surface(face).Plane().Axis().Direction();
    return face.Orientation() == TopAbs_REVERSED ? normal.Reversed() : normal;
}

/// The point of an edge halfway along its curve, by which the engine's copy of a part is told the edge.
gp_Pnt middle_of(const TopoDS_Edge& edge) {
    const BRepAdaptor_Curve curve(edge);
    return curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
}

/// A face by its area and the centre of its area.
GProp_GProps area_of(const TopoDS_Face& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    return properties;
}

/// The edge or face of `shape` at the place of `part`, which lies in another copy of the same part.
std::optional<TopoDS_Shape> same_in(const TopoDS_Shape& shape, const TopoDS_Shape& part) {
    constexpr double kSame = 1e-7;
    if (part.ShapeType() == TopAbs_EDGE) {
        if (BRep_Tool::Degenerated(TopoDS::Edge(part))) return std::nullopt;
        const gp_Pnt middle = middle_of(TopoDS::Edge(part));
        for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
            if (!BRep_Tool::Degenerated(TopoDS::Edge(it.Current())) &&
                middle_of(TopoDS::Edge(it.Current())).Distance(middle) < kSame)
                return it.Current();
        }
        return std::nullopt;
    }
    const GProp_GProps own = area_of(TopoDS::Face(part));
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const GProp_GProps other = area_of(TopoDS::Face(it.Current()));
        if (std::abs(other.Mass() - own.Mass()) < kSame * own.Mass() &&
            other.CentreOfMass().Distance(own.CentreOfMass()) < kSame)
            return it.Current();
    }
    return std::nullopt;
}

std::optional<double> engine_edit_unguarded(const TopoDS_Shape& shape, Edit edit, const TopoDS_Shape& part,
                                            double size, const Setting& setting) {
    try {
        TopoDS_Shape result;
        switch (edit) {
            case Edit::kRound: {
                BRepFilletAPI_MakeFillet round(shape);
                round.Add(size, TopoDS::Edge(part));
                round.Build();
                if (!round.IsDone()) return std::nullopt;
                result = round.Shape();
                break;
            }
            case Edit::kChamfer: {
                BRepFilletAPI_MakeChamfer chamfer(shape);
                chamfer.Add(size, TopoDS::Edge(part));
                chamfer.Build();
                if (!chamfer.IsDone()) return std::nullopt;
                result = chamfer.Shape();
                break;
            }
            case Edit::kShell: {
                TopTools_ListOfShape open;
                open.Append(part);
                BRepOffsetAPI_MakeThickSolid shell;
                shell.MakeThickSolidByJoin(shape, open, -size, 1e-6, BRepOffset_Skin, false, false,
                                           GeomAbs_Intersection);
                if (!shell.IsDone()) return std::nullopt;
                result = shell.Shape();
                break;
            }
            case Edit::kOffset: {
                BRepOffsetAPI_MakeOffsetShape offset;
                offset.PerformByJoin(shape, size, 1e-6, BRepOffset_Skin, false, false, GeomAbs_Intersection);
                if (!offset.IsDone()) return std::nullopt;
                result = offset.Shape();
                break;
            }
            case Edit::kDraft: {
                BRepOffsetAPI_DraftAngle draft(shape);
                draft.Add(TopoDS::Face(part), setting.direction, size,
                          gp_Pln(setting.point, setting.direction));
                if (!draft.AddDone()) return std::nullopt;
                draft.Build();
                if (!draft.IsDone()) return std::nullopt;
                result = draft.Shape();
                break;
            }
            case Edit::kSweep: {
                TopoDS_Shape prism =
                    BRepPrimAPI_MakePrism(part, gp_Vec(setting.direction) * size, /*Copy=*/true).Shape();
                if (VEK::engine::volume_of(prism) < 0) prism.Reverse();
                result =
                    size > 0 ? BRepAlgoAPI_Fuse(shape, prism).Shape() : BRepAlgoAPI_Cut(shape, prism).Shape();
                break;
            }
        }
        if (!is_valid_solid(result)) return std::nullopt;
        return VEK::engine::volume_of(result);
    } catch (...) {
        return std::nullopt;
    }
}

/// The engine's volume of `edit` of `shape` at `part` (an edge or a face), or nothing where it fails, faults
/// or its result is not a valid solid.
std::optional<double> engine_edit(const TopoDS_Shape& shape, Edit edit, const TopoDS_Shape& part, double size,
                                  const Setting& setting) {
    std::optional<double> volume;
    VEK::engine::attempt([&] { volume = engine_edit_unguarded(shape, edit, part, size, setting); });
    return volume;
}

/// What a failure says of the edge or face that was edited.
std::string describe(const TopoDS_Shape& part) {
    std::ostringstream out;
    if (part.ShapeType() == TopAbs_EDGE) {
        GProp_GProps properties;
        BRepGProp::LinearProperties(part, properties);
        const BRepAdaptor_Curve curve(TopoDS::Edge(part));
        const gp_Pnt middle = middle_of(TopoDS::Edge(part));
        out << "; the edge, a curve of type " << curve.GetType() << ", is " << properties.Mass()
            << " long, through (" << middle.X() << ", " << middle.Y() << ", " << middle.Z() << ")";
    } else {
        const GProp_GProps properties = area_of(TopoDS::Face(part));
        const gp_Pnt centre = properties.CentreOfMass();
        out << "; the face has area " << properties.Mass() << " about (" << centre.X() << ", " << centre.Y()
            << ", " << centre.Z() << ")";
    }
    return out.str();
}

/// The engine's figure for `edit` of `body` at `part`: trusted where it makes the same on the part as it is
/// and on the part moved and turned, which puts its numbers elsewhere.
EngineFigure engine_figure(const QRxBODY& body, Edit edit, const TopoDS_Shape& part, double size,
                           const Setting& setting) {
    EngineFigure figure;
    const TopoDS_Shape shape = engine_copy(body);
    gp_Trsf turn, move;
    turn.SetRotation(gp_Ax1(gp_Pnt(1.3, -0.7, 2.1), gp_Dir(1, 2, 3)), 0.7);
    move.SetTranslation(gp_Vec(3.3, -1.7, 2.9));
    const TopoDS_Shape moved = BRepBuilderAPI_Transform(shape, move * turn, /*copy=*/true).Shape();
    std::optional<TopoDS_Shape> here, there;
    VEK::engine::attempt([&] {
        here = same_in(shape, part);
        there = same_in(moved, part.Moved(TopLoc_Location(move * turn)));
    });
    if (!here || !there) return figure;
    const Setting placed{setting.direction.Transformed(move * turn), setting.point.Transformed(move * turn)};
    const std::optional<double> first = engine_edit(shape, edit, *here, size, setting);
    const std::optional<double> second = engine_edit(moved, edit, *there, size, placed);
    if (!first || !second) return figure;
    figure.volume = *first;
    figure.trusted = std::abs(*first - *second) <= kAgreement * std::abs(*first);
    return figure;
}

/// The volume that a round or a chamfer of a straight edge between two planes square to each other gives:
/// its section along the edge, taken where the edge is convex and added where it is concave. Nothing for
/// other edits and edges. The ends of the edge may meet other faces aslant, so that another figure may still
/// be right.
std::optional<double> prism_figure(Edit edit, const TopoDS_Shape& body, const TopoDS_Shape& part, double size,
                                   double before) {
    if (edit != Edit::kRound && edit != Edit::kChamfer) return std::nullopt;
    const TopoDS_Edge& edge = TopoDS::Edge(part);
    if (BRep_Tool::Degenerated(edge) || BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line)
        return std::nullopt;
    TopTools_IndexedDataMapOfShapeListOfShape faces_of;
    TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, faces_of);
    const TopTools_ListOfShape* faces = faces_of.Seek(edge);
    if (!faces || faces->Extent() != 2) return std::nullopt;
    std::vector<gp_Dir> normals;
    for (const TopoDS_Shape& face : *faces) {
        const BRepAdaptor_Surface surface(TopoDS::Face(face));
        if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
        const gp_Dir normal = surface.Plane().Axis().Direction();
        normals.push_back(face.Orientation() == TopAbs_REVERSED ? normal.Reversed() : normal);
    }
    if (std::abs(normals[0].Dot(normals[1])) > 1e-9) return std::nullopt;
    // Beside a convex edge, off one face and into the other lies air; beside a concave one, material.
    constexpr double kStep = 1e-3;
    const gp_Pnt beside = middle_of(edge).Translated(kStep * (gp_Vec(normals[1]) - gp_Vec(normals[0])));
    BRepClass3d_SolidClassifier classifier(body, beside, 1e-7);
    if (classifier.State() != TopAbs_IN && classifier.State() != TopAbs_OUT) return std::nullopt;
    GProp_GProps properties;
    BRepGProp::LinearProperties(edge, properties);
    const double section = (edit == Edit::kRound ? 1 - std::numbers::pi / 4 : 0.5) * size * size;
    return before + (classifier.State() == TopAbs_IN ? 1 : -1) * section * properties.Mass();
}

/// The farthest that a point of `face` moves in a draft by `angle`: its height above the neutral plane, at
/// most, times tan(angle).
double farthest_move(const TopoDS_Shape& face, double angle, const Setting& setting) {
    Bnd_Box box;
    BRepBndLib::Add(face, box);
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    box.Get(x0, y0, z0, x1, y1, z1);
    double farthest = 0;
    for (const double x : {x0, x1}) {
        for (const double y : {y0, y1}) {
            for (const double z : {z0, z1}) {
                const double height = gp_Vec(setting.point, gp_Pnt(x, y, z)).Dot(gp_Vec(setting.direction));
                farthest = std::max(farthest, std::abs(height));
            }
        }
    }
    return farthest * std::tan(std::abs(angle));
}

/// The volume that a draft by `angle` of the plane face `part` of `body` gives where every face beside it
/// runs along the face's normal (a plane square to it, or a cylinder along it), as faces of blocks and holes
/// square to it do: it tilts about its line on the neutral plane, so that each of its points at a height h
/// above the plane moves h tan(angle) into the part, and the part loses the wedge between the face and its
/// tilted self. Nothing for other faces, nor where a face that is not beside it comes within the wedge, as a
/// ball that touches the face at a point keeps what of it pokes through the tilted face.
std::optional<double> wedge_figure(const TopoDS_Shape& body, const TopoDS_Shape& part, double angle,
                                   const Setting& setting, double before) {
    const TopoDS_Face& face = TopoDS::Face(part);
    if (BRepAdaptor_Surface(face).GetType() != GeomAbs_Plane) return std::nullopt;
    const gp_Dir normal = outward_normal(face);
    TopTools_IndexedDataMapOfShapeListOfShape faces_of;
    TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, faces_of);
    TopTools_MapOfShape beside_it;
    beside_it.Add(face);
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        const TopTools_ListOfShape* beside = faces_of.Seek(it.Current());
        if (!beside) return std::nullopt;
        for (const TopoDS_Shape& other : *beside) {
            beside_it.Add(other);
            if (other.IsSame(face)) continue;
            const BRepAdaptor_Surface surface(TopoDS::Face(other));
            const bool along = surface.GetType() == GeomAbs_Plane
                                   ? std::abs(surface.Plane().Axis().Direction().Dot(normal)) < 1e-9
                                   : surface.GetType() == GeomAbs_Cylinder &&
                                         surface.Cylinder().Axis().Direction().IsParallel(normal, 1e-9);
            if (!along) return std::nullopt;
        }
    }
    const double thickness = farthest_move(face, angle, setting);
    for (TopExp_Explorer it(body, TopAbs_FACE); it.More(); it.Next()) {
        if (beside_it.Contains(it.Current())) continue;
        BRepExtrema_DistShapeShape distance(face, it.Current());
        if (!distance.IsDone() || distance.Value() <= thickness + 1e-7) return std::nullopt;
    }
    const GProp_GProps properties = area_of(face);
    const double height = gp_Vec(setting.point, properties.CentreOfMass()).Dot(gp_Vec(setting.direction));
    return before - std::tan(angle) * properties.Mass() * height;
}

/// What the prism of the plane face `face` over `along` shares with `part`, counted on a grid of points as
/// `shared_by_counting` does: each point of the face's grid that the face holds, at each step along.
double prism_shared_by_counting(const Construction& part, const TopoDS_Face& face, const gp_Vec& along,
                                bool shift, double& cell) {
    constexpr int kPerSide = 120;
    const double within = shift ? 0.75 : 0.25;
    const gp_Pln plane = BRepAdaptor_Surface(face).Plane();
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    long count = 0;
    for (int i = 0; i < kPerSide; ++i) {
        for (int j = 0; j < kPerSide; ++j) {
            const double u = std::lerp(u0, u1, (i + within) / kPerSide),
                         v = std::lerp(v0, v1, (j + within) / kPerSide);
            if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-9).State() != TopAbs_IN) continue;
            const gp_Pnt foot = ElSLib::Value(u, v, plane);
            for (int k = 0; k < kPerSide; ++k) {
                const gp_Pnt point = foot.Translated(along * ((k + within) / kPerSide));
                if (part.contains({point.X(), point.Y(), point.Z()})) ++count;
            }
        }
    }
    cell = (u1 - u0) * (v1 - v0) * along.Magnitude() / (1.0 * kPerSide * kPerSide * kPerSide);
    return count * cell;
}

/// Whether a volume is one that the edit can give at all: an offset out holds the part, one in is held by it,
/// a shell is held by the part and holds something, a round or a chamfer of size r changes the part only
/// near its edge of length l, by less than 4 r^2 (l + 2 r) where its faces meet no more sharply than at 60
/// degrees, as they do here, a draft changes it by no more than its face's area times the farthest that a
/// point of the face moves, and a sweep by a distance d out adds at most the face's area times d, or in takes
/// at most that.
bool sensible(Edit edit, const TopoDS_Shape& part, double size, const Setting& setting, double before,
              double volume) {
    switch (edit) {
        case Edit::kOffset:
            return size > 0 ? volume > before : volume < before && volume > 0;
        case Edit::kShell:
            return volume < before && volume > 0;
        case Edit::kDraft: {
            const double area = area_of(TopoDS::Face(part)).Mass();
            return volume > 0 &&
                   std::abs(volume - before) <= 1.01 * area * farthest_move(part, size, setting);
        }
        case Edit::kSweep: {
            const double most = area_of(TopoDS::Face(part)).Mass() * std::abs(size) * 1.000001;
            return size > 0 ? volume >= before && volume <= before + most
                            : volume <= before && volume >= before - most && volume > 0;
        }
        default: {
            GProp_GProps properties;
            BRepGProp::LinearProperties(part, properties);
            return volume > 0 && std::abs(volume - before) < 4 * size * size * (properties.Mass() + 2 * size);
        }
    }
}

/// A seed where the library and the engine's agreeing roads once gave different figures.
struct KeptEdit {
    unsigned seed;
    /// The true volume, where it is known apart from both; else the judges decide.
    std::optional<double> volume;
};

/// Random parts of a few booleans, each then rounded, chamfered, shelled, offset, drafted or swept by the
/// library and by the engine alone.
class OracleEdit : public OraclePart {
protected:
    struct Tally {
        int edits = 0, compared = 0, refused = 0, engine_wrong = 0, undecided = 0;
    };

    /// The library's `edit` of `body` at `part`.
    HuxResult Make(QRxBODY& body, Edit edit, const QRxEDGE& edge, const QRxFACE& face, double size,
                   const Setting& setting) {
        const GqGeVector3d direction{setting.direction.X(), setting.direction.Y(), setting.direction.Z()};
        switch (edit) {
            case Edit::kRound: {
                QRxEdgeFillet round(body, partition, nullptr);
                round.SetConstBlends({edge}, size, false, false);
                return round.Compute();
            }
            case Edit::kChamfer: {
                QRxEdgeFillet chamfer(body, partition, nullptr);
                chamfer.SetChamfers({edge}, size, size, 0, 0);
                return chamfer.Compute();
            }
            case Edit::kShell: {
                QRxShell shell(size, 0, qrx::kOffsetInside, nullptr, 0, qrx::kApproxExact,
                               qrx::kKernelTolerance, false, nullptr, 0);
                return shell.compute({face}, {}, body);
            }
            case Edit::kOffset: {
                ObeVector<QRxFACE> faces;
                qrx::get_all_faces(body, faces);
                bool usedThicken = false;
                QRxBODY out;
                return QRxOffset(0, {{faces, size}}, true, true, 10, qrx::kApproxExact, qrx::kKernelTolerance,
                                 false, usedThicken, nullptr, true)
                    .compute({}, body, out);
            }
            case Edit::kDraft: {
                const GqGePoint3d point{setting.point.X(), setting.point.Y(), setting.point.Z()};
                return QRxTaper().taper_faces(1, {face}, point, direction, size, false);
            }
            case Edit::kSweep: {
                QRxBODY tool;
                if (HuxResult made = qrx::make_sheet_from_face(partition, face, tool); !made.IsOk())
                    return made;
                if (HuxResult made = qrx::sweep_profile_vec(tool, direction * size, 0); !made.IsOk())
                    return made;
                return qrx::boolean(tool, body, size > 0 ? qrx::kUnion : qrx::kSubtraction);
            }
        }
        return {};
    }

    /// For a draft, a plane face square to a pull along a grid axis, and a plane across it at a grid height;
    /// for a sweep, a plane face and its normal. Nothing where the part has no such face.
    std::optional<QRxFACE> Place(Edit edit, const QRxBODY& body, const ObeVector<QRxFACE>& faces,
                                 Setting& setting) {
        const TopoDS_Shape shape = VEK::engine::placed_shape_of(xqrx::GetPointer(body));
        const gp_Dir axes[] = {gp::DX(), gp::DY(), gp::DZ()};
        const gp_Dir pull = Pick(2) == 0 ? axes[Pick(3)] : axes[Pick(3)].Reversed();
        std::vector<std::pair<QRxFACE, TopoDS_Face>> planes;
        for (const QRxFACE& face : faces) {
            std::optional<TopoDS_Shape> placed;
            VEK::engine::attempt(
                [&] { placed = same_in(shape, VEK::engine::placed_shape_of(xqrx::GetPointer(face))); });
            if (!placed || BRepAdaptor_Surface(TopoDS::Face(*placed)).GetType() != GeomAbs_Plane) continue;
            if (edit == Edit::kDraft && std::abs(outward_normal(TopoDS::Face(*placed)).Dot(pull)) > 1e-9)
                continue;
            planes.emplace_back(face, TopoDS::Face(*placed));
        }
        if (planes.empty()) return std::nullopt;
        const auto& [face, placed] = planes[Pick(static_cast<int>(planes.size()))];
        if (edit == Edit::kDraft) {
            setting = {pull, gp_Pnt(0, 0, 0).Translated(gp_Vec(pull) * (pull.X() + pull.Y() + pull.Z()) *
                                                        (kGrid * Pick(5)))};
        } else {
            setting.direction = outward_normal(placed);
        }
        return face;
    }

    /// A kept seed holds the library to the true volume, where that is known, in place of the engine; where
    /// it is not, the library need only fail or stay sound.
    void Run(unsigned seed, int booleans, std::span<const Edit> edits, Tally& tally, bool kept = false,
             std::optional<double> known = {}) {
        random_.seed(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Primitive cube{Primitive::Kind::kBlock, {0, 0, 0}, {10, 10, 10}};
        QRxBODY body = Cube();
        Construction construction;
        construction.start(cube);
        for (int step = 0; step < booleans; ++step) {
            Primitive primitive;
            const QRxBODY tool = Tool(primitive);
            const qrx::Bool_type kind = Pick(3) == 0 ? qrx::kUnion : qrx::kSubtraction;
            if (!qrx::boolean(tool, body, kind).IsOk() || counts(body).faces == 0) {
                body = Cube();
                construction.start(cube);
            } else {
                construction.apply(kind, primitive);
            }
        }
        const Edit edit = edits[Pick(static_cast<int>(edits.size()))];
        ObeVector<QRxEDGE> edges;
        ObeVector<QRxFACE> faces;
        qrx::get_all_edges(body, edges);
        qrx::get_all_faces(body, faces);
        const QRxEDGE edge = edges[Pick(static_cast<int>(edges.size()))];
        QRxFACE face = faces[Pick(static_cast<int>(faces.size()))];
        const double sizes[] = {kGrid / 5, kGrid / 2};
        double size = sizes[Pick(2)];
        if (edit == Edit::kOffset && Pick(2) == 0) size = -size;
        Setting setting;
        if (edit == Edit::kDraft || edit == Edit::kSweep) {
            const std::optional<QRxFACE> placed = Place(edit, body, faces, setting);
            if (!placed) return;
            face = *placed;
            if (edit == Edit::kDraft) size = (Pick(2) == 0 ? 1 : -1) * sizes[Pick(2)] * std::numbers::pi / 45;
            if (edit == Edit::kSweep && Pick(2) == 0) size = -size;
        }
        const TopoDS_Shape part =
            VEK::engine::placed_shape_of(edit == Edit::kRound || edit == Edit::kChamfer
                                             ? static_cast<const VEK::ENTITY*>(xqrx::GetPointer(edge))
                                             : static_cast<const VEK::ENTITY*>(xqrx::GetPointer(face)));
        const EngineFigure engine = engine_figure(body, edit, part, size, setting);
        // The part as the library holds it, where `part` lies, for judging.
        const TopoDS_Shape shape = VEK::engine::placed_shape_of(xqrx::GetPointer(body));
        std::optional<TopoDS_Shape> oriented;
        VEK::engine::attempt([&] { oriented = same_in(shape, part); });
        const double before = volume(body);
        SCOPED_TRACE(testing::Message() << name_of(edit) << " " << size << " of a part of " << before);
        ++tally.edits;
        if (!Make(body, edit, edge, face, size, setting).IsOk()) {
            ++tally.refused;
            return;
        }
        EXPECT_TRUE(is_sound(body, {.tolerance = 1e-3}));
        const double figure = volume(body);
        if (kept) {
            if (known) {
                EXPECT_NEAR(figure, *known, kAgreement * before)
                    << "where the engine gives " << engine.volume;
            }
            return;
        }
        if (!engine.trusted) return;
        ++tally.compared;
        const double slack = kAgreement * std::max(before, std::abs(engine.volume));
        if (std::abs(figure - engine.volume) <= slack) return;
        std::printf("seed %u: the %s gives %.9g, the engine %.9g, from %.9g\n", seed, name_of(edit), figure,
                    engine.volume, before);
        if (edit == Edit::kSweep && oriented) {
            Judge(construction, TopoDS::Face(*oriented), size, setting, before, figure, engine.volume, tally);
            return;
        }
        // The engine's roads can agree on a wrong figure. What the edit can make decides, where it can.
        std::optional<double> exact;
        VEK::engine::attempt([&] {
            exact = edit == Edit::kDraft
                        ? (oriented ? wedge_figure(shape, *oriented, size, setting, before) : std::nullopt)
                        : prism_figure(edit, shape, part, size, before);
        });
        const auto is_exact = [&](double volume) { return exact && std::abs(volume - *exact) <= slack; };
        if ((is_exact(figure) && !is_exact(engine.volume)) ||
            (sensible(edit, part, size, setting, before, figure) &&
             !sensible(edit, part, size, setting, before, engine.volume))) {
            ++tally.engine_wrong;
            return;
        }
        if (!is_exact(engine.volume)) {
            ++tally.undecided;
            return;
        }
        ADD_FAILURE() << "the library reports " << figure << " as success, where the engine gives "
                      << engine.volume << describe(part);
    }

    /// The kept seeds and seeds 100 to 111, or in their place the range "first count" that the environment
    /// variable `range` names, each a part of three booleans and one of `edits`.
    void RunSeeds(const char* range, std::span<const KeptEdit> kept, std::span<const Edit> edits,
                  const char* what) {
        constexpr int kBooleans = 3;
        unsigned first = 100, count = 12;
        Tally tally;
        if (const char* given = std::getenv(range)) {
            std::sscanf(given, "%u %u", &first, &count);
        } else {
            for (const auto& [seed, volume] : kept)
                Run(seed, kBooleans, edits, tally, volume.has_value(), volume);
        }
        for (unsigned seed = first; seed < first + count; ++seed) Run(seed, kBooleans, edits, tally);
        std::printf(
            "%d %s: %d compared with the engine, which was shown wrong in %d and could not be judged in %d; "
            "%d refused\n",
            tally.edits, what, tally.compared, tally.engine_wrong, tally.undecided, tally.refused);
    }

    /// A sweep of `face` by `size` along its normal, judged by counting what its prism shares with the part:
    /// out, the union adds the prism less that; in, the subtraction takes that.
    void Judge(const Construction& construction, const TopoDS_Face& face, double size, const Setting& setting,
               double before, double figure, double engine, Tally& tally) {
        double cell = 0, shared = 0, spread = 0, area = 0;
        VEK::engine::attempt([&] {
            const gp_Vec along = gp_Vec(setting.direction) * size;
            shared = prism_shared_by_counting(construction, face, along, false, cell);
            spread = std::abs(prism_shared_by_counting(construction, face, along, true, cell) - shared);
            area = area_of(face).Mass();
        });
        if (cell == 0) {
            ++tally.undecided;
            return;
        }
        const double counted = size > 0 ? before + area * size - shared : before - shared;
        const double library_miss = std::abs(figure - counted), engine_miss = std::abs(engine - counted);
        if (library_miss < engine_miss) {
            ++tally.engine_wrong;
            return;
        }
        if (library_miss <= engine_miss + 2 * spread + cell) {
            ++tally.undecided;
            return;
        }
        ADD_FAILURE() << "a sweep by " << size << " reports " << figure
                      << " as success, where the engine gives " << engine << " and counting " << counted
                      << " (cells of " << cell << ", counts " << spread << " apart)" << describe(face);
    }
};

/// Seeds that once found the library and the engine apart, each run as far as the step after it.
struct KeptSeed {
    unsigned seed;
    int steps;
};
constexpr KeptSeed kKeptSeeds[] = {
    // A cone's apex on a cylinder's rim: the engine's plain union, run on the library's own shapes, raised
    // the
    // tolerance of the apex in the library's body to 0.18, and its next boolean took that as the body's own.
    {466, 5},
    {3824, 12},
    // The engine's three roads agree on a wrong figure (929.63 and 1381.72), and its point classifier on the
    // blank miscounted too; the library's 913.17 and 1383.24 are right.
    {3846, 9},
    {10818, 6},
    // An edge that lay off its face, until the boolean checked the edges of what it commits.
    {4284, 12},
    // A rod that touches a ball from inside at its end circle, whose whole volume an intersection kept.
    {15410, 5},
    // A small ball a fifth inside a big one, both uncut, taken as wholly inside by a union.
    {12928, 11},
};

TEST_F(OraclePart, BooleansGiveTheEnginesTrustedFigureOrFail) {
    unsigned first = 0, count = 3;
    std::vector<KeptSeed> seeds;
    if (const char* range = std::getenv("QRX_ORACLE_SEEDS")) {
        std::sscanf(range, "%u %u", &first, &count);
    } else {
        seeds.assign(std::begin(kKeptSeeds), std::end(kKeptSeeds));
    }
    for (unsigned seed = first; seed < first + count; ++seed) seeds.push_back({seed, kStepsPerSeed});
    Tally tally;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Run(seeds[i].seed, seeds[i].steps, tally);
        // A long range is cut off by a time-out rather than finished: every hundred seeds say how far it got.
        if ((i + 1) % 100 == 0) {
            std::printf(
                "to seed %u: %d steps, %d compared, %d found the engine wrong, %d undecided, %d refused\n",
                seeds[i].seed, tally.steps, tally.compared, tally.engine_wrong, tally.undecided,
                tally.refused);
            std::fflush(stdout);
        }
    }
    std::printf(
        "%d steps: %d compared with the engine, which counting found wrong in %d and could not judge in "
        "%d; %d refused\n",
        tally.steps, tally.compared, tally.engine_wrong, tally.undecided, tally.refused);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

/// Seeds of rounds, chamfers, shells and offsets where the library and the engine's agreeing roads once gave
/// different figures.
const KeptEdit kKeptEdits[] = {
    // A round r 1.25 of a straight edge 10 long where two faces meet square, which takes (1 - pi/4) r^2 of
    // its section along it from 1044.996770: the engine's adds 62.1.
    {14, 1041.643616081},
    // The same along an edge 2.20492 long from 804.857680: the engine takes 4.905, six times that.
    {20, 804.118337},
    // A chamfer 0.5 of a concave straight edge 2.5 long adds the prism of half a square of 0.5 on it to
    // 819.889577: the engine adds 0.028 more.
    {25, 820.202076830},
    // A round r 1.25 of an edge 1.25 long takes 0.458 where the engine adds 0.827: undecided.
    {49, std::nullopt},
    // Offsets of every face outwards, which the engine makes smaller than the part: 552.2 from 1409.5, and
    // -16.0 from 951.5.
    {93, std::nullopt},
    {262, std::nullopt},
    // A shell 0.5 open at a cylinder's face: 313.81 against the engine's 328.04, from 899.54: undecided.
    {220, std::nullopt},
    // A chamfer 1.25 of an edge 2.5 long that the engine makes 128.9 larger.
    {322, std::nullopt},
};

constexpr Edit kBlendsAndOffsets[] = {Edit::kRound, Edit::kChamfer, Edit::kShell, Edit::kOffset};
constexpr Edit kDraftsAndSweeps[] = {Edit::kDraft, Edit::kSweep};

TEST_F(OracleEdit, RoundsChamfersShellsAndOffsetsGiveTheEnginesTrustedFigureOrFail) {
    // From 100: the engine's offset faults on seed 9, which loses its memory, and the sanitizers' leak check
    // then fails the run.
    RunSeeds("QRX_EDIT_ORACLE_SEEDS", kKeptEdits, kBlendsAndOffsets, "edits");
}

}  // namespace
}  // namespace test

namespace test {
namespace {

/// Seeds of drafts and sweeps where the library and the engine's agreeing roads once gave different figures.
const KeptEdit kKeptDraftsAndSweeps[] = {
    // Drafts of 2 or 5 degrees where neither the wedge nor the bounds decide, mostly of a whole side of the
    // cube that another face of the part, not beside it, comes near within the wedge between the side and its
    // tilted self. On seed 2022 a ball r 5 that the part was united with touches the side at a point; what of
    // the ball pokes through the tilted side stays, and the library takes 17.295 where the engine takes the
    // whole wedge, 17.460. Undecided.
    {196, std::nullopt},  {276, std::nullopt},  {524, std::nullopt},  {734, std::nullopt},
    {1990, std::nullopt}, {2022, std::nullopt}, {2342, std::nullopt}, {2832, std::nullopt},
    {2964, std::nullopt}, {2986, std::nullopt},
};

TEST_F(OracleEdit, DraftsAndSweepsGiveTheEnginesTrustedFigureOrFail) {
    // The engine's draft never ends on seed 31: a long range must be run in pieces that can be timed out.
    RunSeeds("QRX_DRAFT_ORACLE_SEEDS", kKeptDraftsAndSweeps, kDraftsAndSweeps, "drafts and sweeps");
}

}  // namespace
}  // namespace test
