#include "qrx/Shape/loftedFlange.h"

#include <map>
#include <set>

#include "platform/gqge/extension/values.h"
#include "platform/gqge/plane.h"
#include "platform/vek/api/devLoft.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"

using GqGe::to_gqge;

namespace {

constexpr const char* kSource = "Shape/loftedflange";

constexpr ErrorMapRow kLoftErrors[] = {
    {{109000}, {kSource, 0xE01201ED, 49}},         {{109005}, {kSource, 0xE01201EE, 53}},
    {{109003, 109009}, {kSource, 0xE01201EC, 59}}, {{109010}, {kSource, 0xE01201EC, 65}},
    {{109012}, {kSource, 0xE01201EF, 69}},         {{109002}, {kSource, 0xE01201F0, 73}},
};

/// Die forming asks for no facets: a whole turn is one.
constexpr double kDieFormedFacetAngle = 360.0;

HuxResult mapped(const outcome& result) {
    return qrx::result_from_error_map(result, kLoftErrors, qrx::result_from_boolean_outcome);
}

std::int32_t mode_of(QRxLoftedFlange::EPressBrakeType type) {
    if (type == QRxLoftedFlange::kChordHeight) return 0;
    return type == QRxLoftedFlange::kFacetWidth ? 2 : 1;
}

double limit_of(QRxLoftedFlange::EPressBrakeType type, double value) {
    return type == QRxLoftedFlange::kFacetAngle ? value * 180 / 3.141592653589793 : value;
}

VEK::WIRE* wire_of(const QRxWIRE& wire) { return static_cast<VEK::WIRE*>(xqrx::GetPointer(wire)); }

QRxLoftedFlangeSpan span_of(const VEK::KAPI_dev_loft_span& record, bool reversed) {
    ObeVector<QRxCOEDGE> coedges;
    std::vector<QRxLoftedFlangeProgenitorInfo> infos;
    for (int k = 0; k < record.piece_count; ++k) {
        const QRxCOEDGE coedge = xqrx::MakeCurrency(record.pieces[k].coedge);
        coedges.push_back(coedge);
        infos.emplace_back(coedge, record.pieces[k].start, record.pieces[k].end);
    }
    return {coedges, record.kind == 1, infos, reversed};
}

QRxENTITY handle_of(VEK::ENTITY* entity) { return entity ? xqrx::MakeCurrency(entity) : QRxENTITY(); }

QRxLoftedFlangeBend bend_of(const QRxFACE& face) {
    const GqGePoint3d at = qrx::average_point(face);
    GqGePoint3d axisPoint;
    GqGeVector3d axis;
    if (!qrx::get_face_axis(face, axisPoint, axis)) axisPoint = {};
    const GqGeVector3d normal = qrx::face_normal(face, at);
    return {at, normal.dotProduct(axisPoint - at) < 0};
}

}  // namespace

QRxLoftedFlange::QRxLoftedFlange(ObeRef<QRxPartition> partition, const QRxWIRE& first, const QRxWIRE& second,
                                 double value, bool flag, QRxTagManager* tagManager)
    : QRxShape(tagManager),
      partition_(partition),
      first_(first),
      second_(second),
      value_(value),
      flag_(flag) {
    SetKapiObj(new VEK::KAPI_dev_loft);
    SetAnnoAgent(GetKapiObj(), kLoftAgent);
}

QRxLoftedFlange::~QRxLoftedFlange() {
    DestroyAnnoAgent();
    delete GetKapiObj();
}

VEK::KAPI_dev_loft& QRxLoftedFlange::loft() const { return *static_cast<VEK::KAPI_dev_loft*>(GetKapiObj()); }

HuxResult QRxLoftedFlange::SetDieForm() {
    const QRxSetActivePartition inPartition(partition_);
    dieFormed_ = true;
    const VEK::KAPI_dev_loft_facet_control control{value_, 0, 1, kDieFormedFacetAngle, false};
    return mapped(loft().create_die_formed(wire_of(first_), wire_of(second_), control));
}

HuxResult QRxLoftedFlange::SetPressBrake(EPressBrakeType type, double value) {
    dieFormed_ = false;
    const QRxSetActivePartition inPartition(partition_);
    const VEK::KAPI_dev_loft_facet_control control{value_, 0, mode_of(type), limit_of(type, value), flag_};
    return mapped(loft().create_press_break(wire_of(first_), wire_of(second_), control));
}

HuxResult QRxLoftedFlange::SetRegionOverride(int region, double radius, EPressBrakeType type, double value) {
    const std::int32_t count = type == kFacetCount ? static_cast<std::int32_t>(value) : 0;
    const VEK::KAPI_dev_loft_facet_control control{radius, count, mode_of(type), limit_of(type, value),
                                                   flag_};
    return mapped(loft().set_facet_control(region, control));
}

HuxResult QRxLoftedFlange::SetBendOverrides(int region, int count, double* radii) {
    return mapped(loft().set_radius_overrides(region, count, radii));
}

HuxResult QRxLoftedFlange::compute(QRxBODY& body) {
    const QRxSetActivePartition inPartition(partition_);
    QRxAnnoScopeCtrl scope(this, GetTagManager());
    VEK::BODY* made = nullptr;
    const HuxResult result = mapped(loft().build_body(made));
    body = made ? xqrx::MakeCurrency(made) : QRxBODY();
    computed_ = true;
    failToCompute_ = !result.IsOk();
    if (result.IsOk() && UsesInterface(QRxTagManager::kAnnotationAgent)) {
        GetTagManager()->ProcessAnnotatedEntities(*this);
    }
    scope.CleanUpAnno().ignore();
    return result;
}

HuxResult QRxLoftedFlange::GetRegions(std::vector<QRxLoftedFlangeRegion>& regions) {
    const QRxSetActivePartition inPartition(partition_);
    VEK::BODY* scratch = nullptr;
    if (!computed_) {
        if (const HuxResult built = mapped(loft().build_body(scratch)); !built.IsOk()) return built;
    }
    int count = 0;
    const VEK::KAPI_dev_loft_region* records = nullptr;
    HuxResult result = mapped(loft().get_regions(count, records));
    for (int r = 0; result.IsOk() && r < count; ++r) {
        const VEK::KAPI_dev_loft_region& record = records[r];
        QRxLoftedFlangeRegion region(span_of(record.first, false),
                                     span_of(record.second, !loft().same_sense()));
        std::vector<QRxLoftedFlangeBend> bends;
        std::vector<QRxLoftedFlangeFace> faces;
        for (int f = 0; f < record.face_count; ++f) {
            const VEK::KAPI_dev_loft_face& face = record.faces[f];
            const bool isBend = face.value >= 0;
            if (isBend && face.face) bends.push_back(bend_of(xqrx::MakeCurrency(face.face)));
            // A sheet built only for its regions goes again: none of its entities is handed out.
            if (scratch) {
                faces.emplace_back(ObeVector<QRxENTITY>{QRxENTITY()}, ObeVector<QRxENTITY>{QRxENTITY()},
                                   QRxFACE(), isBend);
            } else {
                faces.emplace_back(ObeVector<QRxENTITY>{handle_of(face.first)},
                                   ObeVector<QRxENTITY>{handle_of(face.second)},
                                   face.face ? xqrx::MakeCurrency(face.face) : QRxFACE(), isBend);
            }
        }
        region.SetBends(bends);
        region.SetFaces(faces);
        regions.push_back(region);
    }
    if (scratch) qrx::delete_kernel_entity(scratch);
    return result;
}

QRxFACE QRxLoftedFlange::GetBendFace(int region, int index) {
    int count = 0;
    const VEK::KAPI_dev_loft_region* records = nullptr;
    if (!computed_ || !loft().get_regions(count, records).ok() || region < 0 || region >= count) return {};
    int bends = 0;
    for (int f = 0; f < records[region].face_count; ++f) {
        const VEK::KAPI_dev_loft_face& face = records[region].faces[f];
        if (face.value < 0) continue;
        if (bends++ == index) return face.face ? xqrx::MakeCurrency(face.face) : QRxFACE();
    }
    return {};
}

void QRxLoftedFlange::MarkNotchEdges() const {
    const GqGePlane first(to_gqge(loft().first_plane_point()), to_gqge(loft().first_plane_normal()));
    const GqGePlane second(to_gqge(loft().second_plane_point()), to_gqge(loft().second_plane_normal()));
    int count = 0;
    const VEK::KAPI_dev_loft_region* records = nullptr;
    if (!computed_ || !loft().get_regions(count, records).ok()) return;
    std::vector<VEK::ENTITY*> collected;
    const auto mark = [&](VEK::ENTITY* entity, bool notch) {
        qrx::SetLoftedFlangeNotchData(xqrx::MakeCurrency(entity), notch);
        collected.push_back(entity);
    };
    const auto off_plane = [](VEK::ENTITY* entity, const GqGePlane& plane) {
        auto* edge = dynamic_cast<VEK::EDGE*>(entity);
        return edge && !plane.isOn(to_gqge(edge->start()->coords()));
    };
    for (int r = 0; r < count; ++r) {
        for (int f = 0; f < records[r].face_count; ++f) {
            const VEK::KAPI_dev_loft_face& face = records[r].faces[f];
            if (off_plane(face.first, first)) mark(face.first, false);
            if (off_plane(face.second, second)) mark(face.second, false);
            for (VEK::ENTITY* notch : {face.first_notch, face.second_notch}) {
                if (notch) mark(notch, true);
            }
        }
    }
    // Where the marked edges end without another to go on: the ends of their chains.
    std::map<VEK::VERTEX*, int> ends;
    for (VEK::ENTITY* entity : collected) {
        if (auto* edge = dynamic_cast<VEK::EDGE*>(entity)) {
            ++ends[edge->start()];
            ++ends[edge->end()];
        }
    }
    for (const auto& [vertex, uses] : ends) {
        if (uses % 2 == 1) qrx::SetLoftedFlangeNotchData(xqrx::MakeCurrency(vertex), false);
    }
}
