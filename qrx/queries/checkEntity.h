#pragma once

#include <utility>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/check.h"
#include "qrx/session/handles.h"

class QRxPartition;

/// Checks one entity, at level 30 unless told otherwise, and answers for what the last `compute` found.
class QRxCheckEntity {
public:
    using EntityPairs = ObeVector<std::pair<QRxENTITY, QRxENTITY>>;

    /// The kinds of problem. The numbers that are missing here are those of faults that the kernel cannot
    /// have.
    enum CHECKID {
        kInvalidFace = 0,
        kIrregularCurve = 2,
        kShellInsideOut = 3,
        kEdgeOffSurface = 4,
        kVertexOffCurve = 5,
        kCurveCrossesItself = 6,
        kLoopsCross = 9,
        kNoGeometry = 11,
        kBadRange = 12,
        kBrokenTopology = 13,
        kFacesIntersect = 14,
        kWireEdgesCross = 15,
        kOther = 16,
    };

    /// With `extra_checks`, `is_body_healthy` also looks for faces that intersect. With `overlap_check`,
    /// `compute` also looks for faces that coincide.
    QRxCheckEntity(const QRxENTITY& entity, ObeRef<QRxPartition> partition, bool extra_checks,
                   bool overlap_check);

    void set_check_level(int level) { checker_.set_check_level(level); }
    void set_warnings(bool warn) { checker_.set_warning_messages(warn); }
    /// Stop at the first problem.
    void set_check_abort(bool abort);
    void set_overlap_check(bool check) { overlap_check_ = check; }
    /// Also test splines for cusps and self-intersection.
    void set_d3check(bool check) { checks_3d_ = check; }
    bool get_d3check() const { return checks_3d_; }
    /// Look for faces that intersect, in place of the checks of a level.
    void set_extra_checks();

    /// Finding problems is success.
    HuxResult compute();
    /// Runs the checks of level 30 up to the first problem. One that fails counts as a problem, and posts
    /// nothing.
    bool is_body_healthy();

    /// The problems, and with the overlap check the overlapping pairs.
    int get_num_errors() const;
    /// Appends the entity at fault of each problem, and writes its `CHECKID` to `ids`, which has room for
    /// all.
    void get_all_error_entities(ObeVector<QRxENTITY>& entities, int* ids) const;
    /// Appends the entities at fault of one kind; none for `kFacesIntersect` and `kOther`.
    HuxResult get_error_entities(CHECKID id, ObeVector<QRxENTITY>& entities) const;
    /// Does nothing: a plain number names no kind.
    HuxResult get_error_entities(int, ObeVector<QRxENTITY>&) const { return {}; }
    /// Appends the faces that intersect, and returns the size of `pairs`.
    int get_intersect_errors(EntityPairs& pairs) const;
    /// `pairs` becomes the faces that overlap; returns how many pairs there are.
    int get_overlap_errors(EntityPairs& pairs) const;
    /// Appends the faces of the faces, coedges, edges and vertices at fault.
    void GetProblemFaces(ObeVector<QRxFACE>& faces) const;
    /// `faces` becomes those of the problems of the kind `kOther`.
    void GetProblemFacesForModelingUncertainty(ObeVector<QRxFACE>& faces) const;
    /// Has no effect.
    void check_all_errors() const {}

private:
    KAPI_CHECK_ENTITY checker_;
    QRxENTITY entity_;
    ObeRef<QRxPartition> partition_;
    bool checks_3d_ = false;
    bool overlap_check_;
    bool extra_checks_;
    bool check_abort_ = false;
    EntityPairs overlap_pairs_;
};
