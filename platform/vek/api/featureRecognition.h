#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Features of a solid, found from the geometry of its faces and the convexity of their edges alone. The
// records belong to the recogniser that found them, name the body's own faces, and stay readable once their
// features are removed. Measures are in the body's space with its pending transform applied.
namespace VEK {
namespace ops::recognise {
struct Feature;
}
class KAPI_FEATURE_RECOGNIZER;

namespace KAPI_FEATURE_RECOGNITION {

/// 0 either, 1 a feature that adds material, 2 one that removes it.
enum class change_type { kEither = 0, kAddsMaterial = 1, kRemovesMaterial = 2 };

enum class feature_type {
    kBlend = 1,
    kExtrusion = 2,
    kRevolution = 3,
    kPocketProtrusion = 4,
    kCam = 5,
    kSweep = 6,
    kRadialHole = 7,
    kGeneric = 8,
    kTunnel = 9,
};

class FEATURE {
public:
    virtual ~FEATURE();
    FEATURE(const FEATURE&) = delete;
    FEATURE& operator=(const FEATURE&) = delete;

    feature_type get_type() const;
    change_type get_change_type() const;
    /// The faces, in the body's order; those of a removed feature are deleted, and readable until their
    /// stream is cleared.
    void get_faces(vek_array<FACE*>& faces) const;
    bool has_been_removed() const { return removed_; }

protected:
    explicit FEATURE(std::shared_ptr<const ops::recognise::Feature> found);
    const ops::recognise::Feature& found() const { return *found_; }

private:
    friend class ::VEK::KAPI_FEATURE_RECOGNIZER;
    std::shared_ptr<const ops::recognise::Feature> found_;
    bool removed_ = false;
};

/// A fillet, or a chamfer; for a chamfer the range is of its two setbacks.
class FEATURE_BLEND : public FEATURE {
public:
    explicit FEATURE_BLEND(std::shared_ptr<const ops::recognise::Feature> found)
        : FEATURE(std::move(found)) {}
    bool is_chamfer() const;
    void get_radius_range(double& least, double& greatest) const;
};

/// A set of faces that one section makes as it moves along a path. A tube's profile is its section where the
/// path starts, closed by the face that it opens in.
class FEATURE_SWEEP : public FEATURE {
public:
    explicit FEATURE_SWEEP(std::shared_ptr<const ops::recognise::Feature> found)
        : FEATURE(std::move(found)) {}
    /// A new wire body of a copy of the section's edges, in the default stream.
    outcome get_profile(BODY*& profile) const;
    /// A new wire body along the path, in the default stream.
    outcome get_path(BODY*& path) const;
    bool get_profile_area(double& area) const;
};

class FEATURE_EXTRUSION : public FEATURE_SWEEP {
public:
    using FEATURE_SWEEP::FEATURE_SWEEP;
    /// From the section towards the far end.
    bool get_direction(unit_vector& direction) const;
    bool get_length(double& length) const;
};

class FEATURE_REVOLUTION : public FEATURE_SWEEP {
public:
    using FEATURE_SWEEP::FEATURE_SWEEP;
    /// A point of the axis in the plane where it opens, and the axis' direction.
    bool get_axis(position& root, unit_vector& direction) const;
};

/// A coaxial stack of cylinders, cones and flat rings that opens on the body's boundary.
class FEATURE_RADIAL_HOLE : public FEATURE_REVOLUTION {
public:
    using FEATURE_REVOLUTION::FEATURE_REVOLUTION;
    double inner_cylinder_radius() const;
    /// From the top point to the end of the bore.
    double inner_cylinder_depth() const;
    /// The included angle of a conical end; 0 when flat or through.
    double hole_base_angle() const;
    /// Of a counterbore or countersink; 0 without.
    double hole_rim_radius() const;
    double hole_rim_depth() const;
    /// The included angle of a countersink; 0 for a counterbore.
    double hole_rim_angle() const;
    /// On the axis, in the plane of the wider opening.
    position hole_top_point() const;
    /// Into the material.
    unit_vector hole_direction() const;
};

class FEATURE_POCKET_PROTRUSION : public FEATURE {
public:
    explicit FEATURE_POCKET_PROTRUSION(std::shared_ptr<const ops::recognise::Feature> found)
        : FEATURE(std::move(found)) {}
    /// From the face that it lies in to its floor or top.
    bool get_depth(double& depth) const;
};

/// A machining feature: a hole of subtype 1 through, 2 blind, 3 counterbored or 4 countersunk, or a slot of
/// subtype 20 through or 21 blind. A hole has a step for each cylinder and cone from its top, a slot one.
class FEATURE_CAM : public FEATURE {
public:
    explicit FEATURE_CAM(std::shared_ptr<const ops::recognise::Feature> found) : FEATURE(std::move(found)) {}
    int get_subtype() const;
    /// A hole's top point; the middle of a slot's opening.
    bool get_location(position& location) const;
    bool get_direction(vector& direction, std::size_t step) const;
    bool get_length(double& length, std::size_t step) const;
    /// Slots only.
    bool get_width(double& width, std::size_t step) const;
    bool get_height(double& height, std::size_t step) const;
    /// Holes only.
    bool get_radius(double& radius, std::size_t step) const;
    bool get_diameter(double& diameter, std::size_t step) const;
    bool get_angle(double& angle, std::size_t step) const;
};

/// Faces cut off from the rest by an inner loop, of no more telling kind.
class FEATURE_GENERIC : public FEATURE {
public:
    explicit FEATURE_GENERIC(std::shared_ptr<const ops::recognise::Feature> found)
        : FEATURE(std::move(found)) {}
};

/// A depression that opens in two or more places.
class FEATURE_TUNNEL : public FEATURE {
public:
    explicit FEATURE_TUNNEL(std::shared_ptr<const ops::recognise::Feature> found)
        : FEATURE(std::move(found)) {}
};

/// Which kinds a search finds. Everything is off at first.
class feature_recognition_filter {
public:
    void set_recognize_blends(bool on) { blends_ = on; }
    void set_recognize_chamfers(bool on) { chamfers_ = on; }
    void set_recognize_extrusions(bool on, change_type change) { extrusions_ = {on, change}; }
    void set_recognize_revolutions(bool on, change_type change) { revolutions_ = {on, change}; }
    void set_recognize_pocket_protrusions(bool on, change_type change) { pockets_ = {on, change}; }
    void set_recognize_sweeps(bool on, change_type change) { sweeps_ = {on, change}; }
    void set_recognize_radial_holes(bool on) { radial_holes_ = on; }
    void set_recognize_generic(bool on, change_type change) { generic_ = {on, change}; }
    void set_recognize_cam_features(bool on) { cam_ = on; }
    void set_recognize_tunnels(bool on) { tunnels_ = on; }

    struct kind_with_change {
        bool on = false;
        change_type change = change_type::kEither;
    };

private:
    friend class ::VEK::KAPI_FEATURE_RECOGNIZER;
    bool blends_ = false, chamfers_ = false, radial_holes_ = false, cam_ = false, tunnels_ = false;
    kind_with_change extrusions_, revolutions_, pockets_, sweeps_, generic_;
};

}  // namespace KAPI_FEATURE_RECOGNITION

/// Finds the features of one solid body and takes them off it. The body stays the caller's.
class KAPI_FEATURE_RECOGNIZER : public KAPI {
public:
    explicit KAPI_FEATURE_RECOGNIZER(BODY* body);
    ~KAPI_FEATURE_RECOGNIZER() override;

    BODY* body() const { return body_; }
    /// On, each face is in one feature at most, the more specific kind winning: holes and machining features,
    /// then pockets and tunnels, extrusions, revolutions, sweeps and generic features. Blends stand apart.
    /// Off, every reading of the faces is given.
    outcome set_arro_mode(bool on);
    /// The next search keeps only the features that hold a seed face. Fails for a face of another body.
    outcome add_seed_face(FACE* face, bool extend = false);
    outcome set_recognition_filter(const KAPI_FEATURE_RECOGNITION::feature_recognition_filter& filter);

    /// Appends the records of a new search, which belong to this object. Of sweeps other than extrusions and
    /// revolutions it finds tubes of one radius, cylinders, tori and balls, along a path at one depth below
    /// the face they open in.
    outcome find_features(vek_array<KAPI_FEATURE_RECOGNITION::FEATURE*>& features);
    /// Takes the faces of the features off the body and closes it again, all or nothing, in the body's own
    /// stream. A feature already removed is passed over. Fails where the body cannot be closed again, or
    /// would stay as it was; appends the removed features to `removed` where given. With `repair`, the
    /// removal also does what `repair_after_feature_removal` does.
    outcome remove_features(int count, KAPI_FEATURE_RECOGNITION::FEATURE* const* features,
                            vek_array<KAPI_FEATURE_RECOGNITION::FEATURE*>* removed = nullptr,
                            bool repair = false);
    /// Merges the faces that a removal left split on one surface.
    outcome repair_after_feature_removal();

private:
    BODY* body_;
    bool arro_ = true;
    std::vector<FACE*> seeds_;
    KAPI_FEATURE_RECOGNITION::feature_recognition_filter filter_;
    std::vector<std::unique_ptr<KAPI_FEATURE_RECOGNITION::FEATURE>> records_;
};

}  // namespace VEK

namespace KAPI_FEATURE_RECOGNITION = VEK::KAPI_FEATURE_RECOGNITION;
using VEK::KAPI_FEATURE_RECOGNIZER;
