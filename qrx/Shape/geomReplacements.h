#pragma once

#include <cstdint>
#include <vector>

#include "platform/bendkit/replacements.h"
#include "qrx/Shape/shape.h"

class GqGeCurve3d;
class QRxUnfold;

// Edits of a flat pattern, edge by edge, on the unfold that made it, which must outlive them. A failure is
// the warning 0xA01201AB: the flat pattern is unchanged, the edges listed so far are still appended, and the
// error geometry gives the old chain and the outline tried. A wrapper made without an unfold fails each time.

/// Fills a bend relief's notch to its chord.
class QRxBendReliefRemove : public QRxShape, public BK::BendReliefRemove {
public:
    QRxBendReliefRemove(QRxUnfold* unfold, QRxTagManager* tagManager);
    ~QRxBendReliefRemove() override;
    /// Appends the new front edges.
    HuxResult compute(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges);
    /// Appends curves that the caller deletes; always true.
    bool get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline);
};

/// Replaces the transition at the end of a bend zone by a line, or an arc of radius `value`.
class QRxBendTransitionReplace : public QRxShape, public BK::BendTransitionReplace {
public:
    QRxBendTransitionReplace(BK::BendTransitionReplace::BendTransitionType type, QRxUnfold* unfold,
                             QRxTagManager* tagManager);
    ~QRxBendTransitionReplace() override;
    HuxResult compute(const QRxEDGE& edge, double value, ObeVector<QRxEDGE>& edges);
    bool get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline);
};

/// Replaces a corner relief by a round of diameter `value` or a square of side `value` about the crossing of
/// the two bends' centre lines. Documents of older versions keep their legacy placement (see the toolkit).
class QRxCornerReliefReplace : public QRxShape, public BK::CornerReliefReplace {
public:
    QRxCornerReliefReplace(BK::CornerReliefReplace::CornerReliefType type,
                           BK::CornerReliefReplace::CornerReliefPlacement placement, QRxUnfold* unfold,
                           std::int32_t version, QRxTagManager* tagManager);
    ~QRxCornerReliefReplace() override;
    HuxResult compute(const QRxEDGE& edge, double value, ObeVector<QRxEDGE>& edges);
    bool get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline);
};

/// The same for a Varick corner.
class QRxVarickCornerReliefReplace : public BK::VarickCornerReliefReplace {
public:
    /// The tag manager is not used.
    QRxVarickCornerReliefReplace(BK::VarickCornerReliefReplace::VarickCornerReliefType type,
                                 QRxUnfold* unfold, std::int32_t version, QRxTagManager* tagManager);
    ~QRxVarickCornerReliefReplace() override;
    /// Appends the edge's chain; `flag` tells whether two centre lines cross there.
    static HuxResult Initialize(QRxUnfold* unfold, const QRxEDGE& edge, bool& flag,
                                ObeVector<QRxEDGE>& edges);
    /// `flag` tells whether the relief was cut.
    virtual HuxResult compute(const QRxEDGE& edge, double value, bool& flag);
    bool get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline);
    /// Whether the version made the square relief's corners round.
    bool UsesBlend() const { return usesBlend_; }

private:
    bool usesBlend_ = false;
};

/// Fills a lofted flange's notch to its chord.
class QRxLoftedFlangeNotchReplace : public BK::LoftedFlangeNotchReplace {
public:
    explicit QRxLoftedFlangeNotchReplace(QRxUnfold* unfold);
    ~QRxLoftedFlangeNotchReplace() override;
    virtual HuxResult compute(const QRxEDGE& edge);
    /// Both lists, the old chain first, into one vector.
    bool get_error_geom(std::vector<GqGeCurve3d*>& curves);
};

/// Marks, for the process, that Varick corner reliefs are being replaced, while it lives.
class InVarickGeometryReplacement {
public:
    InVarickGeometryReplacement() { m_bInVarickReplacement = true; }
    ~InVarickGeometryReplacement() { m_bInVarickReplacement = false; }
    InVarickGeometryReplacement& operator=(const InVarickGeometryReplacement&) { return *this; }

    static bool m_bInVarickReplacement;
};
