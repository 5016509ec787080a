// A small CAD host that makes a corner bracket. Read it from the top: each step shows one thing that a host
// does.
//
//     bracket build  <document>          models the part and saves it
//     bracket reload <document> <stl>    loads it, weighs it and writes it as STL
//
// Every figure is checked against its closed form, and a wrong one ends the program with a failure.

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "document.h"
#include "platform/hux/messages.h"

namespace {

using std::numbers::pi;

// An L of two arms, with a screw hole at each end and one in the corner.
const ObeVector<GqGePoint3d> kOutline{{0, 0, 0},   {60, 0, 0}, {60, 20, 0}, {20, 20, 0},
                                      {20, 50, 0}, {0, 50, 0}, {0, 0, 0}};
const GqGePoint3d kHoles[] = {{10, 10, 0}, {50, 10, 0}, {10, 40, 0}};
constexpr double kHeight = 12, kHoleRadius = 3, kFilletRadius = 5, kWall = 2;

constexpr double kPlainVolume = 1800 * kHeight;
constexpr double kDrilledVolume = kPlainVolume - 27 * pi * kHeight;
constexpr double kRoundedArea = 1800 - 100 * (1 - pi / 4);
constexpr double kRoundedVolume = (kRoundedArea - 27 * pi) * kHeight;
constexpr double kCavityArea = kRoundedArea - (160 + 15 * pi) * kWall + pi * kWall * kWall - 75 * pi;
constexpr double kFinalVolume = kRoundedVolume - kCavityArea * (kHeight - kWall);

constexpr const char* kMountingFace = "mounting face";
constexpr double kPickTolerance = 1e-3;

void Expect(const char* what, double figure, double expected) {
    std::printf("%-52s %12.4f\n", what, figure);
    if (std::abs(figure - expected) > 1e-6 * expected)
        throw std::runtime_error("that should be " + std::to_string(expected));
}

struct MassProperties {
    explicit MassProperties(const QRxBODY& body) {
        double moments[3], products[3], achieved = 0;
        GqGeVector3d axes[3];
        Require(qrx::body_mass_pr(body, qrx::kAllMassProperties, 1e-8, volume, centre, principal, moments,
                                  products, axes, achieved));
    }

    double volume = 0;
    GqGePoint3d centre;
    double principal[3] = {};
};

double Volume(const Document& document) { return MassProperties(document.Body()).volume; }

// Operations work in place: the wire becomes a sheet and then a solid, all in one body.
HuxResult Extrude(Document& document) {
    QRxBODY body;
    Require(qrx::build_wire(kOutline, body, document.Partition()));
    Require(qrx::cover_coplanar_wires(body));
    document.AddBody(body);
    constexpr std::uint32_t kSdkInterface = 3;
    return QRxExtrude(document.Partition(), body, {0, 0, kHeight}, /*draftAngle=*/0, /*tagManager=*/nullptr,
                      /*makeSheet=*/false, kSdkInterface)
        .compute();
}

// An attribute rides on its face through later edits, undo and saves. That is how a host names faces.
HuxResult MarkMountingFace(Document& document) {
    const QRxFACE face = qrx::find_face_at_point(document.Body(), {30, 0, kHeight / 2}, kPickTolerance);
    return qrx::CreateGenericIntAttribute(face, kMountingFace, 1);
}

double MountingArea(const Document& document) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(document.Body(), faces);
    GqGePoint3d centre;
    double area = 0;
    for (const QRxFACE& face : faces) {
        if (qrx::get_generic_info_attrib(face, kMountingFace))
            area += qrx::planar_face_property(face, centre);
    }
    return area;
}

// A boolean leaves its result in the blank, and consumes the tool.
HuxResult Drill(Document& document) {
    for (const GqGePoint3d& base : kHoles) {
        const QRxBODY tool = qrx::make_solid_cylinder_cone(base, base + GqGeVector3d(0, 0, kHeight),
                                                           kHoleRadius, kHoleRadius, kHoleRadius,
                                                           /*xPoint=*/nullptr, document.Partition());
        Require(qrx::boolean(tool, document.Body(), qrx::kSubtraction));
    }
    return {};
}

HuxResult RoundCorners(Document& document, double radius) {
    QRxBODY body = document.Body();
    QRxEdgeFillet fillet(body, document.Partition(), /*tagManager=*/nullptr);
    for (std::size_t corner = 1; corner < kOutline.size(); ++corner) {
        const QRxEDGE edge =
            qrx::find_edge_at_point(body, kOutline[corner] + GqGeVector3d(0, 0, kHeight / 2), kPickTolerance);
        fillet.SetConstBlends({edge}, radius, /*curvatureContinuous=*/false, /*inverted=*/false);
    }
    return fillet.Compute();
}

// A failure changes nothing, and comes with diagnoses that say where it lies.
void ShowAFilletThatIsTooLarge(Document& document) {
    ObeTxnScope attempt(&document);
    const HuxResult result = RoundCorners(document, 100);
    std::size_t edges = 0;
    std::printf("a fillet of radius 100 fails with 0x%08X\n", result.Code());
    for (const HuxDiagnosis* diagnosis : HuxDiagnosis::Of(result)) {
        const auto* failed = dynamic_cast<const QRxDiagBlendEdgesFailed*>(diagnosis);
        if (!failed) continue;
        for (const QRxFilletEdgeInfo& edge : failed->GetEdgeInfos()) {
            if (GqGePoint3d at; edge.curve.Get()->hasStartPoint(at))
                std::printf("    at the edge from (%g, %g, %g)\n", at.x, at.y, at.z);
            ++edges;
        }
    }
    if (edges == 0) throw std::runtime_error("that fillet should fail, and name its edges");
    // The diagnoses belong to the message that the failure posted, and end with it.
    HuxMessages::Take();
}

HuxResult Hollow(Document& document) {
    const QRxFACE top = qrx::find_face_at_point(document.Body(), {30, 10, kHeight}, kPickTolerance);
    QRxShell shell(kWall, /*outerThickness=*/0, qrx::kOffsetInside, /*faceThicknesses=*/nullptr,
                   /*approximationPercentage=*/0, qrx::kApproxExact, qrx::kKernelTolerance,
                   /*localOperationFlag=*/false, /*tagManager=*/nullptr, /*reserved=*/0);
    return shell.compute(/*openFaces=*/{top}, /*offsetFaces=*/{}, document.Body());
}

void Build(const std::string& path) {
    Document document;
    Require(document.Edit([&] { return Extrude(document); }));
    Require(document.Edit([&] { return MarkMountingFace(document); }));
    Expect("extruded: volume", Volume(document), kPlainVolume);
    Require(document.Edit([&] { return Drill(document); }));
    Expect("drilled: volume", Volume(document), kDrilledVolume);

    ShowAFilletThatIsTooLarge(document);
    Require(document.Edit([&] { return RoundCorners(document, kFilletRadius); }));
    Expect("rounded: volume", Volume(document), kRoundedVolume);
    Require(document.Edit([&] { return Hollow(document); }));
    Expect("hollowed: volume", Volume(document), kFinalVolume);
    Expect("the marked face, trimmed by two fillets: area", MountingArea(document), 50 * kHeight);

    // The kernel follows the host's own undo.
    Require(ObeTxnMgr::Undo());
    Require(ObeTxnMgr::Undo());
    Expect("two steps undone: volume", Volume(document), kDrilledVolume);
    Expect("the marked face, whole again: area", MountingArea(document), 60 * kHeight);
    Require(ObeTxnMgr::Redo());
    Require(ObeTxnMgr::Redo());
    Expect("both redone: volume", Volume(document), kFinalVolume);

    document.Save(path);
}

void WriteStl(const QRxBODY& body, const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    int triangles = 0;
    if (!file || !qrx::stl_output_body(body, file.get(), triangles, {0.002, 10}, GqGeMatrix3d(),
                                       /*writeHeader=*/true, /*writeFooter=*/true)) {
        throw std::runtime_error("cannot write " + path);
    }
    std::printf("wrote %d triangles to %s\n", triangles, path.c_str());
}

void Reload(const std::string& path, const std::string& stl) {
    const Document document(path);
    const MassProperties mass(document.Body());
    Expect("loaded in a new process: volume", mass.volume, kFinalVolume);
    Expect("the marked face: area", MountingArea(document), 50 * kHeight);
    std::printf("centre of mass (%.4f, %.4f, %.4f)\n", mass.centre.x, mass.centre.y, mass.centre.z);
    std::printf("principal moments %.0f, %.0f, %.0f\n", mass.principal[0], mass.principal[1],
                mass.principal[2]);
    WriteStl(document.Body(), stl);
}

}  // namespace

int main(int argc, char** argv) try {
    const std::string_view command = argc > 1 ? argv[1] : "";
    qrx::start_modeler();
    if (command == "build" && argc == 3) {
        Build(argv[2]);
    } else if (command == "reload" && argc == 4) {
        Reload(argv[2], argv[3]);
    } else {
        throw std::runtime_error("usage: bracket build <document> | bracket reload <document> <stl>");
    }
    qrx::stop_modeler();
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
