/*
 * Calculates mass properties of bodies and meshes and compares them with closed formulas, then
 * checks how the resulting states are moved, added, overridden, stored and read back. A state
 * holds its figures beside a mask of what is available, and most tests look at both, since a
 * figure can outlive its validity. The inertia tensor is also tested by itself, and the last tests
 * put a state into a document object and dump one that was never calculated.
 */
#include <cfloat>
#include <numbers>

#include "platform/gqge/data.h"
#include "platform/hux/messages.h"
#include "platform/obe/data.h"
#include "qrx/analysis/mass/massProp.h"
#include "qrx/analysis/mesh/meshData.h"
#include "qrx/construction/bodyEdits.h"
#include "tests/support/host/document.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace MPFLAGS;
using std::numbers::pi;
using testing::ElementsAre;

constexpr unsigned kAll = 0x3f;

// Compares six elements in the order xx, yy, zz, yz, xz, xy. Those left out of a shorter list are
// taken as 0.
auto IsTensor(const QRxInertiaTensor::Elements& elements) {
    return testing::Pointwise(testing::DoubleNear(1e-6), elements);
}

QRxMassPropState StateOf(const QRxBODY& body, double density = 1,
                         const QRxMassPropRequestor& request = kAll) {
    QRxMassPropState state;
    state.Calculate(body, density, request);
    return state;
}

QRxBODY OffsetBlock() { return Block({1, 2, 3}, {3, 6, 9}); }

using MassProperties = ModelTest;

TEST_F(MassProperties, OfABlockFollowItsMotionAndDensity) {
    const QRxBODY block = OffsetBlock();
    QRxMassPropState state = StateOf(block, 2.5);
    EXPECT_NEAR(state.GetVolume(), 48, 1e-9);
    EXPECT_NEAR(state.GetMass(), 120, 1e-9);
    EXPECT_NEAR(state.GetSurfaceArea(), 88, 1e-9);
    EXPECT_EQ(state.GetCenterOfMass(), GqGePoint3d(2, 4, 6));
    // The mass is 120, the sides are 2, 4 and 6, and the centre is (2, 4, 6). So xx is 120 * (16 +
    // 36) / 12 = 520 about the centre plus 120 * (16 + 36) = 6240 for the offset, 6760 in all.
    // Products are stored negated: yz is -120 * 4 * 6 = -2880.
    EXPECT_THAT(state.GetInertia().GetElements(), IsTensor({6760, 5200, 2600, -2880, -1440, -960}));
    EXPECT_THAT(QRxInertiaTensor(state.GetInertia()).TranslateBy(GqGePoint3d(2, 4, 6), 120).GetElements(),
                IsTensor({520, 400, 200}));

    const GqGeMatrix3d motion = GqGeMatrix3d::rotation(0.7, {1, 2, 3}, {4, -1, 2});
    ASSERT_OK(qrx::transform_body(motion, block));
    EXPECT_TRUE(state.TransformBy(motion) == StateOf(block, 2.5));
    state.Calculate(block, 4, kAll);
    EXPECT_TRUE(state == StateOf(block, 4));

    // Mass is worked out from the volume, so it comes back as 48 * 2 = 96. The inertia is lost at
    // density 0, and a later density does not restore it.
    state.SetDensity(0);
    state.SetDensity(2);
    EXPECT_NEAR(state.GetMass(), 96, 1e-9);
    EXPECT_FALSE(state.IsInertiaAvailable());
}

TEST_F(MassProperties, OfEachKindOfBody) {
    const QRxBODY mixed = Cube(2), insideOut = Cube(), empty = Intersected(Cube(), Sphere({50, 0, 0}, 1));
    ASSERT_OK(qrx::combine_bodies(Disk({9, 0, 0}, {0, 0, 1}, 1), mixed));
    ASSERT_OK(qrx::reverse_body(insideOut));
    const struct {
        const char* name;
        QRxBODY body;
        unsigned mask;
        // A torus with radii 10 and 2 has a volume of 2 pi * pi * 10 * 4 and an area of 4 pi * pi
        // * 10 * 2, both 80 pi * pi. In the mixed body the disk adds its area of pi once and no
        // volume.
        double volume, area;
    } cases[] = {
        {"torus", Torus({0, 0, 0}, 10, 2), kAll, 80 * pi * pi, 80 * pi * pi},
        {"sheet", Disk({0, 0, 0}, {0, 0, 1}, 3), 0x23, 0, 9 * pi},
        {"mixed", mixed, kAll, 8, 24 + pi},
        {"empty", empty, kAll, 0, 0},
        {"null", {}, 0x123, 0, 0},
        {"inside out", insideOut, 0, 0, 0},
    };
    // Empties the list, so that the check after the loop sees just the messages of these
    // calculations.
    HuxMessages::Take();
    for (const auto& [name, body, mask, volume, area] : cases) {
        for (const double precision : {0.01, 0.0}) {
            SCOPED_TRACE(name);
            const QRxMassPropState state = StateOf(body, 1, {kAll, precision, precision});
            EXPECT_EQ(state.GetMask(), mask);
            EXPECT_NEAR(state.GetVolume(), volume, 1e-6);
            EXPECT_NEAR(state.GetSurfaceArea(), area, 1e-6);
            // Asks again for just what the mask says is there, which needs no new calculation. A
            // mask of 0, as for the body turned inside out, still calls for one.
            EXPECT_EQ(state.RecalcRequired({mask & kAll, precision, precision}, 1), mask == 0);
        }
    }
    EXPECT_TRUE(HuxMessages::Take().empty());
    const double ring = cases[0].volume;
    // Per unit of mass a torus has 10 * 10 + 3/4 * 4 = 103 about its axis and 10 * 10 / 2 + 5/8 *
    // 4 = 52.5 across it.
    EXPECT_THAT(StateOf(cases[0].body).GetInertia().GetElements(),
                IsTensor({52.5 * ring, 52.5 * ring, 103 * ring}));
}

TEST_F(MassProperties, OfAMeshLeaveTheMask) {
    QRxMeshData mesh;
    mesh.SetMeshData(std::vector<float>{0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0, 6},
                     std::vector<unsigned>{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
    QRxMassPropState state;
    state.Calculate(mesh, 1, kAll);
    // Index 7 lies beyond the three vertices, so this calculation fails and the figures of the
    // first mesh stay: a corner tetrahedron with legs of 6 has a volume of 216 / 6 = 36.
    mesh.SetMeshData(std::vector<float>(9), std::vector<unsigned>{0, 1, 7});
    state.Calculate(mesh, 1, kAll);
    EXPECT_NEAR(state.GetVolume(), 36, 1e-6);
    EXPECT_EQ(state.GetCenterOfMass(), GqGePoint3d(1.5, 1.5, 1.5));
    EXPECT_TRUE(state.IsInvalid());
}

TEST_F(MassProperties, AddUpAndKeepOverrides) {
    QRxMassPropState sum;
    sum += StateOf(Block({1, 2, 3}, {3, 6, 4}));
    sum += StateOf(Block({1, 2, 4}, {3, 6, 9}));
    // A null body adds nothing to the sum, whereas a state that was never calculated makes a sum
    // invalid, as the last check of this group shows.
    sum += StateOf({});
    const QRxMassPropState whole = StateOf(OffsetBlock());
    EXPECT_EQ(sum.GetCenterOfVolume(), whole.GetCenterOfVolume());
    EXPECT_THAT(sum.GetInertia().GetElements(), IsTensor(whole.GetInertia().GetElements()));
    EXPECT_TRUE((whole + QRxMassPropState()).IsInvalid());

    QRxMassPropState weighed;
    weighed.SetMass(5);
    weighed.Invalidate();
    QRxMassPropRequestor request(Mass);
    EXPECT_TRUE(weighed.RecalcRequired(request, 1));
    request.SetMassReqFlag(AcceptOverride);
    // An overridden mass satisfies the request once overrides are accepted, even though the state
    // was invalidated and the density differs.
    EXPECT_FALSE(weighed.RecalcRequired(request, 7));
    weighed.Calculate(Cube(2), 3, Volume);
    // The cube would weigh 8 * 3 = 24, but the override of 5 survives the calculation.
    EXPECT_EQ(weighed.GetMass(), 5);
    EXPECT_EQ(weighed.GetMask(), Volume | Mass | SurfaceArea);
    EXPECT_EQ((whole + weighed).GetMassState(), CalcbasedOverride);
}

TEST(InertiaTensor, HasPrincipalAxesAndRadii) {
    const double diagonal[] = {8, 18, 0}, none[] = {0, 0, 0};
    const QRxInertiaTensor turned = QRxInertiaTensor(diagonal, none) * GqGeMatrix3d::rotation(0.8, {3, 1, 2});
    double moments[3], angles[3], radii[3];
    GqGeVector3d axes[3];
    turned.CalcPrinciples(moments, axes);
    GqGeMatrix3d frame;
    frame.setCoordSystem({}, axes[0], axes[1], axes[2]);
    // Turning the tensor into the frame of its own principal axes leaves the moments on the
    // diagonal and no products.
    EXPECT_THAT((turned * frame).GetElements(), IsTensor({moments[0], moments[1], moments[2]}));

    QRxInertiaTensor::CalcPrincipleRotations(axes, angles);
    // The rotations about x, y and z together undo the frame. That is possible only if the axes
    // are right-handed, as no rotation can undo a mirroring.
    EXPECT_EQ(GqGeMatrix3d::rotation(angles[2], {0, 0, 1}) * GqGeMatrix3d::rotation(angles[1], {0, 1, 0}) *
                  GqGeMatrix3d::rotation(angles[0], {1, 0, 0}) * frame,
              GqGeMatrix3d());

    QRxInertiaTensor::CalcRadiiOfGyration(diagonal, 2, radii);
    // Each radius is the root of moment over mass: 8 / 2 gives 2 and 18 / 2 gives 3. Without mass
    // a moment above 0 gives DBL_MAX, while a moment of 0 still gives 0.
    EXPECT_THAT(radii, ElementsAre(2, 3, 0));
    QRxInertiaTensor::CalcRadiiOfGyration(diagonal, 0, radii);
    EXPECT_THAT(radii, ElementsAre(DBL_MAX, DBL_MAX, 0));

    QRxInertiaTensor unit;
    // Row 3 is outside the tensor. The write must go nowhere, and the default tensor remains the
    // identity.
    unit(3, 0) = 5;
    EXPECT_EQ(unit(3, 0), 0);
    EXPECT_THAT(unit.GetElements(), IsTensor({1, 1, 1}));
}

TEST_F(MassProperties, AreKeptInADocumentWhichHearsOfChanges) {
    Document document;
    QRxMassProp* kept = nullptr;
    document.Transact([&] {
        kept = document.Make<QRxMassProp>();
        kept->Calculate(Cube(), 1, {Volume, 0.01, 0.01, /*trialCalculation=*/true});
        kept->ClearOverrides(true, true);
        kept->Calculate(OffsetBlock(), 2, kAll);
        *kept = QRxMassPropState(kept);
        kept->SetQTYProperties(1, 2, 3);
        kept->GetState().SetMass(9);
        kept->GetState().SetFlag(true, Obsolete);
    });
    EXPECT_THAT(document.changes, ElementsAre(0x200, 0x40000));
    EXPECT_TRUE(Document(document.Save()).All<QRxMassProp>().at(0)->GetState() == kept->GetState());
    // An object that belongs to no document has nobody to notify, and the call has to cope with
    // that.
    QRxMassProp().InvalidateMass();

    for (const auto& [version, mask, qtyArea] : {std::tuple(0, 0x23, 0), {1, 0x23, 6}, {2, 0x123, 6}}) {
        // Writes the record as an older version laid it out. The mask has 8 bits before version 2
        // and 16 from then on, and version 0 ends after three of the six trailing values. The
        // version is captured by an explicit copy because it is a structured binding.
        const auto write = [version = version](const QRxMassProp&, ObeStream& stream) {
            stream.SaveBase();
            stream << 1.0 << GqGePoint3d() << GqGePoint3d();
            for (int i = 0; i < 9; ++i) stream << 0.0;
            version < 2 ? stream << std::uint8_t{0x23} : stream << std::uint16_t{0x323};
            stream << 7.0 << 1.0 << std::uint8_t{Override} << std::uint8_t{Calculated};
            for (double value = 1; value <= (version == 0 ? 3 : 6); ++value) stream << value;
        };
        const Document old(document.Save({AsVersion<QRxMassProp>(version, write)}));
        const QRxMassPropState& state = old.All<QRxMassProp>().at(0)->GetState();
        // The trailing values count up from 1, so the cosmetic area, third in line, reads 3 and
        // the QTY area, sixth in line, reads 6, or 0 where version 0 has none. Of the mask 0x323
        // the bit 0x200 is dropped on reading.
        EXPECT_THAT(std::tuple(state.GetMask(), state.GetMass(), state.GetMassState(),
                               state.GetCosmeticArea(), state.GetQTYArea()),
                    testing::FieldsAre(mask, 7, Override, 3, qtyArea));
    }
}

TEST(MassProp, DumpsWhatIsAvailable) {
    ObeDumpAttrs attributes;
    QRxMassProp().Dump_Attributes(attributes);
    std::vector<std::wstring> names;
    for (const ObeDumpAttrs::Entry& entry : attributes.Entries()) names.push_back(entry.name);
    // With nothing calculated, the dump lists precisions, density and states but no volume, mass
    // or inertia.
    EXPECT_THAT(names, ElementsAre(L"Id", L"%FN7AvailableFlags", L"VolumePrecision", L"AreaPrecision",
                                   L"Density", L"VolumeState", L"MassState"));
}

}  // namespace
}  // namespace test
