#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {
class KAPI_UNFOLD;
class bend_deformation_method;
}  // namespace VEK

/// The sheet-metal toolkit.
namespace BK {

using VEK::BODY;
using VEK::EDGE;
using VEK::ENTITY;
using VEK::FACE;

/// A toolkit result. Each number names one situation.
class SMRESULT {
public:
    static constexpr int kOk = 0;
    /// The kernel could not lay the body flat, for no reason that has a number of its own.
    static constexpr int kUnfoldFailed = 41;
    /// The body has no face with an opposite at the thickness, or the alignment face has none.
    static constexpr int kNoSheet = 42;
    static constexpr int kInterrupted = 33;
    static constexpr int kBendCycle = 57;
    static constexpr int kKFactorFailed = 63;
    /// The bodies of a multi-flange could not be united: a missing body, or a failed boolean.
    static constexpr int kUniteFailed = 70;
    /// A replacement without a flat pattern, or on an edge that carries no mark of its kind.
    static constexpr int kNothingToReplace = 71;
    /// A replacement's outline leaves the plate, crosses other edges, or the cut through the thickness
    /// failed.
    static constexpr int kReplacementFailed = 72;

    SMRESULT(int number = kOk) : number_(number) {}
    bool is_ok() const { return number_ == kOk; }
    int number() const { return number_; }
    bool operator==(const SMRESULT&) const = default;

private:
    int number_;
};

/// How bend material stretches, as the toolkit asks it. A method derived by the host can give the kernel
/// an adapter of its own; otherwise the unfold makes one that asks `k_factor_ruled`.
class Deformation {
public:
    Deformation();
    virtual ~Deformation();
    virtual bool operator==(const Deformation& other) const = 0;
    virtual bool operator!=(const Deformation& other) const { return !(*this == other); }
    /// The kind of method, the host's own number.
    virtual int method_kind() const = 0;

    VEK::bend_deformation_method* kernel_method() const { return kernelMethod_; }

protected:
    /// The adapter through which the kernel asks this method; it must live as long as the method.
    void set_kernel_method(VEK::bend_deformation_method* method) { kernelMethod_ = method; }

private:
    friend class Unfold;
    /// The k-factor of a bend face.
    virtual double k_factor_ruled(FACE* face, int id, std::uint32_t& error) = 0;

    VEK::bend_deformation_method* kernelMethod_ = nullptr;
};

/// Drives one kernel unfold, which its owner deletes, and answers from caches of what it found.
class Unfold {
public:
    Unfold();
    virtual ~Unfold();

    /// The kernel unfold. It belongs to whoever owns this unfold.
    VEK::KAPI_UNFOLD* get_KAPI() const { return kapi_; }

    /// The sheet's two sides are paired to the looser tolerance that old documents' sheets were made to.
    void set_legacy_option_adjust_sheet_faces() { adjustSheetFaces_ = true; }
    bool get_legacy_option_adjust_sheet_faces() const { return adjustSheetFaces_; }
    /// A thickness that is not positive and finite is then taken from the body, at the alignment face or its
    /// largest plane face, rather than failing.
    void set_ignore_invalid_thickness() { ignoreInvalidThickness_ = true; }
    void set_partial_unfold(bool partial) { partial_ = partial; }
    bool get_partial_unfold() const { return partial_; }

    void set_body(BODY* body);
    virtual void set_thickness(double thickness);
    void set_alignment(FACE* face, const VEK::position& point, const VEK::vector& direction);
    void mark_rigid(FACE* face);
    void mark_rigid(const std::vector<FACE*>& faces);
    /// Deformable faces are laid flat with their bends even where marked rigid, and carry the flat-pattern
    /// deformable mark afterwards as bend faces do.
    void mark_deformable(FACE* face);
    void mark_deformable(const std::vector<FACE*>& faces);
    void set_excluded_faces_for_junctions(const std::vector<FACE*>& faces);
    /// With a partial unfold, only these bends are laid flat.
    void set_unfolded_bends(const std::vector<ENTITY*>& bends);
    /// Keeps the pointers and does not own them.
    void add_local_deformation(FACE* face, Deformation* method);
    virtual void set_default_deformation_method(Deformation* method);

    SMRESULT analyze();
    SMRESULT compute();

    /// The body that the kernel laid flat, or the one set.
    BODY* get_body() const;
    std::vector<FACE*> get_unbent_faces() const { return unbent_; }
    /// All append. An id is a plate's or a bend's.
    void get_front_faces_from_cache(std::vector<FACE*>& faces) const;
    void get_front_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const;
    void get_back_faces_from_cache(std::vector<FACE*>& faces) const;
    void get_back_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const;
    void get_front_bend_faces_from_cache(std::vector<FACE*>& faces) const;
    void get_front_bend_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const;
    void get_back_bend_faces_from_cache(std::vector<FACE*>& faces) const;
    void get_back_bend_faces_from_cache(std::uint64_t id, std::vector<FACE*>& faces) const;
    void get_front_faces_from_report(std::vector<FACE*>& faces) const;
    void get_back_faces_from_report(std::vector<FACE*>& faces) const;
    void get_front_bendfaces_from_report(std::vector<FACE*>& faces) const;
    void get_back_bendfaces_from_report(std::vector<FACE*>& faces) const;
    void get_bend_centerline_front(std::uint64_t bend, std::vector<EDGE*>& edges) const;
    void get_bend_centerline_back(std::uint64_t bend, std::vector<EDGE*>& edges) const;
    void get_bend_centerlines_front(std::vector<EDGE*>& edges) const;
    void get_bend_centerlines_back(std::vector<EDGE*>& edges) const;
    bool is_front_face(const FACE* face) const;
    bool is_back_face(const FACE* face) const;
    /// The front face beside an edge of the flat pattern; null where it has none.
    FACE* get_front_face(const EDGE* edge) const;
    /// The face beside the edge that is neither front nor back; null where it has none.
    FACE* get_detail_face(const EDGE* edge) const;
    /// The faces that share an edge with the face, each once.
    static void get_adjacent_faces(const FACE* face, std::vector<FACE*>& faces);
    /// The edges of where plates overlap in the flat pattern; with two lists, the outlines of the first and
    /// of the second plate of each overlap; with two ids, where those two overlap. All append.
    void get_interfering_geom(std::vector<EDGE*>& overlaps) const;
    void get_interfering_geom(std::vector<EDGE*>& first, std::vector<EDGE*>& second) const;
    void get_interfering_geom(std::uint64_t first, std::uint64_t second, std::vector<EDGE*>& overlaps) const;
    /// The body's edges that carry the lofted-flange notch mark, or the Varick corner mark; both append.
    void get_lofted_flanges_notch_edges(std::vector<EDGE*>& edges) const;
    void get_varick_edges(std::vector<EDGE*>& edges) const;
    /// The new front edges that replacements on this flat pattern made, oldest first; a replacement adds
    /// them.
    void get_replacement_edges(std::vector<EDGE*>& edges) const;
    void add_replacement_edges(const std::vector<EDGE*>& edges);
    /// Appends the edges of a plate's front faces.
    void get_plate_geom(std::uint64_t plate, std::vector<EDGE*>& edges) const;
    /// The faces of the same bend on the other side of the sheet.
    void get_partner_bend_faces(const FACE* face, std::vector<FACE*>& faces) const;

private:
    struct Part {
        std::uint64_t id;
        bool bend;
        std::vector<FACE*> front;
        std::vector<FACE*> back;
    };

    void prepare();
    void clear_caches();
    void fill_caches();
    void mark_flat_pattern() const;
    VEK::bend_deformation_method* kernel_method_of(Deformation* method);
    void get_centre_lines(std::uint64_t bend, bool front, std::vector<EDGE*>& edges) const;

    VEK::KAPI_UNFOLD* kapi_;
    BODY* body_ = nullptr;
    double thickness_ = 0;
    bool adjustSheetFaces_ = false;
    bool ignoreInvalidThickness_ = false;
    bool partial_ = false;
    FACE* alignment_ = nullptr;
    std::vector<FACE*> deformable_;
    std::vector<ENTITY*> unfoldedBends_;
    std::vector<std::unique_ptr<VEK::bend_deformation_method>> adapters_;
    std::vector<Part> parts_;
    std::vector<EDGE*> replacementEdges_;
    std::vector<FACE*> unbent_;
};

}  // namespace BK
