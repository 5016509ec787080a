#include "qrx/dump/debugText.h"

#include <cinttypes>

#include "platform/vek/api/bounds.h"
#include "platform/vek/api/debugPrint.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/memoryStatistics.h"
#include "qrx/session/detail/reportFile.h"
#include "qrx/session/partition.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr const char* kCurveKinds[] = {" straight", " ellipse", " intcurve"};

/// Halves round away from zero, and what is next to nothing loses its sign.
std::string number_text(double value) {
    constexpr double kNudge = 1e-13;
    constexpr double kNothing = 1e-5;
    value += std::copysign(kNudge, value);
    return detail::fixed_text(std::abs(value) < kNothing ? 0 : value, 4);
}

std::string triple_text(const VEK::vector& v) {
    return "[" + number_text(v.x()) + "," + number_text(v.y()) + "," + number_text(v.z()) + "]";
}

std::string box_text(const VEK::box& box) {
    return triple_text(box.low().as_vector()) + triple_text(box.high().as_vector());
}

std::string box_line(const ENTITY* entity) {
    VEK::box box;
    KAPI_BBOX::get_box(entity, box).ignore();
    return box_text(box.empty() ? VEK::box(VEK::position()) : box) + " : \n";
}

std::string curve_lines(const VEK::curve* curve) {
    if (!curve) return "\twithout geometry \n";
    const auto* ellipse = curve->as<VEK::ellipse>();
    if (!ellipse) return curve->as<VEK::straight>() ? "\tstraight \n" : "\tintcurve \n";
    return "\telliptical \n\tcenter = " + triple_text(ellipse->centre().as_vector()) +
           "\n\t\tmajor axis = " + triple_text(ellipse->major_axis()) + " \n";
}

}  // namespace

std::string debug_entity(const QRxENTITY& entity) {
    const ENTITY* pointer = GetPointer(entity);
    if (VEK::entity_cast<FACE>(pointer)) return "FACE " + box_line(pointer);
    if (const auto* edge = VEK::entity_cast<EDGE>(pointer))
        return "EDGE" + box_line(edge) + curve_lines(edge->equation());
    if (const auto* vertex = VEK::entity_cast<VERTEX>(pointer))
        return "VERTEX " + triple_text(vertex->coords().as_vector()) + " : \n";
    return {};
}

std::string debug_curve(CURVE* curve) {
    if (!curve) return {};
    VEK::box box;
    return (KAPI_BBOX::get_box(curve->equation(), box).ok() ? box_text(box) : "") +
           kCurveKinds[static_cast<int>(curve->equation().get_type())];
}

void debug_dump(const QRxENTITY& entity, const char* path) {
    if (const detail::ReportFile file = detail::open_report(path, "w"))
        KAPI_DEBUG::debug_entity(GetPointer(entity), file.get()).ignore();
}

void dump_ent(QRxENTITY entity, std::FILE* file) {
    KAPI_DEBUG::debug_single_entity(GetPointer(entity), file).ignore();
}

void dump_ent_attrs(const QRxENTITY& entity, std::FILE* file) {
    ObeVector<QRxATTRIB> attribs;
    get_all_attribs(entity, attribs);
    if (attribs.empty()) std::fputs("no attribute!\n", file);
    for (const QRxATTRIB& attrib : attribs) {
        dump_ent(attrib, file);
        std::fputs("\n", file);
    }
}

void dump_entity(const QRxENTITY& entity, std::FILE* file) {
    KAPI_DEBUG::debug_entity(GetPointer(entity), file).ignore();
    std::fprintf(file, "\n\nPassivation ids scanning from %p\n\n", static_cast<void*>(GetPointer(entity)));
    ENTITY_LIST all;
    get_all_entities_list(GetPointer(entity), all, false);
    for (int i = 0; i < all.count(); ++i)
        std::fprintf(file, "\nENTITY* = %p\tPassivation Id = %d", static_cast<void*>(all[i]), i);
    std::fputs("\n", file);
}

void dump_partition(ObeRef<QRxPartition> partition, std::FILE* file) {
    std::fprintf(file, "History Size (No active entities) : %" PRIu64 "\n", HistoryMemory(partition));
    std::fprintf(file, "Size of Active Entities : %" PRIu64, ActiveEntityMemory(partition));
    if (partition.Get()) KAPI_DEBUG::dump_history(partition->HistoryStream(), file).ignore();
    std::fputs("\n", file);
}

void dump_vertex_position(QRxVERTEX vertex, std::FILE* file) {
    if (vertex.IsNotNULL() && GetPointer(vertex)->geometry()) GetPointer(vertex)->coords().debug(file);
}

}  // namespace qrx
