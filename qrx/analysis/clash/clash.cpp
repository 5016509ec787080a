/*
 * Puts a host interface of opaque pointers, handles and result codes over the kernel's clash
 * detector. Calls that can fail pass through one runner, which makes the given partition active
 * and turns thrown kernel failures into an outcome; thin wrappers then turn that into a bool or a
 * result. Bodies are added first, instances are placed from them, and the computations and queries
 * work on those instances. Simple settings go straight to the kernel object, and the two host
 * callbacks live in variables shared by the whole process.
 */
#include "qrx/analysis/clash/clash.h"

#include "platform/vek/api/clash.h"
#include "platform/vek/model/apiCall.h"
#include "qrx/analysis/clash/acdMesh.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using VEK::AD3_AP;
using VEK::AD3_NODE;
using Partition = ObeRef<QRxPartition>;

QrxACD::QrxACD() : acd_(std::make_unique<ACD>()) {}
QrxACD::~QrxACD() = default;

namespace qrx {
namespace {

constexpr HuxError kNoSuchInstance{"acd", 0xE0120147, 189};

// The lambdas given to the kernel capture nothing, so they find the host's functions here. Setting
// a new one redirects every object that was registered earlier.
void (*body_box_callback)(ACD_AP*, ACD_AP*, double*) = nullptr;
void (*load_body_callback)(ACD_AP*, ACD_AP*, QRxBODY&) = nullptr;

// The interface's opaque pointers are the kernel's own.
AD3_AP* kernel_ap(ACD_AP* ap) { return reinterpret_cast<AD3_AP*>(ap); }
ACD_AP* host_ap(AD3_AP* ap) { return reinterpret_cast<ACD_AP*>(ap); }
AD3_NODE* node_of(ACD_BODY* body) { return reinterpret_cast<AD3_NODE*>(body); }
AD3_NODE* node_of(ACD_INSTANCE* instance) { return reinterpret_cast<AD3_NODE*>(instance); }

/// Runs `work` on the kernel's object. It returns an outcome or nothing, and may throw a kernel failure.
template <class Work>
outcome run(const Partition& partition, QrxACD* acd, Work work) {
    // The guard stands until the outcome has been made, so everything in the work runs with this
    // partition active.
    const QRxSetActivePartition active(partition);
    return VEK::catch_failure([&] {
        // This check sits inside the catch, so a null object becomes a failed outcome like any
        // other and the work is never entered.
        VEK::require(acd, VEK::error::kNullInput);
        // Work that returns nothing reports failure only by throwing; work that returns an outcome
        // has it checked here, so both kinds end in the same way.
        if constexpr (std::is_void_v<std::invoke_result_t<Work, ACD&>>)
            work(acd->Kernel());
        else
            VEK::check_outcome(work(acd->Kernel()));
    });
}

template <class Work>
HuxResult result_of(const Partition& partition, QrxACD* acd, Work work) {
    return result_from_outcome(run(partition, acd, work));
}

/// For the calls that make a node.
template <class Node, class Work>
bool add(const Partition& partition, QrxACD* acd, Node*& added, Work work) {
    // The node starts as null and is copied out even after a failure, so the caller's pointer is
    // overwritten in either case and is null if the kernel was never reached.
    AD3_NODE* node = nullptr;
    const bool done = run(partition, acd, [&](ACD& kernel) { return work(kernel, &node); }).ok();
    added = reinterpret_cast<Node*>(node);
    return done;
}

// Throws if the kernel rejects the index, so it may be called only inside work given to `run`. The
// index is passed on as it is, without a shift to base 0.
AD3_NODE* instance_at(const ACD& kernel, int index) {
    AD3_NODE* node = nullptr;
    VEK::check_outcome(kernel.get_instance_node(index, &node));
    return node;
}

// Turns the first `count` items into the plain array that the kernel takes. With three items, a
// count of 2 uses two of them, 0 gives an empty array, and 4 or -1 throws, so this too belongs
// inside `run`.
template <class Item, class ToNode>
std::vector<AD3_NODE*> first_nodes(int count, const ObeVector<Item>& items, ToNode to_node) {
    VEK::require(count >= 0 && count <= std::ssize(items));
    std::vector<AD3_NODE*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(to_node(items[i]));
    return nodes;
}

std::vector<AD3_NODE*> first_nodes(int count, const ObeVector<ACD_INSTANCE*>& instances) {
    return first_nodes(count, instances, [](ACD_INSTANCE* instance) { return node_of(instance); });
}

outcome find_collisions(const Partition& partition, QrxACD* acd, bool all, bool& found) {
    // Cleared before the run, so a null object or a failed computation does not leave the caller's
    // old value standing.
    found = false;
    return run(partition, acd, [&](ACD& kernel) {
        // This setting stays on the kernel object after the call, which is why it is written each
        // time and not only when `all` is true.
        kernel.set_all_collisions(all);
        return kernel.compute_collisions(&found);
    });
}

// Adds to the end and keeps what the list already held; the caller clears it if it wants only the
// new results.
void append(ObeVector<ACD_AP*>& list, const VEK::vek_array<AD3_AP*>& aps) {
    std::ranges::transform(aps, std::back_inserter(list), host_ap);
}

// Fetches both sides of the approach and hands them to `read`. If fetching fails, the check throws
// before `read` runs, so the caller's output arguments keep their old values.
template <class Read>
HuxResult read_approach(const Partition& partition, QrxACD* acd, Read read) {
    return result_of(partition, acd, [&](ACD& kernel) {
        VEK::ACD_CLAP_DATA first, second;
        VEK::check_outcome(kernel.get_closest_approach_data(&first, &second));
        read(first, second);
    });
}

}  // namespace

bool acd_add_body(Partition partition, QrxACD* acd, ACD_AP* ap, const QRxBODY& body, ACD_BODY*& added) {
    return add(partition, acd, added, [&](ACD& kernel, AD3_NODE** node) {
        return kernel.add_body(kernel_ap(ap), xqrx::GetPointer(body), node);
    });
}

bool acd_add_mesh_body(Partition partition, QrxACD* acd, ACD_AP* ap, const QRxAcdMesh& mesh,
                       ACD_BODY*& added) {
    return add(partition, acd, added, [&](ACD& kernel, AD3_NODE** node) {
        return kernel.add_mesh_body(kernel_ap(ap), mesh.Mesh(), node);
    });
}

bool acd_add_instance(Partition partition, QrxACD* acd, ACD_BODY* body, const GqGeMatrix3d& placement,
                      ACD_AP* ap, ACD_INSTANCE*& added) {
    return add(partition, acd, added, [&](ACD& kernel, AD3_NODE** node) {
        return kernel.add_instance(node_of(body), make_transf(placement), kernel_ap(ap), node);
    });
}

HuxResult acd_erase_all(Partition partition, QrxACD* acd) {
    return result_of(partition, acd, [](ACD& kernel) { return kernel.erase_all(); });
}

// Works in two runs. The first only looks up the node, and its outcome is dropped because a node
// that is still null tells enough; the second does the move and reports the kernel's own result.
HuxResult move_instance(Partition partition, QrxACD* acd, int index, const GqGeMatrix3d& placement) {
    AD3_NODE* node = nullptr;
    run(partition, acd, [&](ACD& kernel) { node = instance_at(kernel, index); }).ignore();
    // A null object also ends here, since the lookup then never ran, and gives the same error as
    // an unknown index.
    if (!node) return kNoSuchInstance;
    return result_of(partition, acd,
                     [&](ACD& kernel) { return kernel.move_instance(node, make_transf(placement)); });
}

bool move_instance(Partition partition, QrxACD* acd, ACD_INSTANCE* instance, const GqGeMatrix3d& placement) {
    return run(partition, acd,
               [&](ACD& kernel) { return kernel.move_instance(node_of(instance), make_transf(placement)); })
        .ok();
}

HuxResult acd_compute_collisions(Partition partition, QrxACD* acd, bool all, bool& found) {
    return result_from_outcome(find_collisions(partition, acd, all, found));
}

bool acd_find_collisions(Partition partition, QrxACD* acd, bool all, bool& found) {
    return find_collisions(partition, acd, all, found).ok();
}

bool acd_compute_collisions(Partition partition, QrxACD* acd, QR_ACD_COLLISION_COMPUTATION_MODE mode,
                            bool& found) {
    found = false;
    // The cast keeps the number, so the host's enum and the kernel's must stay numbered alike.
    const auto kernelMode = static_cast<VEK::ACD_COLLISION_COMPUTATION_MODE>(mode);
    return run(partition, acd, [&](ACD& kernel) { return kernel.compute_collisions(kernelMode, &found); })
        .ok();
}

// The two lists run in parallel, one owner for each face, provided that they were equally long
// before the call. Whatever the kernel has put in its arrays is appended even if the run failed,
// so check the return value before using the lists.
bool acd_get_collisions(Partition partition, QrxACD* acd, int* count, ObeVector<ACD_FACE*>& faces,
                        ObeVector<ACD_AP*>& aps) {
    VEK::vek_array<FACE*> found;
    VEK::vek_array<AD3_AP*> owners;
    const bool done =
        run(partition, acd, [&](ACD& kernel) { return kernel.get_collisions(found, owners); }).ok();
    // Counts this call's faces, not the length of the list: if the list held 4 and 6 are found, it
    // grows to 10 and the count is 6. A null pointer skips this.
    if (count) *count = static_cast<int>(found.size());
    for (FACE* face : found) faces.push_back(reinterpret_cast<ACD_FACE*>(face));
    append(aps, owners);
    return done;
}

bool acd_get_colliding_instance_pairs(Partition partition, QrxACD* acd, ObeVector<ACD_AP*>& first,
                                      ObeVector<ACD_AP*>& second) {
    // Results are gathered in local arrays first, so a failure returns with both of the caller's
    // lists untouched.
    VEK::vek_array<AD3_AP*> firsts, seconds;
    if (!run(partition, acd, [&](ACD& kernel) {
             return kernel.get_colliding_instance_pairs(firsts, seconds);
         }).ok())
        return false;
    append(first, firsts);
    append(second, seconds);
    return true;
}

QRxENTITY acd_get_entity(const ACD_ENTITY* entity) {
    // The opaque pointer is the kernel's entity under another type, so the constness is cast away
    // only to wrap it in a handle.
    return xqrx::MakeCurrency(reinterpret_cast<ENTITY*>(const_cast<ACD_ENTITY*>(entity)));
}

QRxFACE acd_get_face(const ACD_FACE* face) {
    return acd_get_entity(reinterpret_cast<const ACD_ENTITY*>(face));
}

bool acd_set_active_collision_filter(Partition partition, QrxACD* acd, int count,
                                     const ObeVector<ACD_INSTANCE*>& instances) {
    const auto set = [&](ACD& kernel) {
        // The temporary array lives until the end of this statement, which covers the kernel call.
        // A count that is too large throws before the kernel is asked, so the current filter
        // stays.
        return kernel.set_active_collision_filter(count, first_nodes(count, instances).data());
    };
    return run(partition, acd, set).ok();
}

bool acd_reset_active_collision_filter(Partition partition, QrxACD* acd) {
    // A count of 0 passes the range check with an empty list, and the kernel receives no nodes.
    return acd_set_active_collision_filter(partition, acd, 0, {});
}

bool acd_tool_filter(const Partition& partition, QrxACD* acd, int count,
                     const ObeVector<ACD_INSTANCE*>& instances) {
    const auto set = [&](ACD& kernel) {
        return kernel.set_tool_filter(count, first_nodes(count, instances).data());
    };
    return run(partition, acd, set).ok();
}

// Sets the same kernel filter as `acd_tool_filter`, but from instance numbers, so the later of the
// two calls decides.
HuxResult acd_filter_collisions(Partition partition, QrxACD* acd, int count, const ObeVector<int>& indices) {
    return result_of(partition, acd, [&](ACD& kernel) {
        // All numbers are resolved before the filter is set: if the second of three is unknown,
        // the lookup throws and the filter is not changed.
        const auto nodes = first_nodes(count, indices, [&](int index) { return instance_at(kernel, index); });
        return kernel.set_tool_filter(count, nodes.data());
    });
}

// This setter and those after it have no result to return, so they skip a null object silently.
// They also leave the partition unused and do not go through `run`.
void acd_set_exclude_faces_options(Partition, QrxACD* acd, unsigned int options) {
    if (acd) acd->Kernel().set_exclude_faces_options(options);
}

void acd_set_exclude_types(Partition, QrxACD* acd, QR_ACD_EXCLUDE_TYPES types) {
    if (acd) acd->Kernel().set_exclude_types(static_cast<VEK::ACD_EXCLUDE_TYPES>(types));
}

void acd_set_maximum_collisions_limit(Partition, QrxACD* acd, int limit) {
    if (acd) acd->Kernel().set_maximum_collisions_limit(limit);
}

void acd_set_moving_collisions(Partition, QrxACD* acd, bool on) {
    if (acd) acd->Kernel().set_moving_collisions(on);
}

void acd_set_callback_body_box(Partition, QrxACD* acd, void (*callback)(ACD_AP*, ACD_AP*, double*)) {
    // A null callback returns before anything is stored, so it cannot be used to remove an earlier
    // one.
    if (!acd || !callback) return;
    // Stored before the kernel gets its lambda, so the lambda never finds a null pointer to call.
    body_box_callback = callback;
    acd->Kernel().set_callback_body_box([](AD3_AP* body, AD3_AP* instance, double* box) {
        body_box_callback(host_ap(body), host_ap(instance), box);
        return 0;
    });
}

void acd_set_callback_load_zodu_body(Partition, QrxACD* acd, void (*callback)(ACD_AP*, ACD_AP*, QRxBODY&)) {
    if (!acd || !callback) return;
    load_body_callback = callback;
    // The host fills a handle, and the kernel wants the body pointer behind it, so the lambda
    // converts between the two.
    acd->Kernel().set_callback_load_zodu_body([](AD3_AP* body, AD3_AP* instance, BODY** loaded) {
        QRxBODY handle;
        load_body_callback(host_ap(body), host_ap(instance), handle);
        *loaded = xqrx::GetPointer(handle);
        return 0;
    });
}

HuxResult compute_closest_approach(Partition partition, QrxACD* acd, double reach, bool& found, int first,
                                   int second) {
    found = false;
    return result_of(partition, acd, [&](ACD& kernel) {
        // Both lookups run inside the work, so an unknown number fails the call with `found` still
        // false.
        return kernel.compute_closest_approach(instance_at(kernel, first), instance_at(kernel, second), reach,
                                               &found);
    });
}

HuxResult compute_closest_approach(Partition partition, QrxACD* acd, double reach, bool& found,
                                   ACD_INSTANCE* first, ACD_INSTANCE* second) {
    found = false;
    return result_of(partition, acd, [&](ACD& kernel) {
        return kernel.compute_closest_approach(node_of(first), node_of(second), reach, &found);
    });
}

HuxResult get_closest_approach_points(Partition partition, QrxACD* acd, GqGePoint3d& first,
                                      GqGePoint3d& second) {
    return read_approach(partition, acd, [&](const VEK::ACD_CLAP_DATA& a, const VEK::ACD_CLAP_DATA& b) {
        first = to_gqge(a.point);
        second = to_gqge(b.point);
    });
}

HuxResult get_closest_approach_entities(Partition partition, QrxACD* acd, QRxENTITY& first, QRxENTITY& second,
                                        int& firstIndex, int& secondIndex) {
    return read_approach(partition, acd, [&](const VEK::ACD_CLAP_DATA& a, const VEK::ACD_CLAP_DATA& b) {
        first = xqrx::MakeCurrency(a.entity);
        second = xqrx::MakeCurrency(b.entity);
        firstIndex = a.index;
        secondIndex = b.index;
    });
}

HuxResult translate_to_touch(Partition partition, QrxACD* acd, int index, double most,
                             const GqGeVector3d& direction, double* travelled) {
    return result_of(partition, acd, [&](ACD& kernel) {
        // The direction is brought to unit length so that `most` alone sets the distance:
        // direction (0, 0, 5) with a limit of 12 allows a travel of 12, not 60.
        return kernel.translate_to_touch(instance_at(kernel, index), most, normalise(to_kernel(direction)),
                                         travelled);
    });
}

HuxResult rotate_to_touch(Partition partition, QrxACD* acd, int index, double most, const GqGePoint3d& pivot,
                          const GqGeVector3d& axis, double* travelled) {
    return result_of(partition, acd, [&](ACD& kernel) {
        return kernel.rotate_to_touch(instance_at(kernel, index), most, to_kernel(pivot),
                                      normalise(to_kernel(axis)), travelled);
    });
}

HuxResult step_to_touch_begin(Partition partition, QrxACD* acd, double start, double end, double tolerance,
                              bool excludeContacts, bool movingOnly) {
    return result_of(partition, acd, [&](ACD& kernel) {
        return kernel.step_to_touch_begin(start, end, tolerance, excludeContacts, movingOnly);
    });
}

HuxResult step_to_touch(Partition partition, QrxACD* acd, double value, double& next, double& lastFree,
                        double& firstColliding, QR_ACD_TOUCH_STATUS& status) {
    return result_of(partition, acd, [&](ACD& kernel) {
        // The status goes through a local of the kernel's type and reaches the caller only after
        // the check, so a failure leaves it unchanged. The three numbers are written by the kernel
        // directly.
        VEK::ACD_TOUCH_STATUS reached{};
        VEK::check_outcome(kernel.step_to_touch(value, &next, &lastFree, &firstColliding, &reached));
        status = static_cast<QR_ACD_TOUCH_STATUS>(reached);
    });
}

void step_to_touch_end(Partition, QrxACD* acd) {
    if (acd) acd->Kernel().step_to_touch_end().ignore();
}

// Builds a throwaway detector with one instance of each body. The steps are chained, so the first
// that fails ends the work and gives false. No host pointers are passed, since only the yes or no
// is wanted.
bool ComputeCollision(const QRxBODY& a, const QRxBODY& b, const GqGeMatrix3d& placementA,
                      const GqGeMatrix3d& placementB) {
    // Clash detection makes no entities, so it needs no partition of its own.
    const Partition partition = QRxScratchPartition::GetScratchPartition();
    QrxACD acd;
    const auto place = [&](const QRxBODY& body, const GqGeMatrix3d& placement) {
        ACD_BODY* added = nullptr;
        ACD_INSTANCE* instance = nullptr;
        return acd_add_body(partition, &acd, nullptr, body, added) &&
               acd_add_instance(partition, &acd, added, placement, nullptr, instance);
    };
    bool found = false;
    return place(a, placementA) && place(b, placementB) &&
           acd_find_collisions(partition, &acd, /*all=*/false, found) && found;
}

EEntityEntityCollision ComputeEntityEntityCollision(QRxENTITY a, QRxENTITY b, const GqGeMatrix3d& placementA,
                                                    const GqGeMatrix3d& placementB, bool) {
    using Test = KAPI_ACD_ENTITY_ENTITY;
    if (a.IsNULL() || b.IsNULL()) return eCollisionUnknown;
    Test test(xqrx::GetPointer(a), make_transf(placementA), xqrx::GetPointer(b), make_transf(placementB));
    // Contact must not count as a collision here, because it has an answer of its own.
    test.set_contact_is_collision(false).ignore();
    Test::collision_kind kind{};
    if (!test.compute_collisions(kind).ok()) return eCollisionUnknown;
    // The table is in the kernel's order, which differs from the host enum: the third kind is
    // overlap, with host value 4, and the fourth is enclosed, with value 3. A plain cast would
    // swap them.
    constexpr std::array kByKind = {eCollisionApart, eCollisionContact, eCollisionOverlap,
                                    eCollisionEnclosed};
    return kByKind[kind - Test::kApart];
}

}  // namespace qrx
