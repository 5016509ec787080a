#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/flatBend.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

class plane;
namespace ops {
struct UnfoldAnalysis;
}

/// How a bend face's material stretches: the host's k-factor. The unfold keeps the pointers, which must
/// outlive it.
class bend_deformation_method {
public:
    virtual ~bend_deformation_method() = default;
    /// The kind of method, the host's own number.
    virtual int method_kind() const = 0;
    /// The share of the thickness, from the inner side, of the layer that keeps its length. `id` is the
    /// bend's; a non-zero `error` is a failure of the method.
    virtual double k_factor(FACE* face, int id, std::uint32_t& error) = 0;
    /// The same for a cone, a ruled bend.
    virtual double k_factor_ruled(FACE* face, int id, int& error) {
        std::uint32_t failed = 0;
        const double k = k_factor(face, id, failed);
        error = static_cast<int>(failed);
        return k;
    }
    virtual bool is_equal(const bend_deformation_method& other) const = 0;
};

/// What an unfold finds, fetched by number in the order of insertion. Each report lives as long as the unfold
/// object's last computation; a plane it gives stays at its address.
namespace ufld {

enum class note_id : std::int32_t {
    punch_face_hint = 4,
    plate = 6,
    junction = 7,
    separation_failure = 8,
    k_factor_error = 9,
    center_line = 10,
    plate_interference = 11,
    graphic_error = 13,
    punch = 14,
    punch_error = 15,
    bend_cycle = 16,
};

enum class unfolder_plate_surface_type : std::int32_t { plane = 0, cylinder = 1, cone = 2 };

/// The situations that a graphic error report names.
enum class graphic_error_type : std::int32_t { not_flat = 0, bend_cycle = 1, k_factor = 8 };

class note {
public:
    virtual ~note() = default;
};

class punch_face_hint final : public note {
public:
    explicit punch_face_hint(FACE* face) : face_(face) {}
    FACE* get_face() const { return face_; }
    void set_hint_id(std::int32_t id) { hint_id_ = id; }
    std::int32_t get_hint_id() const { return hint_id_; }

private:
    FACE* face_;
    std::int32_t hint_id_ = 0;
};

/// A plate or a bend of the flat pattern.
class plate_report final : public note {
public:
    /// 0 for a bend, 1 for a plate.
    std::int32_t type = 1;
    std::uint64_t plate_id = 0;
    std::vector<FACE*> front_faces;
    std::vector<FACE*> back_faces;
    /// For a bend: its place in the walk from 0, its angle and its inner radius.
    std::int32_t bend_order = -1;
    double angle = 0;
    double radius = 0;
    /// How the unfold moved the plate.
    transf motion;
    const transf& get_transf() const { return motion; }
};

/// Where a bend meets a plate or another bend: the plane through the junction line, square to the sheet, in
/// the flat pattern.
class junction_report final : public note {
public:
    junction_report(std::uint64_t first, std::uint64_t second, std::unique_ptr<plane> junction,
                    std::vector<EDGE*> edges);
    ~junction_report() override;
    /// All ones where there is no plate.
    static constexpr std::uint64_t kNoPlate = ~std::uint64_t{0};
    std::uint64_t first_id;
    std::uint64_t second_id;
    /// The slice plane, which stays at its address while the report lives.
    const plane& get_plane() const { return *plane_; }
    plane& get_plane() { return *plane_; }
    std::vector<EDGE*> edges;
    /// Where the junction is a sharp edge: a bend of no radius. Its zero-radius edges are the sharp edges,
    /// or where the unfold laid it flat the edges of the strip that it became, with its plates: the front's
    /// first, those with the first plate before those with the second.
    bool is_virtual = false;
    std::vector<EDGE*> zero_radius_edges;
    /// The strip faces of a junction of no radius that the unfold laid flat; null where it stays folded.
    FACE* front_strip = nullptr;
    FACE* back_strip = nullptr;

private:
    std::unique_ptr<plane> plane_;
};

/// Two plates or bends that the walk reached from two sides.
class separation_failure_report final : public note {
public:
    std::uint64_t first_id = 0;
    std::uint64_t second_id = 0;
    std::vector<FACE*> faces;
};

class k_factor_error_report final : public note {
public:
    std::int32_t id = 0;
    double angle = 0;
    double thickness = 0;
    double inner_radius = 0;
    std::uint32_t error = 0;

    struct params {
        std::uint64_t id;
        double reals[3];
        std::int32_t error;
    };
    /// The id, then the angle, the thickness and the inner radius, then the error.
    params get_params() const {
        return {static_cast<std::uint64_t>(id),
                {angle, thickness, inner_radius},
                static_cast<std::int32_t>(error)};
    }
};

/// A bend's centre lines: wire bodies on its flat front and back faces.
class center_line_report final : public note {
public:
    std::uint64_t bend_id = 0;
    /// The bend's own id and those of the plates or bends that it joins.
    std::vector<std::uint64_t> plate_ids;
    std::vector<BODY*> front_lines;
    std::vector<BODY*> back_lines;
    double angle = 0;
    double radius = 0;
};

class plate_interference_report final : public note {
public:
    std::uint64_t first_id = 0;
    std::uint64_t second_id = 0;
    /// Wire bodies: the outlines of the two plates' faces, and of where they overlap.
    BODY* first_outline = nullptr;
    BODY* second_outline = nullptr;
    BODY* overlap = nullptr;
};

class graphic_error_report final : public note {
public:
    graphic_error_type type = graphic_error_type::bend_cycle;
    std::vector<ENTITY*> entities;
    std::int32_t get_type() const { return static_cast<std::int32_t>(type); }
    void get_entities(ENTITY_LIST& list) const;
};

class punch_report final : public note {
public:
    std::uint64_t punch_id = 0;
    std::vector<FACE*> front_faces;
    std::vector<FACE*> back_faces;
};

class punch_error_report final : public note {
public:
    std::int32_t punch_id = 0;
    std::vector<FACE*> faces;
};

class bend_cycle_report final : public note {
public:
    std::vector<FACE*> cycle_faces;
    void get_cycle_faces(ENTITY_LIST& faces) const;
};

/// The notes of one kind, oldest first.
class note_collection {
public:
    std::size_t size() const { return notes_.size(); }
    bool empty() const { return notes_.empty(); }
    const note* operator[](std::size_t index) const {
        return index < notes_.size() ? notes_[index].get() : nullptr;
    }
    /// The notes of one class, in order.
    template <class Note>
    std::vector<const Note*> all() const {
        std::vector<const Note*> found;
        for (const auto& note : notes_) {
            if (const auto* typed = dynamic_cast<const Note*>(note.get())) found.push_back(typed);
        }
        return found;
    }
    void insert(std::unique_ptr<note> note) { notes_.push_back(std::move(note)); }
    void erase(std::size_t index) {
        if (index < notes_.size()) notes_.erase(notes_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() { notes_.clear(); }

private:
    std::vector<std::unique_ptr<note>> notes_;
};

}  // namespace ufld

/// Lays a sheet-metal body flat: pairs its faces at the thickness, finds the plates and the bends between
/// them, walks them from the alignment plate, and unbends each bend with the bend map. The body keeps every
/// pointer and splits nothing; its bend faces become planes with flat-bend records, and centre lines are
/// made as wire bodies. `analyze` and a failed `compute` change nothing; their notes stay readable.
class KAPI_UNFOLD : public KAPI_ANNO_INTERFACE {
public:
    KAPI_UNFOLD();
    ~KAPI_UNFOLD() override;

    void set_body(BODY* body) {
        body_ = body;
        result_ = nullptr;
    }
    BODY* get_body() const { return result_ ? result_ : body_; }
    void set_thickness(double thickness) { thickness_ = thickness; }
    double get_thickness() const { return thickness_; }
    /// The face whose side is the front and whose plate stays. The point and direction are the host's.
    void set_alignment(FACE* face, const position& point, const unit_vector& direction);
    /// A bend with a rigid face stays folded and rides with its parent, as every face that is neither plate
    /// nor bend does; the body then need not lie flat afterwards.
    void mark_rigid(FACE* face);
    /// A deformable face is laid flat with its bend even where it is also marked rigid.
    void mark_deformable(FACE* face);
    /// Junction reports, and the marks that follow them, leave out the edges of these faces.
    void set_excluded_faces_for_junctions(const std::vector<FACE*>& faces);
    /// The bends to lay flat; the others stay folded. None unfolds all.
    void set_unfolded_bends(const std::vector<ENTITY*>& bends);
    void add_local_deformation(FACE* face, bend_deformation_method* method) { local_[face] = method; }
    void set_default_deformation_method(bend_deformation_method* method) { default_ = method; }

    /// A sharp straight edge between two plates, whose back faces meet at a sharp edge too, is then a
    /// junction of no radius: reported as a virtual junction with its zero-radius edges. A full unfold lays
    /// it flat as a strip as long as the layer at k x thickness from its inner side, whose faces carry
    /// flat-bend records of inner radius 0; a partial one leaves it folded.
    void set_zero_radius_bend_option(bool on) { zero_radius_ = on; }
    /// With it the unfold lays flat a copy and leaves the body as it was; `get_body` then gives the copy.
    void set_flat_pattern_option(bool on) { flat_pattern_ = on; }
    /// Centre lines are made only with it.
    void set_centerline_flag(bool on) { centre_lines_ = on; }
    /// 0 unfolds a body with edges of more than two faces like any other; 2 refuses it.
    void set_nonmanifold_option(int handling) { nonmanifold_ = handling; }
    int get_nonmanifold_option() const { return nonmanifold_; }
    /// The flat bend faces then carry the non-combinable mark, so that they stay apart from their plates for
    /// a refold once the junctions' temporary marks are gone.
    void set_for_refold(bool on) { for_refold_ = on; }
    /// Passes over the search for plates that overlap when flat: no interference notes.
    void set_bypass_option(bool on) { bypass_ = on; }
    /// Pairs the two sides of the sheet to the fitting tolerance, as old documents' sheets were made.
    void set_legacy_sheet_tolerance(bool on) { legacy_tolerance_ = on; }
    /// The thickness of the sheet at a plane face, or at the body's largest plane face where it is null; 0
    /// where there is none.
    static double measure_thickness(const BODY* body, const FACE* face);

    /// Finds the plates, bends and junctions and fills the notes, changing nothing.
    outcome analyze();
    /// Lays the body flat. A cycle of bends fails with 119060, a failed k-factor with 119061.
    outcome compute();

    const ufld::note_collection& get_note_collection(ufld::note_id id) const;
    /// For the host's hints, which the unfold keeps.
    void insert_note(ufld::note_id id, std::unique_ptr<ufld::note> note);
    void erase_note(ufld::note_id id, std::size_t index);
    /// Junction planes, real and virtual, are made by each computation: this only confirms that they are.
    outcome compute_extent_planes() const;
    outcome delete_graphic_error_reports();
    /// The face to which the flat pattern of `body` would be aligned: the largest of `faces`, or of the
    /// body's, with an opposite face at the thickness `thickness`; null where there is none.
    static FACE* get_align_face(BODY* body, double thickness, const ENTITY_LIST& faces);

    /// The flat-bend record of a face: the three reals are the inner radius, the angle and the k-factor, the
    /// flag whether the centre lies on the front side.
    outcome set_flat_bend_attrib_data(FACE* face, double inner_radius, double angle, double k_factor,
                                      bool centre_on_front, ufld::unfolder_plate_surface_type type);
    /// The extent planes of a face's flat-bend record, the second first when asked. Fails without one.
    outcome get_defm_data_attrib_data(const FACE* face, bool second_first, position& first_point,
                                      unit_vector& first_normal, position& second_point,
                                      unit_vector& second_normal) const;

    /// Puts a frame at `point` on a face, which unfolds and refolds move with it; `id` names it afterwards.
    outcome set_pos_track_attrib_data(FACE* face, const position& point, std::uint64_t& id);
    outcome unset_pos_track_attrib_data(FACE* face, std::uint64_t id);
    /// How far the frame has moved since it was put on. Fails where the face has no frame of that id.
    outcome get_pos_track_attrib_data(const FACE* face, std::uint64_t id, transf& moved) const;

    /// Refills the bend cycle notes from the last computation or analysis: the cycles that pass through
    /// `face`, or through a face of `first` or `second`, all of them where none is given; each with its front
    /// faces, its back faces or both.
    outcome get_bend_cycles(FACE* face, EDGE* first, EDGE* second, bool front, bool back);

private:
    outcome run(bool lay_flat);
    void clear_notes();
    /// A punch that the host's hints name: its faces, and once it is taken out, the faces that close over
    /// where it stood.
    struct Punch {
        std::int32_t id;
        std::vector<FACE*> faces;
        std::vector<FACE*> healed;
    };
    /// Takes each punch out of the sheet; one that cannot be taken out gets a punch error report and stays.
    /// Without `keeps` the change is to be taken back, and the faces it makes are not reported.
    std::vector<Punch> take_out_punches(BODY* body, const std::function<ENTITY*(ENTITY*)>& mapped,
                                        bool keeps);
    /// A punch report for each punch taken out: the faces over it on the front and the back sides.
    void report_punches(const std::vector<Punch>& punches, const ops::UnfoldAnalysis& analysis);

    BODY* body_ = nullptr;
    /// The body laid flat by the last successful computation: a copy with the flat-pattern option.
    BODY* result_ = nullptr;
    double thickness_ = 0;
    FACE* alignment_ = nullptr;
    position alignment_point_;
    unit_vector alignment_direction_ = z_axis;
    ENTITY_LIST rigid_;
    ENTITY_LIST deformable_;
    ENTITY_LIST excluded_;
    ENTITY_LIST unfolded_;
    std::unordered_map<const FACE*, bend_deformation_method*> local_;
    bend_deformation_method* default_ = nullptr;
    bool zero_radius_ = false;
    bool flat_pattern_ = false;
    bool centre_lines_ = false;
    int nonmanifold_ = 0;
    bool for_refold_ = false;
    bool bypass_ = false;
    bool legacy_tolerance_ = false;
    std::unordered_map<std::int32_t, ufld::note_collection> notes_;
    struct Cycle {
        std::vector<FACE*> front;
        std::vector<FACE*> back;
    };
    std::vector<Cycle> cycles_;
};

namespace KAPI_LEGACY {
/// Whether an attribute is the unfold's flat-bend record.
bool is_unfold_defm_data_attrib(const ATTRIB* attrib);
/// The mark that keeps a bend face from being combined with its neighbours.
outcome add_unfold_non_merge_bend_attrib(FACE* face);
bool face_has_unfold_non_merge_bend_attrib(const FACE* face);
/// Makes an unfold take `face` to be `surface`, carried from the frame `from` to the frame `to`. The
/// parameters of the two frames' origins on their surfaces are the host's, and the placement needs only the
/// frames.
outcome add_unfold_simplification_surface(FACE* face, const SURFACE* surface, const transf& to,
                                          const transf& from, const par_pos& on_surface,
                                          const par_pos& on_face);
/// From the entity and all its faces.
outcome remove_unfold_simplification_surface(ENTITY* entity);
/// The surface entity of a face.
struct SURFACE_xs {
    static SURFACE* from_face(const FACE* face);
};
bool face_has_unfold_simplification_surface(const FACE* face);
}  // namespace KAPI_LEGACY

}  // namespace VEK

using VEK::bend_deformation_method;
using VEK::KAPI_UNFOLD;
namespace ufld = VEK::ufld;
