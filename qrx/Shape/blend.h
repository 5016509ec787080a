#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/hashedMap.h"
#include "qrx/Shape/shape.h"

/// The older way to blend: the static members put attributes on edges and vertices, which roll with their
/// partition, and `compute` makes the blends that these describe.
class QRxBlend : public QRxShape {
public:
    enum EFilletWarning : std::int32_t { kNoWarning = 0, kFacesConsumed = 2 };
    /// The first two join blends by a ball where one fits, and by a patch elsewhere.
    enum ECornerType : std::int32_t { kAutomaticCorner = 0, kRollingBallCorner = 1, kPatchCorner = 2 };

    /// For each edge of a chain, whether the chain runs as it does.
    using ForwardFlags = HuxHashedMap<QRxEDGE, bool, QRxCurrencyHash<QRxEDGE>, std::equal_to<QRxEDGE>,
                                      ObeAllocator<std::pair<QRxEDGE, bool>>>;

    explicit QRxBlend(QRxTagManager* tagManager = nullptr);
    ~QRxBlend() override;

    /// Makes the blends of `entities` in `body`, in place, and consumes their attributes; after a failure
    /// those are still there. No other body is made, so the two result bodies come back null. `fillet`
    /// chooses the result codes and the diagnosis.
    HuxResult compute(ObeVector<QRxENTITY> entities, QRxBODY& body, QRxBODY& resultBody1,
                      QRxBODY& resultBody2, bool preserveFeatures, bool fillet);
    /// The same in whatever bodies the entities lie. On success it sets the warning.
    HuxResult compute(ObeVector<QRxENTITY> entities, bool preserveFeatures, bool fillet);
    EFilletWarning GetFilletWarning() const { return warning_; }

    static HuxResult set_const_rounds(ObeVector<QRxEDGE> edges, double radius, bool rollOnEdges,
                                      bool curvatureContinuous);
    /// The first distance lies on the face to the left of the first edge of each smooth chain.
    static HuxResult set_const_chamfers(ObeVector<QRxEDGE> edges, double distance1, double distance2);
    /// The same. Where the last two are positive, they are the distances at the end of each chain.
    static HuxResult set_chamfers(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                  double value4);

    /// Appends the edges and vertices with blend attributes that are connected to `edge`.
    static HuxResult blend_graph(const QRxEDGE& edge, ObeVector<QRxENTITY>& entities, bool fillet);
    static bool existsSplineSurface(const QRxEDGE& edge);
    /// The body's first edge with a blend attribute. If that is `edge`, it loses one and the second is
    /// returned.
    static QRxEDGE get_next_edge_for_blend(const QRxBODY& body, const QRxEDGE& edge);

    /// Appends the corners all of whose edges are among `edges`.
    static void find_common_vertices(const ObeVector<QRxEDGE>& edges, ObeVector<QRxVERTEX>& vertices);
    /// The vertex that the edge at `index` shares with the next, and how many consecutive edges meet there;
    /// null where there is none. With a flag for each edge, that of the first chooses between two shared
    /// vertices.
    static QRxVERTEX get_common_vertex(const ObeVector<QRxEDGE>& edges, int index, int& count);
    static QRxVERTEX get_common_vertex(const ObeVector<QRxEDGE>& edges, int index, int& count,
                                       std::vector<bool> startFlags);
    /// Puts a vertex blend on each end of the edges at which all the others, two at least, have blends.
    static HuxResult mark_common_vertices(const ObeVector<QRxEDGE>& edges, ECornerType corner);
    /// Sets each run of consecutive edges back from the vertex in which they meet. False for fewer than two
    /// edges, or fewer setbacks than edges.
    static bool mark_setbacks(const ObeVector<QRxEDGE>& edges, const ObeVector<double>& setbacks);

    /// False unless the edges form one chain.
    static bool sort_blend_seq(const ObeVector<QRxEDGE>& edges, ObeVector<QRxEDGE>& sorted);
    /// Starts a chain at `startPoint`, with the candidate that ends there, and with `followSmooth` goes on
    /// along the edges tangent to it. A lone candidate must be in `singleStartSet`, one of several in
    /// `multiStartSet`. The result is always success: see `failed`.
    static HuxResult sort_vrf_edges(ObeVector<QRxEDGE> singleStartSet, ObeVector<QRxEDGE> multiStartSet,
                                    const GqGePoint3d& startPoint, ObeVector<QRxEDGE> startCandidates,
                                    bool flag, bool followSmooth, ObeVector<QRxEDGE>& sorted,
                                    ForwardFlags& forward, GqGePoint3d& endPoint, bool& failed);
    /// By the first of the edges that bounds the face. Of several edges, the last is not looked at.
    static bool test_if_face_on_left(const QRxFACE& face, const ObeVector<QRxEDGE>& edges);

    /// A free curve along a smooth chain, which the caller deletes, with its range.
    static HuxResult make_smooth_curve(const ObeVector<QRxEDGE>& edges, QRxCURVE& curve, QRxEDGE& startEdge,
                                       QRxEDGE& endEdge, double& startParam, double& endParam);
    /// A round along a smooth chain, with radius `k` at the fraction `params[k]` of the range of
    /// `paramEdges[k]`. Points 0 and 1 are the ends; in `positionsMode` the radius is a spline through the
    /// others alone. On a closed edge the first start flag tells whether point 0 is at its start. `slopeMode`
    /// makes the radius smooth, and level at the ends. The two setbacks count at vertices that have a vertex
    /// blend; the unnamed arguments have no effect.
    static HuxResult set_var_blends(const ObeVector<QRxEDGE>& edges, bool positionsMode, int count,
                                    const ObeVector<double>& params, std::vector<bool> startFlags,
                                    const ObeVector<QRxEDGE>& paramEdges, const ObeVector<double>& radii,
                                    const GqGePoint3d&, const GqGePoint3d&, bool slopeMode,
                                    double startSetback, double endSetback, double, double, bool, bool,
                                    double, double);
    /// A round from the distances of its sides from the chain: the first side's at the start and the end,
    /// then the second's. Older documents rest on the first form, which measures the first two on the start
    /// edge and the others on the end edge, and takes an acute edge for an obtuse one.
    static HuxResult set_var_blends(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                    double value4);
    static HuxResult set_var_blends_new(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                        double value4);

    /// For a chamfer that leaves `face` at `distance` from the middle of `edge` and under `angle`: its
    /// distance on the other face. That is 0, with success, where there is no such chamfer. With
    /// `keepDirection`, on a curved face the angle is measured towards the edge rather than towards the other
    /// face.
    static HuxResult get_distance_from_angle(const QRxBODY& body, const QRxFACE& face, const QRxEDGE& edge,
                                             double angle, double distance, double& otherDistance,
                                             bool keepDirection);

private:
    /// The radius of the round whose sides lie at `distance` from the edge. They leave `radius` alone when
    /// they fail.
    static bool getFilletRadiusFromAngle(double distance, VEK::EDGE* edge, double& radius);
    static bool getFilletRadiusFromAngle_new(double distance, VEK::EDGE* edge, const GqGePoint3d& point,
                                             double& radius);

    EFilletWarning warning_ = kNoWarning;
};

namespace qrx {

/// A new sheet body of those of the edges' blends that can be made. Without any, `previewBody` keeps its
/// value.
void blend_quick_preview(ObeVector<QRxEDGE> edges, bool flag, QRxBODY& previewBody);
/// Takes one blend attribute from each edge that has any.
void clean_blend_attribs(ObeVector<QRxENTITY> entities);
/// `QRxBlend::set_var_blends` in place of one blend attribute of each edge. It does nothing for a `count` of
/// 0.
HuxResult set_preview_var_blends(const ObeVector<QRxEDGE>& edges, bool positionsMode, int count,
                                 const ObeVector<double>& params, const ObeVector<QRxEDGE>& paramEdges,
                                 const ObeVector<double>& radii, bool slopeMode, std::int32_t versionNumber);

}  // namespace qrx
