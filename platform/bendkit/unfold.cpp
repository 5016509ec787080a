/*
 * Runs a kernel unfold of a sheet-metal body and turns what it notes into lists of faces and
 * edges. Setters pass their input on to the kernel object or keep it for the next run. Both
 * analyze() and compute() then settle the settings, run the kernel, translate its error number and
 * rebuild the cached parts from its plate notes; compute() also marks the flat pattern when it
 * succeeds. Questions about plates and sides are answered from the cached parts, which are empty
 * before the first run, while centre lines, interferences and the report getters read the kernel's
 * notes at the time of the call.
 */
#include "platform/bendkit/unfold.h"

#include <algorithm>
#include <cmath>

#include "platform/bendkit/marks.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace BK {
namespace {

using VEK::ufld::note_id;

constexpr int kKernelBendCycle = 119060;
constexpr int kKernelKFactor = 119061;
constexpr int kKernelNoSheet = 119062;
constexpr int kKernelInterrupted = 5013;

// Four kernel errors keep a meaning of their own; any other non-zero number becomes kUnfoldFailed.
// So 119061 comes out as kKFactorFailed, number 63, and an unlisted 7 as number 41.
SMRESULT result_of(const VEK::outcome& result) {
    switch (result.error_number()) {
        case 0:
            return SMRESULT::kOk;
        case kKernelBendCycle:
            return SMRESULT::kBendCycle;
        case kKernelKFactor:
            return SMRESULT::kKFactorFailed;
        case kKernelNoSheet:
            return SMRESULT::kNoSheet;
        case kKernelInterrupted:
            return SMRESULT::kInterrupted;
        default:
            return SMRESULT::kUnfoldFailed;
    }
}

/// Asks a toolkit method for the kernel, where the method brings no adapter of its own.
class Adapter final : public VEK::bend_deformation_method {
public:
    using Query = double (*)(Deformation&, FACE*, int, std::uint32_t&);
    Adapter(Deformation& method, Query query) : method_(method), query_(query) {}
    int method_kind() const override { return method_.method_kind(); }
    double k_factor(FACE* face, int id, std::uint32_t& error) override {
        return query_(method_, face, id, error);
    }
    // Equality is that of the toolkit methods, by their own operator==, so two separate but equal
    // methods count as the same. The query takes no part, which lets kernel_method_of() compare
    // with an adapter that has none.
    bool is_equal(const bend_deformation_method& other) const override {
        const auto* adapter = dynamic_cast<const Adapter*>(&other);
        return adapter && method_ == adapter->method_;
    }

private:
    // Held by reference: the method has to outlive the adapter, which lives as long as the unfold
    // that made it.
    Deformation& method_;
    Query query_;
};

// Keeps first-seen order and skips null. The search is linear, so the cost grows with the square
// of the list's length.
void append_once(std::vector<FACE*>& faces, FACE* face) {
    if (face && std::ranges::find(faces, face) == faces.end()) faces.push_back(face);
}

}  // namespace

Deformation::Deformation() = default;
Deformation::~Deformation() = default;

Unfold::Unfold() : kapi_(new VEK::KAPI_UNFOLD) {}

// Defined here because the header only forward-declares bend_deformation_method, and destroying
// the owned adapters needs the complete type.
Unfold::~Unfold() = default;

void Unfold::set_body(BODY* body) {
    body_ = body;
    kapi_->set_body(body);
}

// The value is also kept here because prepare() judges it again before each run.
void Unfold::set_thickness(double thickness) {
    thickness_ = thickness;
    kapi_->set_thickness(thickness);
}

// A zero direction has no unit vector, so the z axis stands in for it. The face is remembered
// because prepare() may measure the thickness there.
void Unfold::set_alignment(FACE* face, const VEK::position& point, const VEK::vector& direction) {
    alignment_ = face;
    kapi_->set_alignment(face, point, direction.is_zero() ? VEK::z_axis : VEK::normalise(direction));
}

void Unfold::mark_rigid(FACE* face) {
    if (face) kapi_->mark_rigid(face);
}

void Unfold::mark_rigid(const std::vector<FACE*>& faces) {
    for (FACE* face : faces) mark_rigid(face);
}

// The face is told to the kernel at once and also listed here, since mark_flat_pattern() needs it
// again after the run. The list is not cleared between runs.
void Unfold::mark_deformable(FACE* face) {
    if (!face) return;
    kapi_->mark_deformable(face);
    append_once(deformable_, face);
}

void Unfold::mark_deformable(const std::vector<FACE*>& faces) {
    for (FACE* face : faces) mark_deformable(face);
}

void Unfold::set_excluded_faces_for_junctions(const std::vector<FACE*>& faces) {
    kapi_->set_excluded_faces_for_junctions(faces);
}

// Adds to the bends of earlier calls instead of replacing them. Nothing reaches the kernel until
// prepare(), and then only for a partial unfold.
void Unfold::set_unfolded_bends(const std::vector<ENTITY*>& bends) {
    unfoldedBends_.insert(unfoldedBends_.end(), bends.begin(), bends.end());
}

// Finds the kernel's view of a toolkit method: its own adapter if it has one, else an adapter made
// here earlier for an equal method, else a new one. Null gives null. A reused adapter goes on
// asking the first of the equal methods, so that one must stay alive even when a later one was
// passed in.
VEK::bend_deformation_method* Unfold::kernel_method_of(Deformation* method) {
    if (!method) return nullptr;
    if (VEK::bend_deformation_method* own = method->kernel_method()) return own;
    for (const auto& adapter : adapters_) {
        // The temporary adapter serves only for the comparison; its null query is never called.
        if (const auto* ours = dynamic_cast<const Adapter*>(adapter.get());
            ours && ours->is_equal(Adapter(*method, nullptr)))
            return adapter.get();
    }
    // The lambda is written inside this member because k_factor_ruled() is private and only Unfold
    // is a friend; Adapter could not call it itself. Holding adapters by unique_ptr keeps the
    // returned pointer valid when the vector grows.
    adapters_.push_back(std::make_unique<Adapter>(
        *method,
        [](Deformation& m, FACE* f, int id, std::uint32_t& e) { return m.k_factor_ruled(f, id, e); }));
    return adapters_.back().get();
}

void Unfold::add_local_deformation(FACE* face, Deformation* method) {
    if (face && method) kapi_->add_local_deformation(face, kernel_method_of(method));
}

// Unlike add_local_deformation(), which ignores null, this passes null on to the kernel as the
// default.
void Unfold::set_default_deformation_method(Deformation* method) {
    kapi_->set_default_deformation_method(kernel_method_of(method));
}

BODY* Unfold::get_body() const { return kapi_->get_body(); }

// Must run before each kernel call: fill_caches() only appends, so parts left from an earlier run
// would appear twice.
void Unfold::prepare() {
    clear_caches();
    // An empty list is sent when the unfold is not partial, so bends handed over for an earlier
    // partial run do not linger in the kernel.
    kapi_->set_unfolded_bends(partial_ ? unfoldedBends_ : std::vector<ENTITY*>{});
    kapi_->set_legacy_sheet_tolerance(adjustSheetFaces_);
    // The finite test also turns away NaN and infinity; a thickness at or below the kernel's
    // resabs counts as invalid too.
    const bool valid = std::isfinite(thickness_) && thickness_ > VEK::resabs;
    // Measuring needs an invalid thickness, leave to ignore it, and a body. With 0 set and leave
    // given, the body is measured; without leave, 0 goes to the kernel as it is. The kernel object
    // is called directly so that thickness_ keeps the caller's value and the next run decides
    // afresh.
    kapi_->set_thickness(valid || !ignoreInvalidThickness_ || !body_
                             ? thickness_
                             : VEK::KAPI_UNFOLD::measure_thickness(body_, alignment_));
}

SMRESULT Unfold::analyze() {
    prepare();
    const SMRESULT result = result_of(kapi_->analyze());
    // Runs whatever the result was, so after a failure the caches hold the plates that the kernel
    // did note.
    fill_caches();
    return result;
}

SMRESULT Unfold::compute() {
    prepare();
    const SMRESULT result = result_of(kapi_->compute());
    fill_caches();
    // Marks are written onto the model's faces and edges, so they wait for a successful unfold;
    // analyze() never writes them.
    if (result.is_ok()) mark_flat_pattern();
    return result;
}

// Only what a run derives is dropped. The caller's settings, the deformable faces and the
// replacement edges stay.
void Unfold::clear_caches() {
    parts_.clear();
    unbent_.clear();
}

void Unfold::fill_caches() {
    for (const auto* report : kapi_->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        // A plate report of type 0 is a bend, the same test that the bend-face report getters
        // make.
        parts_.push_back({report->plate_id, report->type == 0, report->front_faces, report->back_faces});
    }
    // Gathers the faces of bends alone, front before back within each part, and each face once
    // even if several parts list it.
    for (const Part& part : parts_) {
        if (!part.bend) continue;
        for (FACE* face : part.front) append_once(unbent_, face);
        for (FACE* face : part.back) append_once(unbent_, face);
    }
}

/// Front and back, plate ids and deformable bends on the faces; extent and temporary no-merge marks on the
/// junction edges, which keep regularising from merging the bends away.
void Unfold::mark_flat_pattern() const {
    for (const Part& part : parts_) {
        for (FACE* face : part.front) {
            set_fp_front_face_attrib(face);
            set_fp_Plate_ID_attrib(face, part.id);
            if (part.bend) set_fp_deformable_attrib(face);
        }
        for (FACE* face : part.back) {
            set_fp_back_face_attrib(face);
            set_fp_Plate_ID_attrib(face, part.id);
            if (part.bend) set_fp_deformable_attrib(face);
        }
    }
    for (FACE* face : deformable_) {
        // A face marked before the run may since have been deleted or belong to another body. It
        // must be known to be alive before its body is asked for.
        if (face->alive() && VEK::body_of(face) == get_body()) set_fp_deformable_attrib(face);
    }
    for (const auto* report :
         kapi_->get_note_collection(note_id::junction).all<VEK::ufld::junction_report>()) {
        // A junction of no radius that stays folded is no junction of the flat pattern; one laid flat is a
        // strip that bends as a bend does.
        if (report->is_virtual && !report->front_strip) continue;
        // A junction with strips gets side and deformable marks on them and then its edges marked;
        // a junction that has a radius but no strip gets only the edge marks below.
        if (report->front_strip) {
            for (FACE* face : {report->front_strip, report->back_strip}) {
                if (face == report->front_strip)
                    set_fp_front_face_attrib(face);
                else
                    set_fp_back_face_attrib(face);
                set_fp_deformable_attrib(face);
            }
        }
        for (EDGE* edge : report->edges) {
            set_fp_extent_attrib(edge);
            set_temporary_nomerge_attrib(edge);
            VEK::set_non_mergeable(edge);
        }
    }
}

namespace {

// Takes the parts as auto because Part is private to Unfold and cannot be named here. The selector
// returns a pointer to one of the part's lists, which avoids a copy, or null to pass the part
// over.
template <class Select>
void faces_of_parts(const auto& parts, std::vector<FACE*>& faces, Select select) {
    for (const auto& part : parts) {
        if (const std::vector<FACE*>* chosen = select(part))
            faces.insert(faces.end(), chosen->begin(), chosen->end());
    }
}

}  // namespace

void Unfold::get_front_faces_from_cache(std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [](const Part& part) { return &part.front; });
}
// An id that matches no part appends nothing, which the caller cannot tell from a part without
// such faces.
void Unfold::get_front_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [&](const Part& part) { return part.id == id ? &part.front : nullptr; });
}
void Unfold::get_back_faces_from_cache(std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [](const Part& part) { return &part.back; });
}
void Unfold::get_back_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [&](const Part& part) { return part.id == id ? &part.back : nullptr; });
}
void Unfold::get_front_bend_faces_from_cache(std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [](const Part& part) { return part.bend ? &part.front : nullptr; });
}
void Unfold::get_front_bend_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces,
                   [&](const Part& part) { return part.bend && part.id == id ? &part.front : nullptr; });
}
void Unfold::get_back_bend_faces_from_cache(std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces, [](const Part& part) { return part.bend ? &part.back : nullptr; });
}
void Unfold::get_back_bend_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const {
    faces_of_parts(parts_, faces,
                   [&](const Part& part) { return part.bend && part.id == id ? &part.back : nullptr; });
}

// Reads the kernel's notes instead of parts_, so clear_caches() does not affect it.
void Unfold::get_front_faces_from_report(std::vector<FACE*>& faces) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>())
        faces.insert(faces.end(), report->front_faces.begin(), report->front_faces.end());
}
void Unfold::get_back_faces_from_report(std::vector<FACE*>& faces) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>())
        faces.insert(faces.end(), report->back_faces.begin(), report->back_faces.end());
}
void Unfold::get_front_bendfaces_from_report(std::vector<FACE*>& faces) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->type == 0)
            faces.insert(faces.end(), report->front_faces.begin(), report->front_faces.end());
    }
}
void Unfold::get_back_bendfaces_from_report(std::vector<FACE*>& faces) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate).all<VEK::ufld::plate_report>()) {
        if (report->type == 0)
            faces.insert(faces.end(), report->back_faces.begin(), report->back_faces.end());
    }
}

void Unfold::get_centre_lines(std::uint64_t bend, bool front, std::vector<EDGE*>& edges) const {
    // The value with every bit set stands for all bends, so it cannot be used to ask for a single
    // one.
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    for (const auto* report :
         kapi_->get_note_collection(note_id::center_line).all<VEK::ufld::center_line_report>()) {
        if (bend != kAll && report->bend_id != bend) continue;
        for (const BODY* line : front ? report->front_lines : report->back_lines) {
            // The lines are bodies of their own and may have been deleted since the run.
            if (!line->alive()) continue;
            for (EDGE* edge : VEK::edges_of(line)) edges.push_back(edge);
        }
    }
}

void Unfold::get_bend_centerline_front(std::uint64_t bend, std::vector<EDGE*>& edges) const {
    get_centre_lines(bend, true, edges);
}
void Unfold::get_bend_centerline_back(std::uint64_t bend, std::vector<EDGE*>& edges) const {
    get_centre_lines(bend, false, edges);
}
void Unfold::get_bend_centerlines_front(std::vector<EDGE*>& edges) const {
    get_centre_lines(~std::uint64_t{0}, true, edges);
}
void Unfold::get_bend_centerlines_back(std::vector<EDGE*>& edges) const {
    get_centre_lines(~std::uint64_t{0}, false, edges);
}

namespace {

void append_edges(const BODY* body, std::vector<EDGE*>& edges) {
    if (!body || !body->alive()) return;
    for (EDGE* edge : VEK::edges_of(body)) edges.push_back(edge);
}

}  // namespace

void Unfold::get_interfering_geom(std::vector<EDGE*>& overlaps) const {
    for (const auto* report :
         kapi_->get_note_collection(note_id::plate_interference).all<VEK::ufld::plate_interference_report>())
        append_edges(report->overlap, overlaps);
}

// The two lists are filled independently: outlines can differ in edge count, so equal positions do
// not pair up. A plate in two overlaps adds its outline twice.
void Unfold::get_interfering_geom(std::vector<EDGE*>& first, std::vector<EDGE*>& second) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate_interference)
                                  .all<VEK::ufld::plate_interference_report>()) {
        append_edges(report->first_outline, first);
        append_edges(report->second_outline, second);
    }
}

void Unfold::get_interfering_geom(std::uint64_t first, std::uint64_t second,
                                  std::vector<EDGE*>& overlaps) const {
    for (const auto* report : kapi_->get_note_collection(note_id::plate_interference)
                                  .all<VEK::ufld::plate_interference_report>()) {
        // The order of the ids does not matter: asking for 3 and 7 also finds an overlap reported
        // as 7 and 3.
        if ((report->first_id == first && report->second_id == second) ||
            (report->first_id == second && report->second_id == first))
            append_edges(report->overlap, overlaps);
    }
}

void Unfold::get_lofted_flanges_notch_edges(std::vector<EDGE*>& edges) const {
    if (!body_) return;
    for (EDGE* edge : VEK::edges_of(body_)) {
        bool flag = false;
        // Only whether the mark is present counts; the flag it carries is read and dropped.
        if (get_lofted_flange_notch_attrib(edge, flag)) edges.push_back(edge);
    }
}

void Unfold::get_varick_edges(std::vector<EDGE*>& edges) const {
    if (!body_) return;
    for (EDGE* edge : VEK::edges_of(body_)) {
        if (get_VarickCorner_attrib(edge)) edges.push_back(edge);
    }
}

void Unfold::get_replacement_edges(std::vector<EDGE*>& edges) const {
    // Edges are filtered when read, not when added, since a later change to the model can delete
    // an edge already listed.
    for (EDGE* edge : replacementEdges_) {
        if (edge->alive()) edges.push_back(edge);
    }
}

void Unfold::add_replacement_edges(const std::vector<EDGE*>& edges) {
    replacementEdges_.insert(replacementEdges_.end(), edges.begin(), edges.end());
}

// Edges are taken face by face, so one shared by two front faces of the plate is appended twice.
void Unfold::get_plate_geom(std::uint64_t plate, std::vector<EDGE*>& edges) const {
    for (const Part& part : parts_) {
        if (part.id != plate) continue;
        for (const FACE* face : part.front) {
            for (EDGE* edge : VEK::edges_of(face)) edges.push_back(edge);
        }
    }
}

bool Unfold::is_front_face(const FACE* face) const {
    return std::ranges::any_of(
        parts_, [&](const Part& part) { return std::ranges::find(part.front, face) != part.front.end(); });
}

bool Unfold::is_back_face(const FACE* face) const {
    return std::ranges::any_of(
        parts_, [&](const Part& part) { return std::ranges::find(part.back, face) != part.back.end(); });
}

FACE* Unfold::get_front_face(const EDGE* edge) const {
    if (!edge) return nullptr;
    for (const VEK::COEDGE* coedge : edge->coedges()) {
        // The first match in coedge order wins, so an edge between two front faces yields just one
        // of them.
        if (FACE* face = coedge->face(); face && is_front_face(face)) return face;
    }
    return nullptr;
}

// Relies on the cached parts: before a run no face counts as front or back, and the first face
// beside the edge is returned.
FACE* Unfold::get_detail_face(const EDGE* edge) const {
    if (!edge) return nullptr;
    for (const VEK::COEDGE* coedge : edge->coedges()) {
        if (FACE* face = coedge->face(); face && !is_front_face(face) && !is_back_face(face)) return face;
    }
    return nullptr;
}

void Unfold::get_adjacent_faces(const FACE* face, std::vector<FACE*>& faces) {
    if (!face) return;
    for (const EDGE* edge : VEK::edges_of(face)) {
        for (const VEK::COEDGE* coedge : edge->coedges()) {
            // The check covers the caller's whole list, so faces it already held are not added
            // again.
            if (FACE* other = coedge->face(); other && other != face) append_once(faces, other);
        }
    }
}

// Appends the whole opposite side of the bend, not just the face directly across. With fronts A
// and B and back C, A gives C, and C gives A and B. A face of a flat plate gives nothing.
void Unfold::get_partner_bend_faces(const FACE* face, std::vector<FACE*>& faces) const {
    for (const Part& part : parts_) {
        if (!part.bend) continue;
        if (std::ranges::find(part.front, face) != part.front.end())
            faces.insert(faces.end(), part.back.begin(), part.back.end());
        if (std::ranges::find(part.back, face) != part.back.end())
            faces.insert(faces.end(), part.front.begin(), part.front.end());
    }
}

}  // namespace BK
