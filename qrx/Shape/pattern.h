#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "qrx/construction/booleans.h"

class GqGePlane;

namespace VEK {
class kapi_pattern;
class KAPI_PATTERN;
class KAPI_PATTERN_BODIES;
class KAPI_PATTERN_FACES;
class pattern_callback;
struct pattern_entity;
}  // namespace VEK

/// The host's naming object. It is shown the entities of each occurrence before they are combined with the
/// blank.
class QRxPatternNaming {
public:
    virtual ~QRxPatternNaming() = default;
    virtual void NameBodyOccurrence(const VEK::pattern_entity* entities, int count) = 0;
    virtual void NameFaceOccurrence(const VEK::pattern_entity* entities, int count) = 0;
};

/// Repeats tools of a blank body at the places of a pattern. The newest pattern counts. Setters answer
/// whether they took their input; a pattern with bad numbers fails at `compute`.
class QRxPattern {
public:
    QRxPattern(const QRxPattern&) = delete;
    QRxPattern& operator=(const QRxPattern&) = delete;
    virtual ~QRxPattern();

    /// Hands the current pattern to the kernel.
    virtual void set_pattern() = 0;
    virtual bool set_suppressed_occurrences(const std::vector<std::uint32_t>& occurrences) = 0;

    /// Occurrences are numbered fastest along the first direction.
    bool set_linear_pattern(int count1, const GqGeVector3d& step1, int count2, const GqGeVector3d& step2);
    /// Each array has the distances from one occurrence to the next.
    bool set_linear_pattern(int count1, const GqGeVector3d& direction1, const double* spacings1, int count2,
                            const GqGeVector3d& direction2, const double* spacings2);
    /// `angle` lies between neighbours; a full turn spreads them evenly over the circle.
    bool set_circular_pattern(const GqGePoint3d& centre, const GqGeVector3d& axis, int count, double angle);
    bool set_circular_pattern(const GqGePoint3d& centre, const GqGeVector3d& axis, int count,
                              const double* angles);
    /// Every second row is shifted by half of `step1`, and with `trimmed` is one shorter.
    bool set_triangular_pattern(int count1, const GqGeVector3d& step1, int count2, const GqGeVector3d& step2,
                                bool trimmed);
    bool set_general_pattern(int count, const GqGeMatrix3d* places);
    bool set_mirror_pattern_legacy(const GqGePlane& plane);

    /// Moves the pattern's own directions, axis or plane.
    bool set_pattern_transform(const GqGeMatrix3d& placement);
    /// `naming` is a `QRxPatternNaming*`, or null, and is borrowed.
    bool set_naming_callback(void* naming);
    void* get_naming_cb_obj() { return naming_; }

    /// An occurrence that fails is left out and listed, and the pattern goes on.
    HuxResult compute();
    void add_failed_occurrence(int occurrence) { failed_.push_back(occurrence); }
    void get_failed_occurrences(std::vector<std::uint32_t>& occurrences) { occurrences = failed_; }

protected:
    QRxPattern(std::unique_ptr<VEK::KAPI_PATTERN> operation, std::unique_ptr<VEK::pattern_callback> callback);

    void hand_over_pattern();
    bool suppress(const std::vector<std::uint32_t>& occurrences);

    // The kernel operation borrows the callback and the pattern, and so ends before them.
    std::unique_ptr<VEK::kapi_pattern> pattern_;
    std::unique_ptr<VEK::pattern_callback> callback_;
    std::unique_ptr<VEK::KAPI_PATTERN> operation_;
    /// `compute` runs in the partition of this.
    QRxENTITY anchor_;

private:
    template <class Kind, class... Arguments>
    bool replace_pattern(Arguments&&... arguments);
    void clear_pattern();

    void* naming_ = nullptr;
    std::vector<std::uint32_t> failed_;
};

/// Combines copies of tool bodies with the blank, at every occurrence. The tools stay.
class QRxPatternBody : public QRxPattern {
public:
    QRxPatternBody();

    void set_pattern() override { hand_over_pattern(); }
    bool set_suppressed_occurrences(const std::vector<std::uint32_t>& occurrences) override {
        return suppress(occurrences);
    }

    bool set_blank(const QRxBODY& blank);
    bool set_boolean_type(qrx::Bool_type type);
    /// `seed` is the occurrence at which the tools lie.
    bool set_tool_bodies(const ObeVector<QRxBODY>& tools, const std::uint32_t& seed);
    /// False before `compute` has succeeded.
    bool get_blank_modified(bool& modified);

private:
    VEK::KAPI_PATTERN_BODIES& operation();
};

/// Repeats the holes, pockets and bosses that faces make up, on their own body.
class QRxPatternFaceSet : public QRxPattern {
public:
    QRxPatternFaceSet();

    void set_pattern() override { hand_over_pattern(); }
    bool set_suppressed_occurrences(const std::vector<std::uint32_t>& occurrences) override {
        return suppress(occurrences);
    }

    /// `seed` is the occurrence at which the faces lie.
    bool set_tool_faces(const ObeVector<QRxFACE>& faces, const std::uint32_t& seed);
    /// Whether the faces can be closed into tools.
    bool check_pattern_faces();

private:
    VEK::KAPI_PATTERN_FACES& operation();
};
