#pragma once

#include <functional>

#include "platform/gqge/array.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/loftSections.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/modelerVersion.h"

namespace VEK::KAPI_LEGACY {
class lofting_interface;
}

/// The kernel's side of a wire loft, with the partition and the version under which it is called.
class QRxLoftInterface {
public:
    /// Without a kernel object.
    QRxLoftInterface();
    QRxLoftInterface(int count, const QRxLoftConnectedCoedges* sections, bool solid, bool closed,
                     std::int32_t loftVersion);
    ~QRxLoftInterface();

    ObeRef<QRxPartition> partition() const { return partition_; }
    VEK::KAPI_LEGACY::lofting_interface* lofting() const { return lofting_.get(); }
    const qrx::QRxModelerVersion& version() const { return version_; }

    /// Runs `step` in the partition and under the version. Fails without a kernel object.
    HuxResult run(const std::function<outcome(VEK::KAPI_LEGACY::lofting_interface&)>& step) const;

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_LEGACY::lofting_interface> lofting_;
    qrx::QRxModelerVersion version_;
};

/// Makes a body through a series of sections, which stay as they are. The section loft is one call of
/// `compute`. The older wire loft is constructed from its sections, prepared, and then built.
class QRxLoft : public QRxShape {
public:
    using MapPoints = std::vector<std::vector<GqGePoint3d>>;

    explicit QRxLoft(std::int32_t version = 1);
    /// A wire loft; `wires` are the caller's bodies of the sections. The kernel always aligns, breaks up and
    /// untwists the sections and simplifies the faces, so only `solid` and `closed` make a difference.
    QRxLoft(int count, QRxLoftConnectedCoedges* sections, const ObeVector<QRxBODY>& wires, bool arcLength,
            bool noTwist, bool align, bool perpendicular, bool simplify, bool solid, bool closed,
            bool breakUp, std::int32_t version);
    ~QRxLoft() override;

    void SetTagManager(QRxTagManager* tagManager) override;

    /// Release the array with `delete[]`.
    static QRxLoftConnectedCoedges* MakeLoftConnectedCoedges(int count);
    static HuxResult make_loft_result(const outcome& result);

    /// The section loft. Only the first and the last section, and guide, have boundary conditions. A loft
    /// with a `centreLine` ignores the guides and `mergeCurves`. Each chain of `mapPoints` has a point on
    /// every section; on success they are followed by those that the kernel added. `body` is null after a
    /// failure.
    HuxResult compute(int sectionCount, QRxLoftConnectedCoedges* sections, int guideCount,
                      QRxLoftConnectedCoedges* guides, bool centreLine,
                      QRxLoftConnectedCoedges* centreLineSection, bool closed, bool solid, bool mergeCurves,
                      bool withoutAnnotationScope, bool reserved, MapPoints& mapPoints, QRxBODY& body);

    /// Appends the points at which the loft's faces meet on a section, in the same order for all sections.
    bool get_wire_vertices(int section, GqArray<GqGePoint3d>& points);

    QRxLoftInterface& get_loft_interface() { return interface_; }
    const QRxLoftInterface& get_loft_interface() const { return interface_; }
    bool has_def() const;
    /// A section as it is prepared so far; null for an index out of range. Each step replaces the wires, and
    /// they end with the loft.
    QRxBODY get_wire(int index) const;

    HuxResult add_cl_curve_sli(QRxLoftConnectedCoedges* centreLine);
    HuxResult add_guide_curves_sli(int count, QRxLoftConnectedCoedges* guides);
    /// These three do nothing from version 25.
    HuxResult align_wires_sli();
    HuxResult breakup_wires_sli();
    HuxResult minimize_twist_wires_sli();
    HuxResult breakup_wires_with_guide_rail(const QRxWireBreakUpData& data);
    /// A failure ends the wire loft.
    HuxResult build_loft_body(QRxBODY& body);
    /// The last two steps in one.
    HuxResult compute(const QRxWireBreakUpData& data, QRxBODY& body);

    /// Appends a coedge for each edge. Where all edges lie between faces, true if one `face` has them all,
    /// and the coedges are then its own. True as well for open edges alone, and false for a mixture.
    static bool evaluate_edgeSet_for_tangency(const ObeVector<QRxEDGE>& edges, ObeVector<QRxCOEDGE>& coedges,
                                              QRxFACE& face);
    /// Appends the partners there are; false if any is missing.
    static bool get_partner_coedges(const QRxLOOP& loop, ObeVector<QRxCOEDGE>& partners);
    /// A sheet of copies of the faces at the edges, less the `excluded` unless there is only one face.
    static HuxResult build_adjacent_face_body(ObeRef<QRxPartition> partition, const ObeVector<QRxEDGE>& edges,
                                              const ObeVector<QRxFACE>& excluded, QRxBODY& body);

private:
    HuxResult annotated(const std::function<HuxResult()>& work);
    HuxResult runOldStep(outcome (VEK::KAPI_LEGACY::lofting_interface::*step)());

    QRxLoftInterface interface_;
    int sectionCount_ = 0;
    bool closed_ = false;
    ObeVector<QRxBODY> wires_;
    std::int32_t version_;
    MapPoints mapPoints_;
};
