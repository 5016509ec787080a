#pragma once

#include <memory>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/object.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/dualCurrency.h"

class GqGeCurve3d;

// The persistent records from which diagnoses are made.

/// A curve, or null, that belongs to the record which holds it. A copy gets a curve of its own, in its own
/// segment.
class QRxOwnedCurve {
public:
    /// Takes over `curve`.
    explicit QRxOwnedCurve(GqGeCurve3d* curve = nullptr) : curve_(curve) {}
    QRxOwnedCurve(const QRxOwnedCurve& other) { *this = other; }
    QRxOwnedCurve& operator=(const QRxOwnedCurve& other);
    ~QRxOwnedCurve() { Reset(nullptr); }

    GqGeCurve3d* Get() const { return curve_; }
    std::unique_ptr<GqGeCurve3d> CopyIn(ObeSegment* segment) const;
    /// Takes over `curve`.
    void Reset(GqGeCurve3d* curve);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void CloneInto(QRxOwnedCurve& target, ObeCloneCommander* commander) const;

private:
    GqGeCurve3d* curve_ = nullptr;
};

/// A body that shows what failed. The record does not own it. After a load it is passive until it is
/// activated.
class QRxErrorFaceInfo : public ObeVMeta {
public:
    QRxErrorFaceInfo() = default;
    explicit QRxErrorFaceInfo(const ObeStream* stream) : ObeVMeta(stream) {}
    explicit QRxErrorFaceInfo(const QRxENTITY& body);
    OBE_DECLARE_META(QRxErrorFaceInfo);

    const QRxDualCurrency& GetCurrency() const { return body_; }
    bool IsActive() const { return body_.IsActivated(); }
    /// Null while the record is passive, and once the body has been deleted or its partition cleared.
    QRxBODY GetBody() const;
    /// Looks a passive record's tag up in `partition`, if that reaches one.
    void Activate(ObeRef<QRxPartition> partition);
    /// A record of a copy of the body in `partition`; a default one where there is no body to copy.
    QRxErrorFaceInfo CopyInto(ObeRef<QRxPartition> partition) const;

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    /// The clone gets a copy of the body if its segment has a partition.
    HuxResult Clone(QRxErrorFaceInfo* target, ObeCloneCommander* commander) const;

private:
    void NoteStream();

    QRxDualCurrency body_;
    /// That of the body. A stream outlasts its entities, and so can tell whether they may still be looked at.
    const HISTORY_STREAM* stream_ = nullptr;
};

/// The cross-section of a fillet at one point of an edge.
class QRxFilletPreviewDisplayInfo : public ObeVMeta {
public:
    using ObeVMeta::ObeVMeta;
    OBE_DECLARE_META(QRxFilletPreviewDisplayInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxFilletPreviewDisplayInfo* target, ObeCloneCommander* commander) const;

    double radius = 0.0;  ///< 0 where there is no cross-section.
    GqGePoint3d position;
    GqGeVector3d tangent;
    /// The directions into the faces on the left and on the right of the edge.
    GqGeVector3d firstSide;
    GqGeVector3d secondSide;
};

/// The cross-section of a chamfer at one point of an edge; all zero where there is none.
class QRxChamferPreviewDisplayInfo : public ObeVMeta {
public:
    using ObeVMeta::ObeVMeta;
    OBE_DECLARE_META(QRxChamferPreviewDisplayInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxChamferPreviewDisplayInfo* target, ObeCloneCommander* commander) const;

    /// On the faces on the left and on the right of the edge.
    double firstDistance = 0.0;
    double secondDistance = 0.0;
    GqGePoint3d firstPoint;
    GqGePoint3d secondPoint;
};

/// An edge that could not be blended.
template <class Preview>
class QRxFailedEdgeInfo : public ObeVMeta {
public:
    using ObeVMeta::ObeVMeta;

    QRxOwnedCurve curve;
    /// None; or at the start, at the end and, unless the size varies, in the middle.
    ObeVector<Preview> previews;

protected:
    void SaveFields(ObeStream& stream) const;
    void LoadFields(ObeStream& stream);
    void FixFields(ObeMetaContext& context);
    HuxResult CloneFields(QRxFailedEdgeInfo* target, ObeCloneCommander* commander) const;
};

class QRxFilletEdgeInfo : public QRxFailedEdgeInfo<QRxFilletPreviewDisplayInfo> {
public:
    using QRxFailedEdgeInfo::QRxFailedEdgeInfo;
    OBE_DECLARE_META(QRxFilletEdgeInfo);

    void Save(ObeStream& stream) const { SaveFields(stream); }
    void Load(ObeStream& stream) { LoadFields(stream); }
    void FixPtrs(ObeMetaContext& context) { FixFields(context); }
    HuxResult Clone(QRxFilletEdgeInfo* target, ObeCloneCommander* commander) const {
        return CloneFields(target, commander);
    }
};

class QRxChamferEdgeInfo : public QRxFailedEdgeInfo<QRxChamferPreviewDisplayInfo> {
public:
    using QRxFailedEdgeInfo::QRxFailedEdgeInfo;
    OBE_DECLARE_META(QRxChamferEdgeInfo);

    void Save(ObeStream& stream) const { SaveFields(stream); }
    void Load(ObeStream& stream) { LoadFields(stream); }
    void FixPtrs(ObeMetaContext& context) { FixFields(context); }
    HuxResult Clone(QRxChamferEdgeInfo* target, ObeCloneCommander* commander) const {
        return CloneFields(target, commander);
    }
};

/// The base of the records of the entities in a self-intersection.
class QRxErrorIntersectionEntityInfo : public ObeVMeta {
public:
    using ObeVMeta::ObeVMeta;
    OBE_DECLARE_META(QRxErrorIntersectionEntityInfo);
};

class QRxErrorIntersectionEdgeInfo : public QRxErrorIntersectionEntityInfo {
public:
    QRxErrorIntersectionEdgeInfo() = default;
    explicit QRxErrorIntersectionEdgeInfo(const ObeStream* stream) : QRxErrorIntersectionEntityInfo(stream) {}
    /// Takes over the curve.
    explicit QRxErrorIntersectionEdgeInfo(GqGeCurve3d* edgeCurve) : curve(edgeCurve) {}
    OBE_DECLARE_META(QRxErrorIntersectionEdgeInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxErrorIntersectionEdgeInfo* target, ObeCloneCommander* commander) const;

    QRxOwnedCurve curve;
};

class QRxErrorIntersectionFaceInfo : public QRxErrorIntersectionEntityInfo {
public:
    QRxErrorIntersectionFaceInfo() = default;
    explicit QRxErrorIntersectionFaceInfo(const ObeStream* stream) : QRxErrorIntersectionEntityInfo(stream) {}
    /// `body` is a sheet of the face.
    explicit QRxErrorIntersectionFaceInfo(const QRxENTITY& body) : face(body) {}
    OBE_DECLARE_META(QRxErrorIntersectionFaceInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxErrorIntersectionFaceInfo* target, ObeCloneCommander* commander) const;

    QRxErrorFaceInfo face;
};

class QRxErrorIntersectionVertexInfo : public QRxErrorIntersectionEntityInfo {
public:
    QRxErrorIntersectionVertexInfo() = default;
    explicit QRxErrorIntersectionVertexInfo(const ObeStream* stream)
        : QRxErrorIntersectionEntityInfo(stream) {}
    explicit QRxErrorIntersectionVertexInfo(const GqGePoint3d& where) : point(where) {}
    OBE_DECLARE_META(QRxErrorIntersectionVertexInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxErrorIntersectionVertexInfo* target, ObeCloneCommander* commander) const;

    GqGePoint3d point;
};

/// One self-intersection. The records that it points to are objects of the segment, which it does not delete;
/// any may be null.
class QRxErrorIntersectionInfo : public ObeVMeta {
public:
    using ObeVMeta::ObeVMeta;
    OBE_DECLARE_META(QRxErrorIntersectionInfo);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    HuxResult Clone(QRxErrorIntersectionInfo* target, ObeCloneCommander* commander) const;

    QRxErrorIntersectionEntityInfo* firstIntersector = nullptr;
    QRxErrorIntersectionEntityInfo* secondIntersector = nullptr;
    /// The curves and points in which they meet.
    ObeVector<QRxErrorIntersectionEntityInfo*> intersections;
};
