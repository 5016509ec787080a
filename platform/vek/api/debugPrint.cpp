/*
 * Writes entities, history streams and body measures as plain text for debugging and tests. The
 * entity printers build each line in a string through the describe overloads, then send it to the
 * file. The history functions walk a stream's states: one prints counts for each state, the other
 * counts broken links. A checksum is filled from a body or from its own text, and two filled ones
 * can then be compared. The name table, the value array and the Check enum share one index, so
 * their orders must agree.
 */
#include "platform/vek/api/debugPrint.h"

#include <locale>
#include <sstream>

#include "platform/vek/api/customEntity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK::KAPI_DEBUG {
namespace {

// Indexed by entity_checksum::Check. A name moved on its own would label the wrong value and make
// stored texts fail to parse.
constexpr const char* kCheckNames[] = {"lumps",  "shells", "faces",  "loops", "edges", "vertices",
                                       "volume", "area",   "length", "x",     "y",     "z"};
// Significant digits. The rounding this causes in a measure stays well below the slack that
// compare allows.
constexpr int kDigits = 10;

/// Text in the C locale.
struct Text : std::stringstream {
    // The classic locale keeps the decimal point a dot and the digits ungrouped, so a text reads
    // back whatever the global locale is. The start text must not be null.
    explicit Text(const char* start = "") : std::stringstream(start) {
        imbue(std::locale::classic());
        precision(kDigits);
    }
};

std::ostream& operator<<(std::ostream& out, const vector& v) {
    return out << '(' << v.x() << ' ' << v.y() << ' ' << v.z() << ')';
}
std::ostream& operator<<(std::ostream& out, const position& p) { return out << p.as_vector(); }
// Lets the visit in describe print an empty attribute value. It must be declared above that visit,
// because argument-dependent lookup for this type searches only std.
std::ostream& operator<<(std::ostream& out, std::monostate) { return out << "none"; }

void describe(const curve& path, std::ostream& out) {
    if (const auto* line = path.as<straight>())
        out << " straight root " << line->root_point() << " direction " << line->direction();
    if (const auto* arc = path.as<ellipse>()) {
        out << " ellipse centre " << arc->centre() << " normal " << arc->normal() << " major "
            << arc->major_axis() << " ratio " << arc->radius_ratio();
    }
    if (const auto* free = path.as<intcurve>()) {
        out << " intcurve degree " << free->bs3().degree() << " points "
            << free->bs3().control_points().size();
    }
}

void describe(const surface& support, std::ostream& out) {
    if (const auto* flat = support.as<plane>())
        out << " plane root " << flat->root_point() << " normal " << flat->normal();
    if (const auto* shape = support.as<cone>()) {
        out << " cone radius " << shape->base_radius() << " ratio " << shape->radius_ratio() << " half angle "
            << shape->half_angle();
    }
    if (const auto* ball = support.as<sphere>()) out << " sphere radius " << ball->radius();
    if (const auto* ring = support.as<torus>())
        out << " torus radii " << ring->major_radius() << ' ' << ring->minor_radius();
    // Tested apart from the kinds above, so a surface derived from axial_surface gets its centre
    // and axis after its own values.
    if (const auto* round = dynamic_cast<const axial_surface*>(&support)) {
        out << " centre " << round->centre() << " axis " << round->axis()
            << (round->hollow() ? " hollow" : "");
    }
    if (support.as<spline>()) out << " spline";
}

void describe(const ENTITY* entity, std::ostream& out) {
    const auto sense = [](bool reversed) { return reversed ? " reversed" : " forward"; };
    out << entity->type_name() << ' ' << entity << " owner " << entity->owner()
        << (entity->alive() ? "" : " deleted");
    // At most one branch runs, and a kind without one gets just the common start of the line.
    // Links print as addresses, which can be matched with the address near the start of another
    // entity's line.
    if (const auto* face = entity_cast<FACE>(entity)) {
        out << sense(face->reversed()) << (face->double_sided() ? " double-sided" : "") << " surface "
            << face->geometry();
    } else if (const auto* coedge = entity_cast<COEDGE>(entity)) {
        out << sense(coedge->reversed()) << " edge " << coedge->edge() << " next " << coedge->next()
            << " partner " << coedge->partner();
    } else if (const auto* edge = entity_cast<EDGE>(entity)) {
        out << sense(edge->reversed()) << " vertices " << edge->start() << ' ' << edge->end() << " curve "
            << edge->geometry() << " range " << edge->param_range().low() << ' ' << edge->param_range().high()
            << " tolerance " << edge->tolerance();
    } else if (const auto* vertex = entity_cast<VERTEX>(entity)) {
        out << " at " << vertex->coords() << " tolerance " << vertex->tolerance();
    } else if (const auto* point = entity_cast<POINT>(entity)) {
        out << " at " << point->coords();
    } else if (const auto* path = entity_cast<CURVE>(entity)) {
        describe(path->equation(), out);
    } else if (const auto* support = entity_cast<SURFACE>(entity)) {
        describe(support->equation(), out);
    } else if (const auto* named = entity_cast<ATTRIB_GEN_NAME>(entity)) {
        std::visit([&](const auto& value) { out << ' ' << named->name() << " = " << value; }, named->value());
    }
}

void print(const ENTITY* entity, std::FILE* file) {
    require(entity && file, error::kNullInput);
    Text text;
    describe(entity, text);
    std::fprintf(file, "%s\n", text.str().c_str());
    // The definition writes to the file itself, so its output follows the finished line. It is
    // null while the attribute is being made or once history cannot bring it back.
    if (const auto* custom = entity_cast<ATTRIB_CUSTOM>(entity); custom && custom->get_def())
        custom->get_def()->debug(file);
}

// Climbs until a state has no parent, has a parent with its own id, or lies in another stream,
// then asks whether it stopped at the root. With 3 under 2 under root 1, it stops at 1 and answers
// true.
bool leads_to_root(const DELTA_STATE* state, const HISTORY_STREAM& stream) {
    while (state->parent() && state->parent()->id() != state->id() && state->stream() == &stream)
        state = state->parent();
    return state == stream.root_state();
}

}  // namespace

outcome debug_single_entity(const ENTITY* entity, std::FILE* file) {
    return brief_call([&] { print(entity, file); });
}

outcome debug_entity(ENTITY* entity, std::FILE* file) {
    return brief_call([&] {
        ENTITY_LIST all;
        check_outcome(KAPI_LEGACY::get_all_entities(entity, all, false));
        for (const ENTITY* part : all) print(part, file);
    });
}

outcome dump_history(const HISTORY_STREAM* stream, std::FILE* file) {
    return catch_failure([&] {
        require(stream && file, error::kNullInput);
        for (const DELTA_STATE* state : stream->states()) {
            // Sorts records by whether the entity lived before and after the state. A record that
            // is dead on both sides falls into none of the three counts.
            const auto count = [&](bool before, bool after) {
                return std::ranges::count_if(state->records(), [&](const Record& r) {
                    return r.was_alive == before && r.is_alive == after;
                });
            };
            // The newline leads, so the dump ends without one. A state without a parent shows -1.
            std::fprintf(file, "\nstate %d parent %d created %td changed %td deleted %td%s", state->id(),
                         state->parent() ? state->parent()->id() : -1, count(false, true), count(true, true),
                         count(true, false), state == stream->current_state() ? " current" : "");
        }
        std::fprintf(file, "\nopen records %zu", stream->open_records().size());
    });
}

outcome check_history(int& errors, const HISTORY_STREAM* stream) {
    return catch_failure([&] {
        require(stream, error::kNullInput);
        const auto is_astray = [&](const ENTITY* entity) {
            const ENTITY* owner = entity->owner();
            return entity->stream() != stream || (owner && (!owner->alive() || owner->stream() != stream));
        };
        // An entity counts once even if both its stream and its owner are wrong. On a null stream
        // the require fails first and errors keeps its old value.
        errors = static_cast<int>(std::ranges::count_if(stream->live_entities(), is_astray) +
                                  std::ranges::count_if(stream->states(), [&](const DELTA_STATE* state) {
                                      return !leads_to_root(state, *stream);
                                  }));
    });
}

outcome entity_checksum::set(const BODY* body) {
    // Cleared first and set again as the last step, so a failure in between leaves a checksum that
    // gives an empty text and cannot be compared.
    valid_ = false;
    return api_call([&] {
        const auto count = [](const auto& entities) { return static_cast<double>(entities.size()); };
        const ops::Moments faces = ops::surface_moments(body);
        const ops::Moments edges = ops::length_moments(body);
        // A body without face area, such as one of wires, takes its centre from its edges instead.
        const position centre = (faces.size > 0 ? faces : edges).centre();
        values_ = {count(lumps_of(body)),
                   count(shells_of(body)),
                   count(faces_of(body)),
                   count(loops_of(body)),
                   count(edges_of(body)),
                   count(vertices_of(body)),
                   ops::volume_moments(body).size,
                   faces.size,
                   edges.size,
                   centre.x(),
                   centre.y(),
                   centre.z()};
        // Rounding noise would make the texts of equal bodies differ.
        for (double& value : values_) value = std::abs(value) < resnor ? 0 : value;
        valid_ = true;
    });
}

outcome entity_checksum::set(const char* text) {
    Text in(text ? text : "");
    valid_ = true;
    // Stops at the first name out of order or unreadable number. Extraction skips any white space,
    // so the one-line and the line-by-line form both parse. A null text reads as empty and fails
    // at the first check, and anything after the last value is ignored.
    for (int check = 0; check < kCheckCount && valid_; ++check) {
        std::string name;
        valid_ = in >> name >> values_[check] && name == kCheckNames[check];
    }
    return outcome(valid_ ? 0 : error::kBadArgument);
}

std::string entity_checksum::text(char separator) const {
    Text out;
    for (int check = 0; valid_ && check < kCheckCount; ++check) {
        // The separator goes only between pairs, as in "lumps 1 shells 1", so neither form ends
        // with one.
        if (check > 0) out << separator;
        out << kCheckNames[check] << ' ' << values_[check];
    }
    return out.str();
}

outcome entity_checksum_compare::compare(const entity_checksum& first, const entity_checksum& second,
                                         bool& same) {
    // Both results are reset before the validity test, so a failed call does not leave the answer
    // of an earlier one.
    same = false;
    difference_.clear();
    if (!first.valid_ || !second.valid_) return outcome(error::kBadArgument);
    Text out;
    for (int check = 0; check < entity_checksum::kCheckCount; ++check) {
        const double a = first.values_[check];
        const double b = second.values_[check];
        // Counts, which come before kVolume, must match exactly. A measure may differ by resabs
        // times its size, but by no less than resabs itself: an area of 2000 allows 0.002, one of
        // 0.5 allows 0.000001.
        const double slack = check < entity_checksum::kVolume ? 0 : resabs * std::max(1.0, std::abs(a));
        // The shift binds tighter than the mask. For example, an ignore mask of 64 has only bit 6
        // set, which skips kVolume and nothing else.
        if (!(ignored_ >> check & 1) && std::abs(a - b) > slack)
            out << kCheckNames[check] << ": " << a << " and " << b << '\n';
    }
    difference_ = out.str();
    same = difference_.empty();
    return {};
}

}  // namespace VEK::KAPI_DEBUG
