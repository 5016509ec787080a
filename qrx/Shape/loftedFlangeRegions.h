#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

/// The piece of a profile coedge that a span came from, as fractions of its edge's parameter range.
class QRxLoftedFlangeProgenitorInfo {
public:
    QRxLoftedFlangeProgenitorInfo(const QRxCOEDGE& coedge, double start, double end)
        : coedge_(coedge), start_(start), end_(end) {}
    QRxCOEDGE GetCoedge() const { return coedge_; }
    double GetStartParam() const { return start_; }
    double GetEndParam() const { return end_; }

private:
    QRxCOEDGE coedge_;
    double start_;
    double end_;
};

/// A piece of one profile of a lofted flange, between two of its corners.
class QRxLoftedFlangeSpan {
public:
    QRxLoftedFlangeSpan() = default;
    QRxLoftedFlangeSpan(const ObeVector<QRxCOEDGE>& coedges, bool faceted,
                        const std::vector<QRxLoftedFlangeProgenitorInfo>& infos, bool reversed)
        : infos_(infos), coedges_(coedges), faceted_(faceted), reversed_(reversed) {}

    ObeVector<QRxCOEDGE> GetCoedges() const { return coedges_; }
    const std::vector<QRxLoftedFlangeProgenitorInfo>& GetProgenitorInfos() const { return infos_; }
    bool IsFaceted() const { return faceted_; }
    bool IsReversed() const { return reversed_; }

private:
    std::vector<QRxLoftedFlangeProgenitorInfo> infos_;
    ObeVector<QRxCOEDGE> coedges_;
    bool faceted_ = false;
    bool reversed_ = false;
};

class QRxLoftedFlangeBend {
public:
    QRxLoftedFlangeBend(const GqGePoint3d& position, bool convex) : position_(position), convex_(convex) {}
    const GqGePoint3d& GetPosition() const { return position_; }
    bool IsConvex() const { return convex_; }

private:
    GqGePoint3d position_;
    bool convex_;
};

/// One face of a region, with what it touches on each span (the lofted flange puts one entity, possibly null,
/// on each).
class QRxLoftedFlangeFace {
public:
    QRxLoftedFlangeFace(const ObeVector<QRxENTITY>& firstSpanEntities,
                        const ObeVector<QRxENTITY>& secondSpanEntities, const QRxFACE& face, bool isBend)
        : first_(firstSpanEntities), second_(secondSpanEntities), face_(face), isBend_(isBend) {}
    QRxFACE GetFace() const { return face_; }
    const ObeVector<QRxENTITY>& GetEntitiesOnSpan1() const { return first_; }
    const ObeVector<QRxENTITY>& GetEntitiesOnSpan2() const { return second_; }
    bool isBend() const { return isBend_; }

private:
    ObeVector<QRxENTITY> first_;
    ObeVector<QRxENTITY> second_;
    QRxFACE face_;
    bool isBend_;
    /// Carried for the host; nothing here gives it a meaning.
    [[maybe_unused]] double value_ = 0.0;
};

/// A region of a lofted flange: the faces between a span of the first profile and one of the second.
class QRxLoftedFlangeRegion {
public:
    /// 2 where the spans cannot tell which way the region bends.
    enum Convexity : std::int32_t { kConvex = 0, kConcave = 1, kUndetermined = 2 };

    /// Computes the convexity and the place of the label; bends and faces start empty.
    QRxLoftedFlangeRegion(const QRxLoftedFlangeSpan& first, const QRxLoftedFlangeSpan& second);

    const QRxLoftedFlangeSpan& GetSpan1() const { return first_; }
    const QRxLoftedFlangeSpan& GetSpan2() const { return second_; }
    Convexity GetConvexity() const { return convexity_; }
    const std::vector<QRxLoftedFlangeBend>& GetBends() const { return bends_; }
    const std::vector<QRxLoftedFlangeFace>& GetFaces() const { return faces_; }
    /// Where the region's label goes: 15 % of the way from the first span's middle to the second's.
    const GqGePoint3d& GetPosition() const { return position_; }
    bool IsFaceted() const { return first_.IsFaceted() || second_.IsFaceted(); }
    void SetBends(const std::vector<QRxLoftedFlangeBend>& bends);
    void SetFaces(const std::vector<QRxLoftedFlangeFace>& faces);

private:
    QRxLoftedFlangeSpan first_;
    QRxLoftedFlangeSpan second_;
    Convexity convexity_ = kUndetermined;
    std::vector<QRxLoftedFlangeBend> bends_;
    std::vector<QRxLoftedFlangeFace> faces_;
    GqGePoint3d position_;
};
