/*
 * Measures how far apart bodies and meshes are, and which entities are closest, by placing them in
 * a temporary clash scene. Each call builds its own `Scene`, adds both sides, and lets `measure`
 * go through the pairs. A pair is tested for collision before its closest approach is computed,
 * and the first collision ends the search with distance 0. Entities can be asked for after a
 * measurement, since the scene answers for the last pair measured.
 */
#include "qrx/queries/distance.h"

#include "platform/vek/api/construct.h"
#include "qrx/analysis/clash/acdMesh.h"
#include "qrx/analysis/clash/clash.h"
#include "qrx/analysis/mesh/meshData.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

// `measure` takes its "no distance" error from the caller. The three such errors share one code
// and differ in their last number, which tells which function failed.
constexpr HuxError kNoDistanceOfBodies{"distance", 0xE0120155, 121};
constexpr HuxError kNoDistanceOfSides{"distance", 0xE0120155, 255};
constexpr HuxError kBodiesCollide{"distance", 0xE0120193, 289};
constexpr HuxError kNoClosestEntities{"distance", 0xE0120155, 300};

constexpr double kAnyDistance = 0;

/// Bodies and meshes where they lie, as the instances of a clash detection.
class Scene {
public:
    using Instances = ObeVector<ACD_INSTANCE*>;

    /// Null after a failure, and `Collide` then fails too.
    ACD_INSTANCE* Add(const QRxBODY& body) {
        ACD_BODY* added = nullptr;
        acd_add_body(partition_, &acd_, nullptr, body, added);
        return Place(added);
    }

    /// Those of the two that are there.
    Instances AddSide(const QRxBODY& body, const QRxMeshData& data) {
        Instances side;
        // A failed add still puts its null in the list. The side is then not empty, and `measure`
        // reports an error instead of the caller taking the side for absent.
        if (body.IsNotNULL()) side.push_back(Add(body));
        if (data.IsEmpty()) return side;
        QRxAcdMesh mesh;
        mesh.SetMeshData(data);
        ACD_BODY* added = nullptr;
        acd_add_mesh_body(partition_, &acd_, nullptr, mesh, added);
        side.push_back(Place(added));
        return side;
    }

    bool Collide(ACD_INSTANCE* a, ACD_INSTANCE* b, bool& colliding) {
        // The filter must be set first: it narrows the computation to this pair, where the scene
        // may also hold the other instances of both sides. If it fails, no collision is computed
        // and `colliding` is left as it was.
        return acd_set_active_collision_filter(partition_, &acd_, 2, {a, b}) &&
               acd_compute_collisions(partition_, &acd_, QR_ACD_FIRST_HIT, colliding);
    }

    HuxResult Measure(ACD_INSTANCE* a, ACD_INSTANCE* b, bool& found, GqGePoint3d& onA, GqGePoint3d& onB) {
        HUX_RETURN_UNLESS_OK(compute_closest_approach(partition_, &acd_, kAnyDistance, found, a, b));
        // Finding no approach is not an error here; `found` is false and the points are not
        // written.
        return found ? get_closest_approach_points(partition_, &acd_, onA, onB) : HuxResult();
    }

    /// Of the last pair that was measured.
    HuxResult GetEntities(QRxENTITY& first, QRxENTITY& second, int& firstIndex, int& secondIndex) {
        return get_closest_approach_entities(partition_, &acd_, first, second, firstIndex, secondIndex);
    }

private:
    ACD_INSTANCE* Place(ACD_BODY* body) {
        ACD_INSTANCE* instance = nullptr;
        acd_add_instance(partition_, &acd_, body, GqGeMatrix3d::kIdentity, nullptr, instance);
        return instance;
    }

    // Declared before `acd_`, so the reference to the partition is taken first and released last,
    // after the clash data has been destroyed.
    const ObeRef<QRxPartition> partition_ = QRxScratchPartition::GetScratchPartition();
    QrxACD acd_;
};

/// The least distance between an instance of one side and one of the other.
HuxResult measure(Scene& scene, const Scene::Instances& firstSide, const Scene::Instances& secondSide,
                  const HuxError& noDistance, double& distance, GqGePoint3d& onFirst, GqGePoint3d& onSecond,
                  bool& colliding) {
    // Until a pair has been measured, `distance` holds whatever the caller passed in, so it must
    // not be compared with.
    bool isMeasured = false;
    for (ACD_INSTANCE* first : firstSide) {
        for (ACD_INSTANCE* second : secondSide) {
            if (!scene.Collide(first, second, colliding)) return noDistance;
            // `onFirst` and `onSecond` are not set for a collision. They keep the caller's values
            // or those of a pair measured earlier.
            if (colliding) {
                distance = 0;
                return {};
            }
            bool found = false;
            GqGePoint3d a, b;
            HUX_RETURN_UNLESS_OK(scene.Measure(first, second, found, a, b));
            // Pairs at 4, 7 and 3 leave 4, then still 4, then 3. An equal distance keeps the
            // earlier pair's points.
            if (!found || (isMeasured && a.distanceTo(b) >= distance)) continue;
            std::tie(distance, onFirst, onSecond, isMeasured) = std::tuple(a.distanceTo(b), a, b, true);
        }
    }
    // Reached without a collision; the error means that no pair gave a closest approach.
    return isMeasured ? HuxResult() : noDistance;
}

}  // namespace

HuxResult compute_minimum_distance(const QRxBODY& first, const QRxBODY& second, double& distance,
                                   GqGePoint3d& onFirst, GqGePoint3d& onSecond, bool& colliding,
                                   bool wantEntities, QRxENTITY& ofFirst, QRxENTITY& ofSecond) {
    Scene scene;
    ACD_INSTANCE *a = scene.Add(first), *b = scene.Add(second);
    HUX_RETURN_UNLESS_OK(
        measure(scene, {a}, {b}, kNoDistanceOfBodies, distance, onFirst, onSecond, colliding));
    int firstIndex = 0, secondIndex = 0;
    // Each side has one instance here, so the last pair measured is also the closest. After a
    // collision nothing has been measured, and `ofFirst` and `ofSecond` stay as they were.
    return wantEntities && !colliding ? scene.GetEntities(ofFirst, ofSecond, firstIndex, secondIndex)
                                      : HuxResult();
}

HuxResult compute_minimum_distance(const QRxBODY& firstBody, const QRxMeshData& firstMesh,
                                   const QRxBODY& secondBody, const QRxMeshData& secondMesh, double& distance,
                                   GqGePoint3d& onFirst, GqGePoint3d& onSecond, bool& colliding) {
    Scene scene;
    const Scene::Instances firstSide = scene.AddSide(firstBody, firstMesh);
    const Scene::Instances secondSide = scene.AddSide(secondBody, secondMesh);
    // A side with neither body nor mesh is no error, but no output is written, `colliding`
    // included, so the caller must set them beforehand.
    if (firstSide.empty() || secondSide.empty()) return {};
    return measure(scene, firstSide, secondSide, kNoDistanceOfSides, distance, onFirst, onSecond, colliding);
}

HuxResult get_closest_entities(const QRxBODY& first, const QRxBODY& second, QRxENTITY& ofFirst,
                               QRxENTITY& ofSecond, int& firstIndex, int& secondIndex) {
    Scene scene;
    ACD_INSTANCE *a = scene.Add(first), *b = scene.Add(second);
    double distance = 0;
    GqGePoint3d onFirst, onSecond;
    bool colliding = false;
    HUX_RETURN_UNLESS_OK(
        measure(scene, {a}, {b}, kNoClosestEntities, distance, onFirst, onSecond, colliding));
    // Colliding bodies have no measured pair to ask about, so what `compute_minimum_distance`
    // reports as distance 0 is an error here.
    return colliding ? kBodiesCollide : scene.GetEntities(ofFirst, ofSecond, firstIndex, secondIndex);
}

HuxResult create_sphere(const GqGePoint3d& centre, QRxBODY& sphere) {
    // Must be in force before the sphere is made, so that the new body goes into the scratch
    // partition and not the one that was active.
    const QRxSetActivePartition scope(QRxScratchPartition::GetScratchPartition());
    BODY* body = nullptr;
    // The radius is twice the kernel's absolute resolution, so a distance measured to this sphere
    // from outside falls short of that to `centre` by this small amount. `sphere` is written on
    // success alone.
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(KAPI_CONSTRUCT::solid_sphere(to_kernel(centre), 2 * VEK::resabs, body)));
    sphere = xqrx::MakeCurrency(body);
    return {};
}

}  // namespace qrx
