#pragma once

#include <cstdint>
#include <memory>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxAcdMesh;
class QRxPartition;

namespace VEK {
class ACD;
}

/// The host's own pointer for a body or an instance, which comes back in results and callbacks.
class ACD_AP;
class ACD_BODY;
class ACD_INSTANCE;
/// `qrx::acd_get_face` and `qrx::acd_get_entity` give the handles for these.
class ACD_FACE;
class ACD_ENTITY;

enum QR_ACD_COLLISION_COMPUTATION_MODE : std::int32_t {
    QR_ACD_FIRST_HIT = 0,
    QR_ACD_ALL_INSTANCE_PAIRS = 1,
    QR_ACD_ALL_FACE_PAIRS = 2,
};
enum QR_ACD_EXCLUDE_TYPES : std::int32_t { QR_ACD_EXCLUDE_NOTHING = 0, QR_ACD_EXCLUDE_CONTACTS = 1 };
enum QR_ACD_TOUCH_STATUS : std::int32_t { QR_ACD_GO_ON = 0, QR_ACD_TOUCHING = 1, QR_ACD_NO_CONTACT = 2 };

/// A set of placed bodies and meshes, with the settings and results of their clash detection.
class QrxACD {
public:
    QrxACD();
    ~QrxACD();

    VEK::ACD& Kernel() const { return *acd_; }

private:
    std::unique_ptr<VEK::ACD> acd_;
};

// Each works in `partition` and leaves nothing there; the bodies may be in any other. A null `acd` fails.
// Instances are numbered from 1. Two collide when they touch or overlap, or one is inside the other.
// platform/vek/api/clash.h says what each setting and computation does.
namespace qrx {

/// A null body is fetched through the callbacks when it is needed.
bool acd_add_body(ObeRef<QRxPartition> partition, QrxACD* acd, ACD_AP* ap, const QRxBODY& body,
                  ACD_BODY*& added);
bool acd_add_mesh_body(ObeRef<QRxPartition> partition, QrxACD* acd, ACD_AP* ap, const QRxAcdMesh& mesh,
                       ACD_BODY*& added);
bool acd_add_instance(ObeRef<QRxPartition> partition, QrxACD* acd, ACD_BODY* body,
                      const GqGeMatrix3d& placement, ACD_AP* ap, ACD_INSTANCE*& added);
HuxResult acd_erase_all(ObeRef<QRxPartition> partition, QrxACD* acd);

HuxResult move_instance(ObeRef<QRxPartition> partition, QrxACD* acd, int index,
                        const GqGeMatrix3d& placement);
bool move_instance(ObeRef<QRxPartition> partition, QrxACD* acd, ACD_INSTANCE* instance,
                   const GqGeMatrix3d& placement);

/// Without `all`, these stop at the first hit.
HuxResult acd_compute_collisions(ObeRef<QRxPartition> partition, QrxACD* acd, bool all, bool& found);
bool acd_find_collisions(ObeRef<QRxPartition> partition, QrxACD* acd, bool all, bool& found);
bool acd_compute_collisions(ObeRef<QRxPartition> partition, QrxACD* acd,
                            QR_ACD_COLLISION_COMPUTATION_MODE mode, bool& found);

/// Appends `count` faces, in pairs, each with the pointer of its instance.
bool acd_get_collisions(ObeRef<QRxPartition> partition, QrxACD* acd, int* count, ObeVector<ACD_FACE*>& faces,
                        ObeVector<ACD_AP*>& aps);
/// Appends.
bool acd_get_colliding_instance_pairs(ObeRef<QRxPartition> partition, QrxACD* acd, ObeVector<ACD_AP*>& first,
                                      ObeVector<ACD_AP*>& second);
QRxENTITY acd_get_entity(const ACD_ENTITY* entity);
QRxFACE acd_get_face(const ACD_FACE* face);

// Each takes the first `count` of its list, and fails if there are not so many. A count of 0 removes the
// filter.

/// Only pairs of listed instances are tested.
bool acd_set_active_collision_filter(ObeRef<QRxPartition> partition, QrxACD* acd, int count,
                                     const ObeVector<ACD_INSTANCE*>& instances);
bool acd_reset_active_collision_filter(ObeRef<QRxPartition> partition, QrxACD* acd);
/// Only pairs with a listed instance are tested.
bool acd_tool_filter(const ObeRef<QRxPartition>& partition, QrxACD* acd, int count,
                     const ObeVector<ACD_INSTANCE*>& instances);
HuxResult acd_filter_collisions(ObeRef<QRxPartition> partition, QrxACD* acd, int count,
                                const ObeVector<int>& indices);

/// With bit 0, faces that only touch are not reported.
void acd_set_exclude_faces_options(ObeRef<QRxPartition> partition, QrxACD* acd, unsigned int options);
void acd_set_exclude_types(ObeRef<QRxPartition> partition, QrxACD* acd, QR_ACD_EXCLUDE_TYPES types);
void acd_set_maximum_collisions_limit(ObeRef<QRxPartition> partition, QrxACD* acd, int limit);
void acd_set_moving_collisions(ObeRef<QRxPartition> partition, QrxACD* acd, bool on);

/// The process has one callback of each kind, which all objects that were given one share. Null does nothing.
void acd_set_callback_body_box(ObeRef<QRxPartition> partition, QrxACD* acd,
                               void (*callback)(ACD_AP* body, ACD_AP* instance, double* box));
void acd_set_callback_load_zodu_body(ObeRef<QRxPartition> partition, QrxACD* acd,
                                     void (*callback)(ACD_AP* body, ACD_AP* instance, QRxBODY& loaded));

/// A `reach` of 0 sets no limit.
HuxResult compute_closest_approach(ObeRef<QRxPartition> partition, QrxACD* acd, double reach, bool& found,
                                   int first, int second);
HuxResult compute_closest_approach(ObeRef<QRxPartition> partition, QrxACD* acd, double reach, bool& found,
                                   ACD_INSTANCE* first, ACD_INSTANCE* second);
HuxResult get_closest_approach_points(ObeRef<QRxPartition> partition, QrxACD* acd, GqGePoint3d& first,
                                      GqGePoint3d& second);
/// The entity of a mesh is null.
HuxResult get_closest_approach_entities(ObeRef<QRxPartition> partition, QrxACD* acd, QRxENTITY& first,
                                        QRxENTITY& second, int& firstIndex, int& secondIndex);

/// Both move the instance by `most`, a length or radians, or up to its first contact.
HuxResult translate_to_touch(ObeRef<QRxPartition> partition, QrxACD* acd, int index, double most,
                             const GqGeVector3d& direction, double* travelled);
HuxResult rotate_to_touch(ObeRef<QRxPartition> partition, QrxACD* acd, int index, double most,
                          const GqGePoint3d& pivot, const GqGeVector3d& axis, double* travelled);

/// A bisection that the host drives: it places the instances for a value, calls `step_to_touch`, and goes on
/// with `next` while the status says so.
HuxResult step_to_touch_begin(ObeRef<QRxPartition> partition, QrxACD* acd, double start, double end,
                              double tolerance, bool excludeContacts, bool movingOnly);
HuxResult step_to_touch(ObeRef<QRxPartition> partition, QrxACD* acd, double value, double& next,
                        double& lastFree, double& firstColliding, QR_ACD_TOUCH_STATUS& status);
void step_to_touch_end(ObeRef<QRxPartition> partition, QrxACD* acd);

/// False also where that cannot be computed.
bool ComputeCollision(const QRxBODY& a, const QRxBODY& b, const GqGeMatrix3d& placementA,
                      const GqGeMatrix3d& placementB);

enum EEntityEntityCollision : std::int32_t {
    eCollisionUnknown = 0,
    eCollisionApart = 1,
    eCollisionContact = 2,
    eCollisionEnclosed = 3,
    eCollisionOverlap = 4,
};

/// For bodies, faces, edges and vertices. The last argument changes nothing in this kernel.
EEntityEntityCollision ComputeEntityEntityCollision(QRxENTITY a, QRxENTITY b, const GqGeMatrix3d& placementA,
                                                    const GqGeMatrix3d& placementB, bool option);

}  // namespace qrx
