#pragma once

#include <array>
#include <cstdint>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"

class QRxPartition;

namespace VEK {
class KAPI_WELDMENT;
}

/// What a host says of a weld. Side 1 is chosen by `true`, side 2 by `false`; setters take the value first.
/// The record holds handles only, and owns no kernel entity.
class QRxWeldData {
public:
    QRxWeldData() = default;
    QRxWeldData(const QRxWeldData&) = default;
    QRxWeldData& operator=(const QRxWeldData&) = default;
    virtual ~QRxWeldData() = default;

    bool get_preview() const { return preview_; }
    void set_preview(bool preview) { preview_ = preview; }
    /// A copy.
    ObeVector<QRxFACE> get_faces(bool first) const { return faces_[first ? 0 : 1]; }
    void set_faces(const ObeVector<QRxFACE>& faces, bool first) { faces_[first ? 0 : 1] = faces; }

    bool get_intermittent_weld() const { return intermittent_; }
    void set_intermittent_weld(bool intermittent) { intermittent_ = intermittent; }
    std::int32_t get_intermittent_instances() const { return instances_; }
    void set_intermittent_instances(std::int32_t count) { instances_ = count; }
    double get_intermittent_instance_length() const { return instanceLength_; }
    void set_intermittent_instance_length(double length) { instanceLength_ = length; }
    double get_intermittent_spacing() const { return spacing_; }
    void set_intermittent_spacing(double spacing) { spacing_ = spacing; }
    /// The pieces of full length and those cut short, as the fillet weld writes them.
    void get_intermittent_segments_counts(int& full, int& shortened) const {
        full = segments_[0];
        shortened = segments_[1];
    }
    void set_intermittent_segments_counts(int full, int shortened) { segments_ = {full, shortened}; }

    bool get_has_terminations() const { return hasTerminations_; }
    void set_has_terminations(bool has) { hasTerminations_ = has; }
    ObeVector<QRxFACE> get_termination_faces(bool first) const { return terminationFaces_[first ? 0 : 1]; }
    void set_termination_faces(const ObeVector<QRxFACE>& faces, bool first) {
        terminationFaces_[first ? 0 : 1] = faces;
    }
    void add_termination_face(const QRxFACE& face, bool first) {
        terminationFaces_[first ? 0 : 1].push_back(face);
    }
    QRxBODY get_termination_body(bool first) const { return terminationBodies_[first ? 0 : 1]; }
    void set_termination_body(const QRxBODY& body, bool first) { terminationBodies_[first ? 0 : 1] = body; }
    double get_termination_offset(bool first) const { return terminationOffsets_[first ? 0 : 1]; }
    void set_termination_offset(double offset, bool first) { terminationOffsets_[first ? 0 : 1] = offset; }

private:
    bool preview_ = false;
    std::array<ObeVector<QRxFACE>, 2> faces_;
    bool intermittent_ = false;
    std::int32_t instances_ = 0;
    double instanceLength_ = 0;
    double spacing_ = 0;
    std::array<std::int32_t, 2> segments_{};
    bool hasTerminations_ = false;
    std::array<ObeVector<QRxFACE>, 2> terminationFaces_;
    std::array<QRxBODY, 2> terminationBodies_;
    std::array<double, 2> terminationOffsets_{};
};

/// A fillet weld: its legs or throat, contour, where its runs start, and what it reports back.
class QRxFilletWeldData : public QRxWeldData {
public:
    /// 0 flat, 1 convex, 2 concave, by the contour offset.
    enum EContourShape : std::int32_t { kFlat = 0, kConvex = 1, kConcave = 2 };

    EContourShape get_contour_shape() const { return contour_; }
    void set_contour_shape(EContourShape shape) { contour_ = shape; }
    double get_leg_length(bool first) const { return legs_[first ? 0 : 1]; }
    void set_leg_length(double length, bool first) { legs_[first ? 0 : 1] = length; }
    /// 0 or less: no throat; legs of throat x sqrt 2 otherwise.
    double get_throat() const { return throat_; }
    void set_throat(double throat) { throat_ = throat; }
    double get_contour_offset() const { return contourOffset_; }
    void set_contour_offset(double offset) { contourOffset_ = offset; }
    GqGePoint3d get_reference_point() const { return reference_; }
    void set_reference_point(const GqGePoint3d& point) { reference_ = point; }

    /// The start of the weld and the direction across the corner into the side's face. Side 1 is also an
    /// input: where the sides cross, the corner that its direction points into.
    GqGePoint3d get_point(bool first) const { return points_[first ? 0 : 1]; }
    GqGeVector3d get_direction(bool first) const { return directions_[first ? 0 : 1]; }
    void get_orientation_data(GqGePoint3d& point, GqGeVector3d& direction, bool first) const {
        point = get_point(first);
        direction = get_direction(first);
    }
    void set_point(const GqGePoint3d& point, bool first) { points_[first ? 0 : 1] = point; }
    void set_direction(const GqGeVector3d& direction, bool first) { directions_[first ? 0 : 1] = direction; }
    void set_orientation_data(const GqGePoint3d& point, const GqGeVector3d& direction, bool first) {
        set_point(point, first);
        set_direction(direction, first);
    }

    /// An input only for a weld with terminations; `compute` writes the length welded here.
    double get_max_weld_length() const { return maxLength_; }
    void set_max_weld_length(double length) { maxLength_ = length; }
    /// The lumps of the weld, and the corner edges that it follows.
    void get_segments_count(int& lumps, int& edges) const {
        lumps = segments_[0];
        edges = segments_[1];
    }
    void set_segments_count(int lumps, int edges) { segments_ = {lumps, edges}; }

private:
    EContourShape contour_ = kFlat;
    std::array<double, 2> legs_{};
    double throat_ = 0;
    double contourOffset_ = 0;
    GqGePoint3d reference_;
    std::array<GqGePoint3d, 2> points_;
    std::array<GqGeVector3d, 2> directions_;
    double maxLength_ = 0;
    std::array<std::int32_t, 2> segments_{};
};

/// A groove weld: which sides are filled whole, their holes, and the fill.
class QRxGrooveWeldData : public QRxWeldData {
public:
    bool get_fullfaceForFaceSet(bool first) const { return fullFace_[first ? 0 : 1]; }
    void set_fullfaceForFaceSet(bool full, bool first) { fullFace_[first ? 0 : 1] = full; }
    /// Inner loops of the side's faces are closed before filling.
    bool get_ignoreInternalLoopForFaceSet(bool first) const { return ignoreInnerLoops_[first ? 0 : 1]; }
    void set_ignoreInternalLoopForFaceSet(bool ignore, bool first) {
        ignoreInnerLoops_[first ? 0 : 1] = ignore;
    }
    /// Fills across the radii of coaxial cylinders; `compute` sets the fill direction to zero then.
    bool get_radial_fill() const { return radial_; }
    void set_radial_fill(bool radial) { radial_ = radial; }
    /// Zero: from side 1 towards side 2.
    GqGeVector3d get_fill_direction() const { return direction_; }
    void set_fill_direction(const GqGeVector3d& direction) { direction_ = direction; }

private:
    std::array<bool, 2> fullFace_{};
    std::array<bool, 2> ignoreInnerLoops_{};
    bool radial_ = false;
    GqGeVector3d direction_;
};

/// The base of the welds. `compute` feeds every input to the kernel's weld object again, runs it and reads
/// its outputs back into the record; each step runs only while the result is success.
class QRxWeldShape : public QRxShape {
public:
    QRxWeldShape(ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxWeldShape() override;

    /// A new body in the partition, the components untouched, or a failure. Fails with 0xE01201F1 without
    /// a record or a kernel object.
    HuxResult compute();
    HuxResult status() const { return result_; }
    QRxBODY get_output_body() const { return output_; }

protected:
    /// Replaces the kernel object by a fresh one: `kapi_delete`, then `kapi_create`.
    virtual void kapi_create(QRxTagManager* tagManager) = 0;
    virtual void kapi_delete() = 0;
    virtual HuxResult kapi_pre_compute() = 0;
    virtual HuxResult kapi_compute() = 0;
    virtual HuxResult kapi_post_compute() = 0;
    virtual HuxResult kapi_set_inputs() = 0;
    /// Adds the faces that are not null to one side; stops at the first that fails.
    virtual HuxResult kapi_add_faces(const ObeVector<QRxFACE>& faces, bool first) = 0;
    virtual HuxResult kapi_add_all_faces() = 0;
    virtual HuxResult kapi_set_parameters() = 0;
    virtual HuxResult kapi_set_intermittent() = 0;
    virtual HuxResult kapi_set_terminations() = 0;
    virtual HuxResult kapi_process_errors(const VEK::outcome& result);

    /// The bodies that both welds share.
    HuxResult pre_compute_steps();
    HuxResult add_both_sides();
    HuxResult add_each_face(const ObeVector<QRxFACE>& faces, bool first);
    /// Makes `weld` the kernel object, with an agent; one that is there already goes first, with its agent,
    /// so that nothing is lost.
    void install_kernel_object(VEK::KAPI_WELDMENT* weld, QRxTagManager* tagManager);
    void delete_kernel_object();

    void SetWeldData(QRxWeldData* data) { data_ = data; }
    void SetKapiObjAndTagManager(VEK::KAPI_WELDMENT* weld, QRxTagManager* tagManager);
    ObeRef<QRxPartition> GetPartition() const { return partition_; }
    VEK::KAPI_WELDMENT* GetWeldObject() const { return weld_; }
    QRxWeldData* GetWeldData() const { return data_; }
    void StoreOutputBody(const QRxBODY& body) { output_ = body; }

    HuxResult result_;

private:
    ObeRef<QRxPartition> partition_;
    QRxBODY output_;
    QRxWeldData* data_ = nullptr;
    VEK::KAPI_WELDMENT* weld_ = nullptr;
};
