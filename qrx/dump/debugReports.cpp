/*
 * Writes text reports on entities, partitions, segments and body checks, and compares body
 * checksums. The reports that hand back a used path go through one helper, which picks the file
 * name, opens the file and runs a writer given as a lambda. The checks of components share Survey,
 * which visits the bodies once and keeps the counts and the failed indices for the callers to
 * print or return. For the sanity checks, true needs both an opened report and sound bodies; the
 * automatic check can run without a file.
 */
#include "qrx/dump/debugReports.h"

#include <string_view>

#include "platform/obe/segment.h"
#include "platform/vek/api/debugPrint.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/evaluators.h"
#include "qrx/dump/debugText.h"
#include "qrx/queries/bodyForms.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/entityCheck.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/detail/reportFile.h"
#include "qrx/session/importIds.h"
#include "qrx/session/partition.h"
#include "qrx/session/results.h"

using std::FILE;
using std::fprintf;
using std::fputs;
using xqrx::GetPointer;

namespace qrx {
namespace {

// The default for body, partition, part and sanity reports alike. With an empty path and no
// append, each of these replaces the report before it.
constexpr char kBodyReport[] = "DebugBodyTmp";
constexpr char kEntityReport[] = "DebugEntityTagTmp";
constexpr char kSingleEntityReport[] = "DebugSingleEntityTagTmp";
constexpr char kNullEntity[] = "ENTITY is nullptr!\n";
/// By `Wbx::BodyType`.
constexpr const char* kBodyKinds[] = {"Solid", "Surface", "Wire"};

// A floor for the automatic check: a requested level of 10 becomes 30, while 50 stays 50.
constexpr int kLeastCheckLevel = 30;
constexpr std::size_t kIdSize = 128;

using FailedBodies = std::map<std::string, std::vector<int>>;

// Runs `write` on the opened file and returns whether it could be opened, not whether the content
// was good. On failure `write` is not called and `usedPath` keeps its old value, so results that
// the lambda sets are meaningful only after true.
template <class Write>
bool report(const std::string& path, const char* defaultPath, std::string& usedPath, bool append,
            Write write) {
    const std::string name = path.empty() ? defaultPath : path;
    const detail::ReportFile file = detail::open_report(name.c_str(), append ? "a+" : "w+");
    if (!file) return false;
    write(file.get());
    usedPath = name;
    return true;
}

bool is_face_edge_or_vertex(std::string_view type) {
    return type == "face" || type == "edge" || type == "vertex";
}

/// `first` and `second` point out of the two faces, across the edge.
void write_continuity(FILE* file, const char* place, const GqGeVector3d& first, const GqGeVector3d& second) {
    const double alignment = first.dotProduct(second);
    // Where the faces continue each other smoothly, the two outward vectors are opposite and their
    // dot product is -1, so adding 1 gives about 0. Faces at a right angle give 0, which is
    // reported as G0 together with the value. The comparison presumes unit vectors.
    const bool smooth = std::abs(alignment + 1) <= VEK::resabs;
    fprintf(file, "\n\nGeometric Continuity of the two faces across Edge's %s point is G%d", place,
            smooth ? 1 : 0);
    if (smooth) {
        fputs(" (smooth)", file);
    } else {
        fprintf(file, "\n\tDot Product of cross surface vectors at that point = %s",
                detail::fixed_text(alignment, 6).c_str());
    }
}

void write_continuity(FILE* file, const QRxEDGE& edge) {
    const QRxCOEDGE first = get_coedge(edge);
    const QRxCOEDGE second = get_partner_coedge(first);
    // An edge with no partner coedge has no second face to compare with.
    if (second.IsNULL()) return;
    // Direction cross normal points out of the face. For direction (1,0,0) and normal (0,0,1) it
    // is (0,-1,0); a coplanar neighbour runs along (-1,0,0) and gives (0,1,0), so the dot product
    // is -1.
    const auto at_start = [](const QRxCOEDGE& c) {
        return coedge_start_direction(c).crossProduct(coedge_start_normal(c));
    };
    const auto at_middle = [](const QRxCOEDGE& c) {
        return coedge_mid_direction(c).crossProduct(coedge_mid_normal(c));
    };
    const auto at_end = [](const QRxCOEDGE& c) {
        return coedge_end_direction(c).crossProduct(coedge_end_normal(c));
    };
    // Partner coedges run in opposite directions, so the start of the first lies at the end of the
    // second. Pairing start with start would compare vectors from different ends of the edge.
    write_continuity(file, "START", at_start(first), at_end(second));
    write_continuity(file, "MID", at_middle(first), at_middle(second));
    write_continuity(file, "END", at_end(first), at_start(second));
}

// The last branch takes the entity for a vertex, so callers must first rule out everything but
// faces, edges and vertices.
void write_geometry(FILE* file, const QRxENTITY& entity) {
    if (is_FACE(entity)) {
        dump_ent(legacy_get_SURFACE(entity), file);
        const ObeVector<QRxFACE> faces = faces_of(get_shell(QRxFACE(entity)));
        // Counts from zero in the order of faces_of. A face that is not in the list would give the
        // size of the list.
        fprintf(file, "\n\n\nIndex in parent shell = %td",
                std::ranges::find(faces, QRxFACE(entity)) - faces.begin());
    } else if (is_EDGE(entity)) {
        dump_ent(legacy_get_CURVE(entity), file);
        fputs("\n", file);
        write_continuity(file, entity);
    } else {
        fputs("Point coordinates: ", file);
        dump_vertex_position(entity, file);
        fputs("\n", file);
    }
}

/// `file` may be null. Without a level, the check is the ordinary one.
bool is_sound(const QRxBODY& body, FILE* file, std::optional<int> level) {
    ObeVector<QRxENTITY> faults;
    const HuxResult result = level ? check_entity_with_options(body, faults, file, *level, false,
                                                               KAPI_LEGACY::d3_checks_option.on())
                                   : check_entity(body, faults, file);
    // Both conditions matter: a check that fails to run may leave no faults, and one that runs
    // well may still list some.
    return result.IsOk() && faults.empty();
}

// Checks each body of the components on construction. For one component with three bodies, of
// which the last two fail, `checked` is 3, `bad` is 2 and `failed` maps its name to 1 and 2.
// Components without a failure get no entry.
struct Survey {
    Survey(const ComponentBodies& components, FILE* file, std::optional<int> level) {
        for (const auto& [name, bodies] : components) {
            for (int i = 0; i < std::ssize(bodies); ++i, ++checked) {
                if (file)
                    fprintf(file, "%s (Body %d) - %s\n", name.c_str(), i, kBodyKinds[GetBodyType(bodies[i])]);
                if (!is_sound(bodies[i], file, level)) {
                    failed[name].push_back(i);
                    ++bad;
                }
                if (file) fputs("\n", file);
            }
        }
    }

    int checked = 0;
    int bad = 0;
    FailedBodies failed;
};

// `indices` must be positions in `bodies`, as Survey records them. The second list follows the
// same order, so an index and its id can be matched by position.
void write_bad_bodies(FILE* file, const std::string& component, const ObeVector<QRxBODY>& bodies,
                      const std::vector<int>& indices) {
    fprintf(file, "%s => [Bodies: ", component.c_str());
    for (const int index : indices) fprintf(file, "%d ", index);
    fputs("]\n      [Body DXID: ", file);
    for (const int index : indices) {
        char id[kIdSize];
        bool found = false;
        // `id` starts uninitialised and is printed only if the lookup both succeeded and found an
        // attribute; otherwise a question mark keeps the place.
        const bool named =
            get_import_attribute(bodies[index], nullptr, 0, id, sizeof id, found).IsOk() && found;
        fprintf(file, "%s ", named ? id : "?");
    }
    fputs("]\n", file);
}

}  // namespace

bool DebugBody(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append) {
    return report(path, kBodyReport, usedPath, append, [&](FILE* file) {
        if (is_BODY(entity)) {
            dump_entity(entity, file);
        } else {
            dump_ent(entity, file);
            fputs("\n\n", file);
            dump_ent_attrs(entity, file);
            // Other entity types stop after their attributes, because write_geometry handles only
            // these three.
            if (!is_face_edge_or_vertex(get_type_name(entity))) return void(fputs("\n", file));
            write_geometry(file, entity);
        }
        fputs("\n\n", file);
    });
}

bool DebugEntity(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append) {
    return report(path, kEntityReport, usedPath, append, [&](FILE* file) {
        if (entity.IsNULL()) fputs(kNullEntity, file);
        if (is_BODY(entity)) fputs("\n\n", file);
        // For any other type the report still counts as written, although it holds next to
        // nothing.
        if (!is_face_edge_or_vertex(get_type_name(entity))) return;
        fprintf(file,
                "\n-----ENTITY INFO-----\n\nEntity type:         %s\nEntity pointer:      %p\nOwning Body "
                "pointer: %p\n",
                get_type_name(entity), static_cast<void*>(GetPointer(entity)),
                static_cast<void*>(GetPointer(get_body(entity))));
        fputs("\n-----ATTRIB INFO-----\n\n", file);
        dump_ent_attrs(entity, file);
        fputs("\n", file);
    });
}

bool DebugSingleEntity(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append) {
    return report(path, kSingleEntityReport, usedPath, append, [&](FILE* file) {
        if (entity.IsNULL()) fputs(kNullEntity, file);
        dump_ent(entity, file);
    });
}

bool DebugPartition(ObeRef<QRxPartition> partition, const std::string& path, std::string& usedPath,
                    bool append) {
    return report(path, kBodyReport, usedPath, append, [&](FILE* file) {
        dump_partition(partition, file);
        fputs("\n\n", file);
    });
}

// Prints only the addresses of the segments: the two given ones and the two transient ones.
bool DebugPart(ObeSegment* dcSegment, ObeSegment* brepSegment, const std::string& path, std::string& usedPath,
               bool append) {
    const std::pair<const char*, void*> segments[] = {
        {"DC", dcSegment},
        {"BRep", brepSegment},
        {"Transacted Transient", Obe::TransientSegment(Obe::eTransacted)},
        {"Non-Transacted Transient", Obe::TransientSegment(Obe::eUntransacted)}};
    return report(path, kBodyReport, usedPath, append, [&](FILE* file) {
        fputs("\n\nPart Segments:", file);
        for (const auto& [name, segment] : segments) fprintf(file, "\n%s Segment:\t%8p", name, segment);
        fputs("\n", file);
    });
}

bool BodySanityCheck(ObeVector<QRxBODY>& bodies, const std::string& path, std::string& usedPath,
                     bool append) {
    bool sound = true;
    const auto check_all = [&](FILE* file) {
        // The &= does not short-circuit, so the bodies after a bad one are still checked and
        // reported.
        for (const QRxBODY& body : bodies) sound &= is_sound(body, file, {});
    };
    // `sound` is read only after the report has run. If the file cannot be opened nothing is
    // checked, and the result is false.
    return report(path, kBodyReport, usedPath, append, check_all) && sound;
}

bool BodySanityCheck(const ComponentBodies& components, const std::string& path, std::string& usedPath,
                     bool append, int solids, int surfaces, int others) {
    bool sound = true;
    const auto check_all = [&](FILE* file) {
        const Survey survey(components, file, {});
        // The totals come from the caller, while the checked count comes from the survey. Passing
        // 3, 1 and 0 prints a total of 4 even if the components hold five bodies.
        fprintf(
            file,
            "Total Bodies: %d\nSolid Bodies: %d\nSurf  Bodies: %d\nOther Bodies: %d\nChecked Bodies: %d\n",
            solids + surfaces + others, solids, surfaces, others, survey.checked);
        sound = survey.bad == 0;
        if (!sound) fprintf(file, "Bad Body count: %d\n\nComponents with Bad Bodies:\n", survey.bad);
        // The failed names were taken from `components`, so at() finds each of them.
        for (const auto& [name, indices] : survey.failed)
            write_bad_bodies(file, name, components.at(name), indices);
    };
    return report(path, kBodyReport, usedPath, append, check_all) && sound;
}

bool BodySanityCheckAuto(const ComponentBodies& components, const std::string& path, int level, int& checked,
                         int& bad, FailedBodies& failed) {
    // An empty path is passed on as null. The survey accepts a null file and then checks without
    // printing, so the outputs are filled in either way.
    const detail::ReportFile file = detail::open_report(path.empty() ? nullptr : path.c_str(), "w+");
    const Survey survey(components, file.get(), std::max(level, kLeastCheckLevel));
    checked = survey.checked;
    bad = survey.bad;
    failed = survey.failed;
    return bad == 0;
}

void CheckAllEntitiesInSinglePartition(const ObeVector<QRxBODY>&) {}

// True means that the check ran and counted no errors; a null partition gives false.
bool check_history_stream_errors(ObeRef<QRxPartition> partition) {
    int errors = 0;
    return partition.Get() && KAPI_DEBUG::check_history(errors, partition->HistoryStream()).ok() &&
           errors == 0;
}

// The order decides the kind: solids are tested first, then wires, and whatever remains counts as
// a surface. The value also indexes kBodyKinds.
Wbx::BodyType GetBodyType(const QRxBODY& body) {
    if (is_solid_body_comprehensive_test(body)) return Wbx::eSolidBody;
    return is_WireBody(body) ? Wbx::eWireBody : Wbx::eSurfaceBody;
}

HuxResult entity_checksum(const QRxBODY& body, std::string& text, bool debug) {
    KAPI_DEBUG::entity_checksum checksum;
    const outcome result = checksum.set(GetPointer(body));
    // The text is set even when the checksum failed, so the returned result has to be looked at
    // first.
    text = debug ? checksum.get_debug_string() : checksum.get_string();
    return result_from_outcome(result);
}

HuxResult compare_entity_checksums(const char* first, const char* second, int checksToIgnore, bool& same,
                                   std::string& difference) {
    KAPI_DEBUG::entity_checksum a, b;
    // Outcomes of parsing the two texts are ignored; only the outcome of the comparison is
    // returned.
    a.set(first).ignore();
    b.set(second).ignore();
    KAPI_DEBUG::entity_checksum_compare comparison;
    comparison.set_checks_to_ignore(checksToIgnore);
    const outcome result = comparison.compare(a, b, same);
    // With no difference to tell, the caller's string keeps its earlier content, so `same` and the
    // result should decide, not the text.
    if (!comparison.difference().empty()) difference = comparison.difference();
    return result_from_outcome(result);
}

}  // namespace qrx
