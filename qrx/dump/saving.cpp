// Geometry saved for a viewer: faces as ASCII STL, curves and positions as point lists, attributes as the
// kernel's print, bodies as kernel files. An entity of a body is saved with its body, in a second file.

#include <cstdio>
#include <fstream>
#include <locale>
#include <memory>
#include <optional>

#include "platform/bendkit/sheetMetalFace.h"
#include "platform/gqge/curve3d.h"
#include "platform/host/xmlElement.h"
#include "platform/hux/text.h"
#include "platform/os/paths.h"
#include "platform/vek/api/approxCurve.h"
#include "platform/vek/api/facetEntity.h"
#include "platform/vek/api/makeCurve.h"
#include "platform/vek/io/file.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/dump/debugText.h"
#include "qrx/dump/detail/document.h"
#include "qrx/dump/summaries.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/curveEquations.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"

namespace {

constexpr double kCurveTolerance = 0.001;
constexpr const char* kSolidName = "sample_kapi_facet_entity";

/// The paths are the caller's, as given; a drive path lands where the host's drives are mapped.
std::string narrow(const wchar_t* path) { return path ? Hux::MakeNarrowString(path) : std::string(); }

/// Writes each facet of a face as an STL block, its normal by the right-hand rule of its corners.
class MySTLOutput : public KAPI_FACET_ENTITY::face_output {
public:
    MySTLOutput(FACE* face, std::ostream& out) : m_face(face), m_out(out) {}

    KAPI_FACET_ENTITY::callback_outcome output_facet(std::size_t count,
                                                     KAPI_FACET_ENTITY::facet_vertex** corners) override {
        VEK::vector sum;
        for (std::size_t i = 0; i < count; ++i) {
            const VEK::position previous = corners[(i + count - 1) % count]->get_position();
            const VEK::position current = corners[i]->get_position();
            sum += cross(previous - VEK::position(), current - VEK::position());
        }
        const VEK::unit_vector normal = VEK::normalise(sum);
        m_out << "facet normal " << normal.x() << ' ' << normal.y() << ' ' << normal.z() << '\n'
              << std::flush;
        m_out << "outer loop\n" << std::flush;
        for (std::size_t i = 0; i < count; ++i) {
            const VEK::position at = corners[i]->get_position();
            m_out << "vertex " << at.x() << ' ' << at.y() << ' ' << at.z() << '\n' << std::flush;
        }
        m_out << "endloop\n" << std::flush << "endfacet\n" << std::flush;
        return KAPI_FACET_ENTITY::kContinue;
    }

private:
    [[maybe_unused]] FACE* m_face;
    std::ostream& m_out;
};

/// The STL file of `faces`, faceted together with `entity`. False, with what was written kept, where the
/// faceter fails, the file cannot be written or a face's facets cannot be read.
bool write_stl(ENTITY* entity, const std::vector<FACE*>& faces, const wchar_t* path) {
    KAPI_FACET_ENTITY facets(1, &entity);
    if (!facets.compute().ok()) return false;
    std::ofstream out(os::native_path(narrow(path)));
    if (!out) return false;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << "solid " << kSolidName << " \n" << std::flush;
    for (FACE* face : faces) {
        MySTLOutput writer(face, out);
        if (!facets.get_face_results(face, writer).ok()) return false;
    }
    out << "endsolid " << kSolidName << '\n' << std::flush;
    return out.good();
}

WbxXmlElement point_item(const wchar_t* name, double x, double y, double z) {
    char text[400];
    std::snprintf(text, sizeof text, "%f %f %f", x, y, z);
    WbxXmlElement item(name);
    item.text(qrx::dump::widened(text));
    return item;
}

/// The control points of a polyline within `tolerance` of `path`. False, and the points as they were, where
/// the curve cannot be approximated.
bool ApproximateCurve(const VEK::curve& path, double tolerance, std::vector<VEK::position>& points) {
    VEK::KAPI_APPROX_CURVE approximation(path);
    if (!approximation.set_tolerance(tolerance).ok() || !approximation.set_degree(1).ok()) return false;
    std::optional<VEK::bs3_curve> polyline;
    double achieved = 0;
    if (!approximation.get_approx(polyline, achieved).ok() || !polyline) return false;
    points = polyline->control_points();
    return true;
}

bool append_curve(const VEK::curve& path, WbxXmlElement& parent) {
    std::vector<VEK::position> points;
    if (!ApproximateCurve(path, kCurveTolerance, points)) return false;
    WbxXmlElement item(L"CurveItem");
    for (const VEK::position& point : points)
        item.push_back(point_item(L"Item", point.x(), point.y(), point.z()));
    parent.push_back(std::move(item));
    return true;
}

bool save_document(const WbxXmlElement& root, const wchar_t* path) {
    return root.save(os::native_path(narrow(path)), "utf-8", nullptr, false);
}

/// The top-level owner of `entity`, saved as a body to `bodyPath`.
bool save_owner(const QRxENTITY& entity, const wchar_t* bodyPath) {
    return QRxDump::SaveBODY(QRxBODY(qrx::get_owner_entity(entity)), bodyPath);
}

}  // namespace

bool QRxDump::SaveBODY(const QRxBODY& body, const wchar_t* path) {
    if (!CheckENTITY(body).empty()) return false;
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    if (!faces.empty()) {
        BODY* kernel = xqrx::GetPointer(body);
        return write_stl(kernel, VEK::faces_of(kernel), path);
    }
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    WbxXmlElement root(L"VisualizerEx");
    for (const QRxEDGE& edge : edges) {
        if (!SaveEDGEHelper(edge, root)) return false;
    }
    return save_document(root, path);
}
bool QRxDump::SaveBODY(BODY* body, const wchar_t* path) { return SaveBODY(xqrx::MakeCurrency(body), path); }

bool QRxDump::SaveFACE(const QRxFACE& face, const wchar_t* facePath, const wchar_t* bodyPath) {
    if (!CheckENTITY(face).empty() || !save_owner(face, bodyPath)) return false;
    FACE* kernel = xqrx::GetPointer(face);
    return write_stl(kernel, {kernel}, facePath);
}
bool QRxDump::SaveFACE(FACE* face, const wchar_t* facePath, const wchar_t* bodyPath) {
    return SaveFACE(xqrx::MakeCurrency(face), facePath, bodyPath);
}

bool QRxDump::SaveLOOP(const QRxLOOP& loop, const wchar_t* facePath, const wchar_t* bodyPath) {
    return CheckENTITY(loop).empty() && SaveFACE(qrx::get_face(loop), facePath, bodyPath);
}
bool QRxDump::SaveLOOP(LOOP* loop, const wchar_t* facePath, const wchar_t* bodyPath) {
    return SaveLOOP(xqrx::MakeCurrency(loop), facePath, bodyPath);
}

bool QRxDump::SaveEDGE(const QRxEDGE& edge, const wchar_t* edgePath, const wchar_t* bodyPath) {
    if (!CheckENTITY(edge).empty() || !save_owner(edge, bodyPath)) return false;
    WbxXmlElement root(L"VisualizerEx");
    return SaveEDGEHelper(edge, root) && save_document(root, edgePath);
}
bool QRxDump::SaveEDGE(EDGE* edge, const wchar_t* edgePath, const wchar_t* bodyPath) {
    return SaveEDGE(xqrx::MakeCurrency(edge), edgePath, bodyPath);
}

bool QRxDump::SaveCOEDGE(const QRxCOEDGE& coedge, const wchar_t* coedgePath, const wchar_t* bodyPath) {
    if (!CheckENTITY(coedge).empty() || !save_owner(coedge, bodyPath)) return false;
    WbxXmlElement root(L"VisualizerEx");
    if (!SaveEDGEHelper(qrx::get_edge(coedge), root)) return false;
    const GqGePoint3d start = qrx::coedge_start_position(coedge);
    root.push_back(point_item(L"PosItem", start.x, start.y, start.z));
    return save_document(root, coedgePath);
}
bool QRxDump::SaveCOEDGE(COEDGE* coedge, const wchar_t* coedgePath, const wchar_t* bodyPath) {
    return SaveCOEDGE(xqrx::MakeCurrency(coedge), coedgePath, bodyPath);
}

bool QRxDump::SaveVERTEX(const QRxVERTEX& vertex, const wchar_t* vertexPath, const wchar_t* bodyPath) {
    if (!CheckENTITY(vertex).empty() || !save_owner(vertex, bodyPath)) return false;
    WbxXmlElement root(L"VisualizerEx");
    const GqGePoint3d at = qrx::get_position(vertex);
    root.push_back(point_item(L"PosItem", at.x, at.y, at.z));
    return save_document(root, vertexPath);
}
bool QRxDump::SaveVERTEX(VERTEX* vertex, const wchar_t* vertexPath, const wchar_t* bodyPath) {
    return SaveVERTEX(xqrx::MakeCurrency(vertex), vertexPath, bodyPath);
}

bool QRxDump::SaveENTITY(const QRxENTITY& entity, const wchar_t* bodyPath, const wchar_t* entityPath) {
    if (!CheckENTITY(entity).empty()) return false;
    if (qrx::is_EDGE(entity)) return SaveEDGE(QRxEDGE(entity), entityPath, bodyPath);
    if (qrx::is_FACE(entity)) return SaveFACE(QRxFACE(entity), entityPath, bodyPath);
    if (qrx::is_BODY(entity)) return SaveBODY(QRxBODY(entity), bodyPath);
    if (qrx::is_LOOP(entity)) return SaveLOOP(QRxLOOP(entity), entityPath, bodyPath);
    if (qrx::is_COEDGE(entity)) return SaveCOEDGE(QRxCOEDGE(entity), entityPath, bodyPath);
    if (qrx::is_VERTEX(entity)) return SaveVERTEX(QRxVERTEX(entity), entityPath, bodyPath);
    return false;
}
bool QRxDump::SaveENTITY(ENTITY* entity, const wchar_t* bodyPath, const wchar_t* entityPath) {
    return SaveENTITY(xqrx::MakeCurrency(entity), bodyPath, entityPath);
}

bool QRxDump::SaveSheetMetalFace(const BK::SheetMetalFace& face, const wchar_t* facePath,
                                 const wchar_t* bodyPath) {
    return SaveFACE(face.get_face(), facePath, bodyPath);
}

bool QRxDump::SaveObeZoduEntityWrapper(ObeZoduEntityWrapper* wrapper, const wchar_t* path) {
    if (!wrapper) return false;
    const QRxENTITY entity = wrapper->GetEntity();
    if (!xqrx::GetPointer(entity) || !qrx::is_BODY(entity)) return false;
    return SaveBODY(QRxBODY(entity), path);
}

bool QRxDump::SaveATTRIB(const QRxATTRIB& attrib, const wchar_t* path) {
    if (!CheckATTRIB(attrib).empty()) return false;
    std::FILE* file = vek_fopen(narrow(path).c_str(), "w+");
    if (!file) return false;
    qrx::dump_ent(attrib, file);
    return vek_fclose(file) == 0;
}
bool QRxDump::SaveATTRIB(ATTRIB* attrib, const wchar_t* path) {
    return SaveATTRIB(xqrx::MakeCurrency(attrib), path);
}

void QRxDump::SaveBODYAsSCM(BODY* body, const wchar_t* path) {
    // What the save answers is dropped: the file says what was written.
    (void)qrx::save(xqrx::MakeCurrency(body), path, /*text=*/true, 10.0);
}

bool QRxDump::SaveEDGEHelper(const QRxEDGE& edge, WbxXmlElement& parent) {
    std::unique_ptr<VEK::curve> path;
    if (!CheckENTITY(edge).empty() || !KAPI_MAKE_CURVE::from_edge(xqrx::GetPointer(edge), true, path).ok() ||
        !path)
        return false;
    return append_curve(*path, parent);
}

bool QRxDump::SaveCurveHelper(GqGeCurve3d* curve, WbxXmlElement& parent) {
    const QRxcurve converted = qrx::make_curve(curve);
    const VEK::curve* path = xqrx::GetPointer(converted);
    const bool appended = path && append_curve(*path, parent);
    qrx::delete_curve(converted);
    return appended;
}
