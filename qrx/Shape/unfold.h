#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/bendkit/unfold.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/text.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/geometryHandles.h"

namespace VEK {
class ENTITY_LIST;
}
class QRxAnnoScopeCtrl;

/// A bend of a flat pattern, as `QRxUnfold::get_Bends` gives it.
struct QRxBend {
    ObeVector<QRxFACE> frontFaces;
    ObeVector<QRxFACE> backFaces;
    ObeVector<QRxFACE> firstFurther;
    ObeVector<QRxFACE> secondFurther;
    ObeVector<QRxEDGE> thirdFurther;
    std::int32_t order = -1;
    double angle = 0;
    double radius = 0;
    bool flag = false;
};

class GqGeCurve3d;

/// A k-factor the host's method could not give: the record holds the bend's inner radius, then its angle.
struct _QRxUnfolderBendTableError {
    std::int32_t kind = 0;
    double firstValue = 0;
    double secondValue = 0;
};

/// Turns a sheet-metal body into its flat pattern, in place: the body and every face keep their pointers and
/// the bends lie flat. The host sets the inputs, computes once and reads the results.
class QRxUnfold : public QRxShape, public BK::Unfold {
public:
    /// What went wrong, and the entities at fault.
    struct ErrorReport {
        HuxResult result;
        bool flag = true;
        ObeVector<QRxENTITY> entities;
    };

    /// The name that the host gives its junction-order mark.
    static std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>
        s_QRX_JunctionOrderAttribName;

    explicit QRxUnfold(QRxTagManager* tagManager = nullptr, long flatPatternVersion = -1);
    ~QRxUnfold() override;

    long GetFlatpatternBirthday() const { return version_; }
    VEK::KAPI_UNFOLD* HackGetKapiObj() const { return get_KAPI(); }

    void set_body(const QRxBODY& body);
    void set_thickness(double thickness) override;
    void set_alignment(const QRxFACE& face, const GqGePoint3d& point, const GqGeVector3d& direction);
    /// Leaves its arguments as they are.
    void get_alignment(QRxFACE& face, GqGePoint3d& point, GqGeVector3d& direction) const;
    void MarkRigid(const QRxFACE& face);
    void MarkRigid(const std::vector<QRxFACE>& faces);
    void MarkDeformable(const QRxFACE& face);
    void MarkDeformable(const std::vector<QRxFACE>& faces);
    void set_excluded_faces_for_junctions(const std::vector<QRxFACE>& faces);
    /// With a partial unfold, only these bends are laid flat. An empty list does nothing.
    void set_unfolded_bends(const std::vector<QRxENTITY>& entities);
    void set_partial_unfold(const bool& partial);
    bool get_partial_unfold() const { return BK::Unfold::get_partial_unfold(); }
    void set_nonmanifold_unfold(const bool& nonManifold);
    void set_for_refold(bool forRefold);
    void set_bypass_option();
    void set_punch_face_remove_hint(const QRxFACE& face, unsigned long long hint);
    void TagUnfoldBendFace(QRxFACE face, double innerRadius, double angle, double kFactor, bool centreOnFront,
                           int plateSurfaceType);
    static void TagNoMergeBend(QRxFACE face);
    static bool IsNoMergeBend(QRxFACE face);
    /// A frame at `point` on the face, which the unfold moves with it; `id` receives its name.
    bool set_pos_track_attrib_data(QRxFACE face, GqGePoint3d point, unsigned long long& id);
    bool unset_pos_track_attrib_data(QRxFACE face, unsigned long long id);
    /// How far the frame has moved; the identity where there is none.
    bool get_pos_track_attrib_data(QRxFACE face, GqGeMatrix3d& matrix, unsigned long long& id);

    /// Methods are owned by the unfold from here on, each once however often it is given.
    HuxResult add_local_deformation(const std::vector<QRxFACE>& faces, BK::Deformation* method);
    void set_default_deformation_method(BK::Deformation* method) override;

    /// Finds plates, bends and junctions, changing nothing.
    HuxResult analyze();
    HuxResult compute();

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& data) const override;
    void ProcessAnnotatedEntities();

    QRxBODY get_body() const;
    /// Filled from the toolkit at the first call that finds any.
    const ObeVector<QRxFACE>& get_unbent_faces();
    /// The lists append. `fromReport` asks the kernel's reports rather than the toolkit's caches.
    void get_front_faces(ObeVector<QRxFACE>& faces, bool fromReport);
    void get_back_faces(ObeVector<QRxFACE>& faces, bool fromReport);
    void get_front_bendfaces(ObeVector<QRxFACE>& faces, bool fromReport);
    void get_back_bendfaces(ObeVector<QRxFACE>& faces, bool fromReport);
    void get_front_faces(int plateId, ObeVector<QRxFACE>& faces);
    void get_back_faces(int plateId, ObeVector<QRxFACE>& faces);
    void get_front_bendfaces(int plateId, ObeVector<QRxFACE>& faces);
    void get_back_bendfaces(int plateId, ObeVector<QRxFACE>& faces);
    HuxResult get_front_faces(int plateId, VEK::ENTITY_LIST& faces);
    HuxResult get_back_faces(int plateId, VEK::ENTITY_LIST& faces);
    void get_bend_centerline_front(int bendId, ObeVector<QRxEDGE>& edges) const;
    void get_bend_centerline_back(int bendId, ObeVector<QRxEDGE>& edges) const;
    void get_bend_centerlines_front(ObeVector<QRxEDGE>& edges) const;
    void get_bend_centerlines_back(ObeVector<QRxEDGE>& edges) const;
    static void get_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces);
    void get_partner_bend_faces(QRxFACE& face, ObeVector<QRxFACE>& faces);
    HuxResult get_face_report(ObeVector<QRxFACE>& front, ObeVector<QRxFACE>& back,
                              ObeVector<QRxFACE>& frontBends, ObeVector<QRxFACE>& backBends);
    QRxFACE get_front_face(const QRxEDGE& edge);
    QRxFACE get_detail_face(const QRxEDGE& edge);
    bool IsFrontFace(const QRxFACE& face) const;
    bool IsBackFace(const QRxFACE& face) const;
    HuxResult getBendExtents(ObeVector<QRxEDGE>& edges) const;
    /// The edges with the lofted-flange notch mark, and those with the Varick corner mark; always success.
    HuxResult GetLoftedFlangeNotchEdges(ObeVector<QRxEDGE>& edges) const;
    HuxResult getVarickEdges(ObeVector<QRxEDGE>& edges) const;
    /// The new front edges of the replacements made on this flat pattern.
    void get_replace_edges(std::list<QRxEDGE>& edges);

    HuxResult get_Bends(std::vector<QRxBend>& bends) const;
    bool IsBend(int plateId) const;
    bool IsPlate(int plateId) const;
    bool is_reported_front_face(const QRxFACE& face) const;
    void get_bend_cycles(QRxFACE& face, QRxEDGE& first, QRxEDGE& second,
                         std::vector<std::vector<QRxFACE>>& cycles);
    /// All faces, front faces and back faces of the punches with that id; each list appends.
    void get_new_punch_faces(unsigned long long punchId, ObeVector<QRxFACE>& faces, ObeVector<QRxFACE>& front,
                             ObeVector<QRxFACE>& back);

    /// One for each of the kernel's graphic error reports.
    std::vector<ErrorReport> get_error_reports() const;
    /// Takes the oldest punch error report: the faces of its hints, and a warning; success where there is
    /// none.
    HuxResult get_punch_error_report(ObeVector<QRxENTITY>& faces, bool& flag);
    ObeVector<_QRxUnfolderBendTableError> get_unfold_method_errors() const;
    void delete_error_reports();
    /// The edges of each entity as new curves, which the caller owns: those of the second entity in the
    /// second list, the others' in the first.
    void get_error_geom(const ObeVector<QRxENTITY>& entities, std::vector<GqGeCurve3d*>& first,
                        std::vector<GqGeCurve3d*>& second);
    /// New curves, which the caller owns: of where plates overlap; of the outlines of the first and of the
    /// second plate of each overlap; of where two plates overlap.
    void get_interfering_geom(std::vector<GqGeCurve3d*>& curves);
    void get_interfering_geom(std::vector<GqGeCurve3d*>& first, std::vector<GqGeCurve3d*>& second);
    void get_interfering_geom(const unsigned long long& first, const unsigned long long& second,
                              std::vector<GqGeCurve3d*>& curves);
    /// The edges of the plates of each separation failure, where the unfold put them.
    void get_separation_failure_data(std::vector<GqGeCurve3d*>& curves);
    void get_separation_failure_data(const unsigned long long& first, const unsigned long long& second,
                                     std::vector<GqGeCurve3d*>& curves);

    /// The slice planes of the junctions between two plates or bends, real and virtual.
    void get_junction_planes(std::vector<GqGePlane>& planes);
    /// Those of the virtual junctions, as handles on the reports' own planes.
    void get_junction_planes(std::vector<QRxplane>& planes);
    /// One plane for each plate id of a virtual junction, that of the first junction naming it.
    void get_virtual_junction_planes(std::vector<GqGePlane>& planes, std::vector<unsigned long long>& ids);
    void get_zero_bend_edges(ObeVector<QRxEDGE>& edges) const;
    void TagZeroBends();
    /// Removes the extent and temporary no-merge marks that the unfold put on its junction edges.
    void UnTagUnfoldedJunctions();
    /// Removes the selective boolean's labels and the cells that a body still carries.
    static void remove_leaked_CT(QRxBODY& body);
    /// The face to which the flat pattern of `body` would be aligned, of `faces` or of all; null for none.
    static QRxFACE get_align_face(const QRxBODY& body, double value, const std::vector<QRxFACE>& faces);

private:
    /// New curves of a plate's front faces, which the caller owns.
    void get_plate_geom(unsigned long long plate, std::vector<GqGeCurve3d*>& curves);
    HuxResult computeUsingOldInterface();
    HuxResult computeUsingSDKInterface();
    void runAndWarn(HuxResult& result, std::uint32_t interferenceLine, std::uint32_t punchLine,
                    QRxAnnoScopeCtrl* cleanUp);
    void keepDeformation(BK::Deformation* method);

    QRxBODY body_;
    long version_;
    ObeVector<QRxFACE> unbentFaces_;
    std::vector<BK::Deformation*> deformations_;
};

/// Coedges taken as a closed loop, with a cursor that stands on one of them.
class QRxContour {
public:
    explicit QRxContour(const ObeVector<QRxCOEDGE>& coedges) : coedges_(coedges) {}

    /// Puts the cursor on the first coedge; null for none.
    QRxCOEDGE coedge();
    /// One on; past the last, null, and the cursor stays at the end.
    QRxCOEDGE next();
    /// One back; on the first, null, and the cursor stays.
    QRxCOEDGE previous();
    /// The coedge after or before the first occurrence of `c`, round the loop; null where `c` is not in it.
    QRxCOEDGE next(const QRxCOEDGE& c) const;
    QRxCOEDGE previous(const QRxCOEDGE& c) const;

private:
    ObeVector<QRxCOEDGE> coedges_;
    std::size_t cursor_ = 0;
};

/// Whether the host unfolds with the kernel's unfolder; the library does not ask it itself.
class QRxVekUnfolderEnabler {
public:
    /// Where there is no preference yet, it becomes true.
    static bool IsEnabled();
    static void Enable(bool enable);
};

namespace qrx {
/// The unfold error map.
HuxResult unfold_result_from_smresult(const BK::SMRESULT& result);
/// Radians in degrees.
double to_degrees(double radians);
/// The alignment face after the body's contour rolls, grouped by arc, were laid out; null for none.
QRxFACE get_align_face_by_arcs(const QRxBODY& body, double value, const std::vector<QRxFACE>& faces);
}  // namespace qrx
