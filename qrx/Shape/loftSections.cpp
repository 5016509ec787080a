#include "qrx/Shape/loftSections.h"

#include "platform/vek/api/legacyLoft.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/partitionLookup.h"

QRxLoftConnectedCoedges::QRxLoftConnectedCoedges()
    : definition_(std::make_unique<KAPI_LEGACY::lofting_coedges>()) {}

QRxLoftConnectedCoedges::QRxLoftConnectedCoedges(const ObeVector<QRxCOEDGE>& coedges)
    : QRxLoftConnectedCoedges() {
    set(coedges);
}

QRxLoftConnectedCoedges::~QRxLoftConnectedCoedges() = default;

void QRxLoftConnectedCoedges::set(const ObeVector<QRxCOEDGE>& coedges) {
    partition_ = qrx::PartitionOf(coedges.empty() ? QRxCOEDGE() : coedges.front());
    definition_->set(xqrx::GetPointers(coedges));
}

void QRxLoftConnectedCoedges::clear() { definition_->clear(); }

int QRxLoftConnectedCoedges::size() const { return static_cast<int>(definition_->coedges().size()); }

QRxCOEDGE QRxLoftConnectedCoedges::operator[](int index) const {
    return index >= 0 && index < size() ? xqrx::MakeCurrency(definition_->coedges()[index]) : QRxCOEDGE();
}

void QRxLoftConnectedCoedges::set_endcap(const QRxBODY& body) {
    definition_->set_end_cap(xqrx::GetPointer(body));
    endCap_ = body;
}

void QRxLoftConnectedCoedges::create_law(double angle, double weight, const GqGeVector3d& direction,
                                         const GqGeVector3d& reference, bool reversed) {
    definition_
        ->create_tilt_law(angle, weight, qrx::to_kernel(direction), qrx::to_kernel(reference), reversed)
        .ignore();
}

void QRxLoftConnectedCoedges::set_cross_tg(double weight) { definition_->cross_tg = weight; }
double QRxLoftConnectedCoedges::get_cross_tg() const { return definition_->cross_tg; }

void QRxLoftConnectedCoedges::set_normal(const GqGeVector3d& normal) {
    definition_->normal = qrx::to_kernel_unit(normal);
}
GqGeVector3d QRxLoftConnectedCoedges::get_normal() const {
    return qrx::to_gqge(definition_->normal.value_or(VEK::null_unitvec));
}
bool QRxLoftConnectedCoedges::has_normal() const { return definition_->normal.has_value(); }

void QRxLoftConnectedCoedges::set_required_continuity(int continuity) {
    definition_->required_continuity = continuity;
}
int QRxLoftConnectedCoedges::get_required_continuity() const { return definition_->required_continuity; }

void QRxLoftConnectedCoedges::set_orient_reverse(bool reverse) { definition_->orient_reverse = reverse; }
bool QRxLoftConnectedCoedges::is_orient_reverse() const { return definition_->orient_reverse; }

void QRxLoftConnectedCoedges::set_angular_direction_control(double angle, const GqGeVector3d& direction,
                                                            double magnitude) {
    directionControl_ = {angle, direction, magnitude};
}

bool QRxLoftConnectedCoedges::get_angular_direction_control(double& angle, GqGeVector3d& direction,
                                                            double& magnitude) const {
    if (!directionControl_) return false;
    angle = directionControl_->angle;
    direction = directionControl_->direction;
    magnitude = directionControl_->magnitude;
    return true;
}

QRxWireBreakUpData::QRxWireBreakUpData(bool legacy, bool minTwist, int loftWires, int mapPoints,
                                       ObeVector<QRxBODY> guideWires, bool centerLine, bool areaLoft,
                                       QRxLoftConnectedCoedges* guides)
    : legacy_(legacy),
      minTwist_(minTwist),
      loftWires_(loftWires),
      declaredMapPoints_(mapPoints),
      guideWires_(std::move(guideWires)),
      guides_(guides),
      centerLine_(centerLine),
      areaLoft_(areaLoft) {}

bool QRxWireBreakUpData::GetMapPoint(int index, GqGePoint3d& point) const {
    if (index < 0 || index >= declaredMapPoints_ || index >= std::ssize(mapPoints_)) return false;
    point = mapPoints_[index].second;
    return mapPoints_[index].first;
}
