/*
 * Checks the entity adapters and the host's modelling library, which describe a face, edge, vertex
 * or body so that it can be compared or found again. An adapter gives an entity a type code and a
 * place in an ordering. The library reduces an entity to a reference point, a kind and a node id,
 * and its search functions lead from these back to the entity. The library tests share a fixture
 * with a document, an active partition and a container of wrappers, through which bodies get their
 * node ids.
 */
#include <gtest/gtest.h>

#include "platform/host/bodyInterface.h"
#include "platform/host/documentUtils.h"
#include "platform/host/modellingUtil.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/records/wbxObject.h"
#include "qrx/session/debugSwitches.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using test::Block;

// Turns typed handles into plain entities, so that faces, edges and vertices fit in one list and
// compare with what the library returns.
template <class Handle>
std::vector<QRxENTITY> AsEntities(const ObeVector<Handle>& handles) {
    return {handles.begin(), handles.end()};
}

std::vector<QRxENTITY> FacesOf(const QRxENTITY& body) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    return AsEntities(faces);
}

std::vector<QRxENTITY> EdgesOf(const QRxENTITY& body) {
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    return AsEntities(edges);
}

std::vector<QRxENTITY> VerticesOf(const QRxENTITY& body) {
    ObeVector<QRxVERTEX> vertices;
    qrx::get_all_vertices(body, vertices);
    return AsEntities(vertices);
}

constexpr auto kInferred = QRxWbxObject::EInferredType{1};

using Adapters = test::ModelTest;

TEST_F(Adapters, TypeAndOrderTheEntitiesOfABlock) {
    const QRxBODY block = Block(2, 3, 4);
    std::vector<QRxWbxObject> adapters;
    for (const auto& [entities, type] :
         {std::pair{FacesOf(block), 0x04002930u}, std::pair{EdgesOf(block), 0x04002C30u},
          std::pair{VerticesOf(block), 0x04002D30u}})
        for (const QRxENTITY& entity : entities) {
            adapters.emplace_back(entity, kInferred);
            EXPECT_EQ(adapters.back().Type(), type);
        }
    // A block has 6 faces, 12 edges and 8 vertices, together 26. They are all different entities,
    // so adapters may be equal only if they are the same object, and Less has to order each pair
    // in exactly one direction.
    ASSERT_EQ(adapters.size(), 26u);
    for (const QRxWbxObject& a : adapters)
        for (const QRxWbxObject& b : adapters) {
            const bool same = &a == &b;
            EXPECT_EQ(a.Equals(&b), same);
            EXPECT_FALSE(a.Less(&b) && b.Less(&a));
            EXPECT_EQ(a.Less(&b) || b.Less(&a), !same);
        }
    EXPECT_EQ(adapters.front().MajorType(), 3);
    EXPECT_EQ(adapters.front().QRxObj(), &adapters.front());
    EXPECT_EQ(QRxWbxObject(qrx::get_start_coedge(QRxFACE(FacesOf(block).front())), kInferred).Type(),
              0x04002B30u);
    EXPECT_EQ(QRxWbxObject(block, kInferred).Type(), 0x04002730u);
    // An adapter for an unknown currency still answers with a type code instead of failing.
    const QRxSynchronizedDualCurrency unknown(QRxDualCurrency::eUnknown, 5, nullptr);
    EXPECT_EQ(QRxWbxObject(unknown, kInferred).Type(), 0x7F00000Du);
    EXPECT_FALSE(adapters.front().Less(nullptr));
    EXPECT_FALSE(adapters.front().Equals(nullptr));
}

TEST_F(Adapters, CompareCachedOnesByTheirIdsAndNeverWithPlainOnes) {
    const QRxENTITY face = FacesOf(Block(1, 1, 1)).front();
    QRxWbxCachedObject first(face, kInferred);
    QRxWbxCachedObject second(face, kInferred);
    // Both adapters stand for the same face, so the id alone separates them. Setting it to 0 makes
    // them equal again, so an adapter starts out with id 0.
    second.SetFaceOrEdgeId(4);
    EXPECT_FALSE(first.Equals(&second));
    EXPECT_TRUE(first.Less(&second));
    EXPECT_FALSE(second.Less(&first));
    second.SetFaceOrEdgeId(0);
    EXPECT_TRUE(first.Equals(&second));
    EXPECT_EQ(first.Database(), nullptr);
    EXPECT_EQ(first.Entity(), face);

    // A cached and a plain adapter are neither equal nor ordered, even for the same face. A sorted
    // container must not mix them, since it would take them for equivalent.
    const QRxWbxObject plain(face, kInferred);
    EXPECT_FALSE(first.Equals(&plain) || plain.Equals(&first));
    EXPECT_FALSE(first.Less(&plain) || plain.Less(&first));

    // For one entity the inferred type decides the order, so these two are different keys although
    // they share a face.
    const QRxWbxObject one(face, QRxWbxObject::EInferredType{1});
    const QRxWbxObject two(face, QRxWbxObject::EInferredType{2});
    EXPECT_TRUE(one.Less(&two));
    EXPECT_FALSE(two.Less(&one));
    EXPECT_FALSE(one.Equals(&two));
}

/// The host's document with a partition of its own, whose bodies it lists under node ids.
struct Documented : test::ModelTest {
    // Plays the document's own list of bodies, filled through `listed`. The fixture doesn't create
    // one; a test that needs the list does.
    struct Bodies : test::Installed<EKxBody> {
        explicit Bodies(const test::Document& document) : Installed(HuxGuidForEKxBody, document) {}
        ObeSegment* BodySegment() const override { return nullptr; }
        ObeSegment* AlternateBodySegment() const override { return nullptr; }
        Wrappers EntityWrappers(const ObeSegment*) const override { return listed; }
        Wrappers listed;
    };

    Documented() { document.Segment()->SetRoot(Obe::eEntityContainerRoot, container); }

    void Wrap(const QRxBODY& body, std::uint32_t node_id) {
        container->AddWrapper(
            document.Make<ObeZoduEntityWrapper>(body, node_id, Wbx::eSolidBody, Wbx::eResultBody));
    }

    EKxMIUtil& library = *EKxFind<EKxMIUtil>();
    // The order of these members matters: the partition is made in the document, and the scope
    // activates it before a test builds its shapes. Destruction runs backwards, so the scope ends
    // while partition and document still exist.
    test::Document document;
    const ObeRef<QRxPartition> own{
        document.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
    ObeZoduEntityContainer* container = document.Make<ObeZoduEntityContainer>();
};

TEST_F(Documented, FindsEveryFaceAndEdgeAgainByItsReferencePoint) {
    const QRxBODY plate = test::Subtracted(Block(10, 6, 2), test::Cylinder({5, 3, -1}, {5, 3, 3}, 1));
    std::size_t checked = 0;
    for (const auto& [entities, kind] :
         {std::pair{FacesOf(plate), 2u}, std::pair{EdgesOf(plate), 1u}, std::pair{VerticesOf(plate), 0u}})
        for (const QRxENTITY& entity : entities) {
            GqGePoint3d point;
            // 99 is none of the kinds used here, so a call that leaves the value untouched is
            // noticed. The kinds are 2 for a face, 1 for an edge and 0 for a vertex.
            std::uint32_t found_kind = 99;
            ASSERT_TRUE(library.GetEntityReferencePoint(entity, point, found_kind));
            EXPECT_EQ(found_kind, kind);
            QRxENTITY found;
            EXPECT_TRUE(library.FindEntityAtPoint({plate}, point, kind, 0, found));
            EXPECT_EQ(found, entity) << kind << " at " << point.x << " " << point.y << " " << point.z;
            ++checked;
        }
    // Makes sure that the loops ran over real entities. It is a lower bound: the box alone has 6
    // faces and 12 edges, and the bore adds to them.
    EXPECT_GE(checked, 7u + 13u);
    GqGePoint3d point(1, 1, 1);
    std::uint32_t kind = 0;
    // A body has kind 5, and its reference point is the origin, which replaces the (1, 1, 1)
    // passed in.
    EXPECT_TRUE(library.GetEntityReferencePoint(plate, point, kind));
    EXPECT_EQ(kind, 5u);
    EXPECT_TRUE(point == GqGePoint3d::kOrigin);
}

TEST_F(Documented, PrefersTheBodyWithTheWantedNodeId) {
    // The two blocks coincide, so the point fits the top face of both and geometry cannot choose.
    // Swapping the list while keeping id 7 shows that the node id decides, not the position.
    const QRxBODY first = Block(2, 2, 2);
    const QRxBODY second = Block(2, 2, 2);
    Wrap(first, 7);
    Wrap(second, 8);
    const GqGePoint3d top(1, 1, 2);
    const QRxENTITY first_top = test::FaceAt(first, top);
    const QRxENTITY second_top = test::FaceAt(second, top);
    QRxENTITY found;
    EXPECT_TRUE(library.FindEntityAtPoint({first, second}, top, 2, 7, found));
    EXPECT_EQ(found, first_top);
    EXPECT_TRUE(library.FindEntityAtPoint({second, first}, top, 2, 7, found));
    EXPECT_EQ(found, first_top);
    EXPECT_TRUE(library.FindEntityAtPoint({first, second}, top, 2, 0, found));
    EXPECT_EQ(found, first_top) << "without a node id the first found is taken";
    EXPECT_TRUE(library.FindEntityAtPoint({first, second}, top, 2, 9, found));
    EXPECT_EQ(found, second_top) << "where no node id matches, the last body that finds one";
    {
        // The host can settle the case in which no node id matches. This one keeps the first find,
        // so the query for id 9 that gave the second block before now gives the first.
        struct FirstKept : test::Installed<EKxWorkGeomUtil> {
            FirstKept() : Installed(HuxGuidForEKxWorkGeomUtil) {}
            bool AcceptFirst() const override { return false; }
            bool KeepFirst() const override { return true; }
            VEK::BODY* BodyOfNode(std::uint32_t) const override { return nullptr; }
        } const keep_first;
        EXPECT_TRUE(library.FindEntityAtPoint({first, second}, top, 2, 9, found));
        EXPECT_EQ(found, first_top);
    }
    EXPECT_TRUE(library.FindEntityAtPoint({first, second}, GqGePoint3d(), 5, 8, found));
    EXPECT_EQ(found, second);
    // A miss also clears the entity left in `found` by the search before.
    EXPECT_FALSE(library.FindEntityAtPoint({first, second}, GqGePoint3d(50, 0, 0), 2, 7, found));
    EXPECT_TRUE(found.IsNULL());

    std::uint32_t node_id = 0;
    // The wrapper holds the body, not the face, so a face answers with the id of its body.
    EXPECT_TRUE(library.GetEntityNodeId(second_top, node_id));
    EXPECT_EQ(node_id, 8u);
    const QRxBODY unwrapped = Block(1, 1, 1);
    EXPECT_FALSE(library.GetEntityNodeId(unwrapped, node_id));
    // The container has no wrapper for this body. Once the document's own list gives it id 12, its
    // faces resolve to that id as well.
    Bodies bodies(document);
    bodies.listed.push_back(
        document.Make<ObeZoduEntityWrapper>(unwrapped, 12, Wbx::eSolidBody, Wbx::eResultBody));
    EXPECT_TRUE(library.GetEntityNodeId(FacesOf(unwrapped).front(), node_id)) << "the document's own list";
    EXPECT_EQ(node_id, 12u);
}

TEST_F(Documented, FindsListsUpToTheFirstMiss) {
    const QRxBODY block = Block(2, 2, 2);
    const GqGePoint3d top(1, 1, 2);
    const GqGePoint3d nowhere(50, 50, 50);
    std::vector<QRxENTITY> found;
    EXPECT_TRUE(library.FindEntitiesAtPoints({block}, {}, {}, {}, found));
    EXPECT_TRUE(found.empty());
    // The search stops at the second point and keeps what it has, so the third point adds nothing
    // although it would match.
    EXPECT_FALSE(library.FindEntitiesAtPoints({block}, {top, nowhere, top}, {2, 2, 2}, {0, 0, 0}, found));
    EXPECT_EQ(found, std::vector<QRxENTITY>{test::FaceAt(block, top)});
    found.clear();
    // Points, kinds and node ids belong together by index, so lists of unequal length are refused
    // as a whole, even though the one point given would match.
    EXPECT_FALSE(library.FindEntitiesAtPoints({block}, {top}, {2, 2}, {0, 0}, found))
        << "a list that is too short";
    EXPECT_TRUE(found.empty());
}

TEST_F(Documented, FindsFreeFormElementsAgainByTheirReferences) {
    struct FreeFormBodies : Bodies {
        explicit FreeFormBodies(const test::Document& document) : Bodies(document) {}
        Wrappers TSplineWrappers(const ObeSegment*) const override { return freeForm; }
        Wrappers freeForm;
    } bodies(document);
    struct Unit : test::Installed<EKxDesignUnit> {
        explicit Unit(const test::Document& document)
            : Installed(HuxGuidForEKxDesignUnit, document), segment(document.Segment()) {}
        ObeSegment* Segment() const override { return segment; }
        ObeSegment* segment;
    } const unit(document);
    tspline::Surface* surface = nullptr;
    // The plane from (0, 0) to (4, 2) is divided 4 by 2 into unit squares. Reference points are
    // centres: (1.5, 0.5, 0) for face 1 and (2, 1, 0) for the whole body.
    ASSERT_TRUE(TSWrapper::CreatePlanePrimitive(nullptr, GqGePlane(), {0, 0, 0}, {4, 2, 0}, surface, nullptr,
                                                4, 2, false, false)
                    .ok());
    const QRxBODY body = Block(1, 1, 1);
    // The cache ties the surface to this body, whose own block shape plays no part in the checks.
    // The wrapper added next gives the body node id 21.
    TSWrapper::SetTSplineInCache(body, surface);
    bodies.freeForm.push_back(
        document.Make<ObeZoduEntityWrapper>(body, 21, Wbx::eSolidBody, Wbx::eResultBody));

    std::vector<TSxVERTEX> vertices;
    TSxBODY(body).get_all_vertices(vertices);
    std::uint32_t id = 0, kind = 9, node = 0;
    GqGePoint3d point;
    ASSERT_TRUE(library.GetTSplineEntityReference(TSxENTITY(vertices[3]), id, kind, point, node));
    EXPECT_EQ(std::make_tuple(id, kind, node), std::make_tuple(vertices[3].GetId(), 0u, 21u));
    EXPECT_TRUE(point.isEqualTo(vertices[3].get_position(false)));
    TSxENTITY found;
    ASSERT_TRUE(library.FindTSplineEntity(id, kind, point, node, &document, found));
    EXPECT_TRUE(found == TSxENTITY(vertices[3]));
    // An id whose vertex lies elsewhere finds the vertex at the point; an id of no vertex finds nothing.
    ASSERT_TRUE(library.FindTSplineEntity(vertices[0].GetId(), 0, point, node, &document, found));
    EXPECT_EQ(found.GetId(), vertices[3].GetId());
    EXPECT_FALSE(library.FindTSplineEntity(999, 0, point, node, &document, found));
    EXPECT_FALSE(library.FindTSplineEntity(id, 0, point, 22, &document, found));

    std::vector<TSxFACE> faces;
    TSxBODY(body).get_all_faces(faces);
    ASSERT_TRUE(library.GetTSplineEntityReference(TSxENTITY(faces[1]), id, kind, point, node));
    EXPECT_EQ(kind, 2u);
    EXPECT_TRUE(point.isEqualTo({1.5, 0.5, 0}));
    ASSERT_TRUE(library.GetTSplineEntityReference(TSxENTITY(TSxBODY(body)), id, kind, point, node));
    EXPECT_EQ(kind, 5u);
    EXPECT_TRUE(point.isEqualTo({2, 1, 0}));
    std::vector<TSxENTITY> results;
    EXPECT_TRUE(library.FindTSplineEntities({}, {}, {}, {}, &document, results));
    // 999 names no face, so the call fails, but the face found before it stays in the list.
    EXPECT_FALSE(library.FindTSplineEntities({faces[1].GetId(), 999}, {2, 2}, {{1.5, 0.5, 0}, {}}, {21, 21},
                                             &document, results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0] == TSxENTITY(faces[1]));
    // Takes out the entry made by SetTSplineInCache, so that it doesn't outlast the body it
    // belongs to.
    TSWrapper::ClearTSplineSurfaceCache(body, true);
}

TEST(ModellingUtil, SwitchesTheJournal) {
    EKxMIUtil& library = *EKxFind<EKxMIUtil>();
    const std::string path = qrx::get_journal_path();
    // An empty path acts as the switch that turns the journal off.
    library.SetJournalPath("");
    EXPECT_FALSE(qrx::get_journal_flag());
    EXPECT_EQ(qrx::get_journal_path(), path) << "an empty path leaves the stored one";
    EXPECT_EQ(library.InterfaceId(), HuxGuidForEKxMIUtil);
    EXPECT_EQ(library.Interfaces(), &Obe::StaticInterfaceSet());
}

}  // namespace
