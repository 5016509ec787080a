/*
 * Checks QRxImport by describing a known body to it through the data interfaces and comparing what
 * it builds with the original. Description answers the importer's questions from the kernel's own
 * topology: Faces leads to loops, loops to edge uses, and edges to vertices and curves. The parts
 * are made when first asked for and point back to their Description, which holds the shared table
 * of parts and the two settings that spoil the data on purpose.
 */
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/import.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;

/// Describes an existing body, with a new object for each of its entities.
class Description : public BodyDataInterface {
public:
    explicit Description(const QRxBODY& body) : body_(xqrx::GetPointer(body)) {}

    std::vector<FaceDataInterface*> Faces() const override {
        std::vector<FaceDataInterface*> faces;
        for (const FACE* face : VEK::faces_of(body_)) faces.push_back(Of<Face>(face));
        return faces;
    }

    // Makes each face return a null surface, to imitate a source that lacks geometry.
    bool hidesSurfaces = false;
    // Added to each vertex position but not to the curves, so a nonzero value pulls the vertices
    // off their edges.
    VEK::vector vertexError;

private:
    template <class Interface, class Entity>
    struct Part : Interface {
        const Entity* entity;
        // Parts keep this address, so the Description has to stay alive and in place while they
        // are in use.
        const Description* whole;
    };
    struct Vertex : Part<VertexDataInterface, VERTEX> {
        VEK::position Point() const override { return entity->coords() + whole->vertexError; }
    };
    struct Edge : Part<EdgeDataInterface, EDGE> {
        VertexDataInterface* Start() const override { return whole->Of<Vertex>(entity->start()); }
        VertexDataInterface* End() const override { return whole->Of<Vertex>(entity->end()); }
        const VEK::curve* Curve() const override { return entity->equation(); }
        bool Reversed() const override { return entity->reversed(); }
    };
    struct Loop : Part<LoopDataInterface, LOOP> {
        std::vector<EdgeUse> Edges() const override {
            std::vector<EdgeUse> uses;
            // The flag here is the direction of the edge within this loop; Edge::Reversed is
            // separate and relates the edge to its curve.
            for (const COEDGE* coedge : entity->coedges())
                uses.push_back({whole->Of<Edge>(coedge->edge()), coedge->reversed()});
            return uses;
        }
    };
    struct Face : Part<FaceDataInterface, FACE> {
        const VEK::surface* Surface() const override {
            return whole->hidesSurfaces ? nullptr : entity->equation();
        }
        bool Reversed() const override { return entity->reversed(); }
        std::vector<LoopDataInterface*> Loops() const override {
            std::vector<LoopDataInterface*> loops;
            for (const LOOP* loop : entity->loops()) loops.push_back(whole->Of<Loop>(loop));
            return loops;
        }
    };

    template <class Kind, class Entity>
    Kind* Of(const Entity* entity) const {
        // The table makes repeated questions about one entity return one object, so an edge shared
        // by two faces is seen as the same edge from both. A new entry starts as null, and the
        // reference lets it be filled in place. The table is mutable because const queries add to
        // it.
        EntityDataInterface*& known = parts_[entity];
        if (!known) {
            Kind* part = new Kind;
            part->entity = entity;
            part->whole = this;
            known = part;
        }
        // The cast is unchecked, so an entity must be asked for with the same Kind each time.
        return static_cast<Kind*>(known);
    }

    const BODY* body_;
    mutable std::map<const ENTITY*, EntityDataInterface*> parts_;
};

using Imports = ModelTest;

TEST_F(Imports, BuildsTheBodyThatIsDescribed) {
    // The cone's second radius is 0, so it ends in a point.
    for (const QRxBODY& original :
         {DrilledPlate(), HollowCube(), Cone({}, {0, 0, 5}, 3, 0), United(Cube(), Torus({30, 0, 0}, 5, 1))}) {
        Description description(original);
        RecordingTagManager tags(2);
        QRxBODY body;
        std::list<ImportResult> findings;
        ASSERT_OK(QRxImport(&tags).compute(&description, body, findings));
        EXPECT_TRUE(is_solid_of(body, volume(original)));
        EXPECT_EQ(counts(body), counts(original));
        EXPECT_EQ(std::ssize(tags.faces), counts(body).faces);
        EXPECT_TRUE(findings.empty());
    }
}

TEST_F(Imports, ReportsWhatItHadToTolerateAndWhatStoppedIt) {
    Description loose(Cube()), faulty(Cube());
    // An offset of 5e-5 must still import, with a finding about it, whereas a missing surface
    // stops the import.
    loose.vertexError = {5e-5, 0, 0};
    faulty.hidesSurfaces = true;
    QRxBODY body;
    std::list<ImportResult> findings;
    EXPECT_TRUE(FailedWith(QRxImport().compute(&faulty, body, findings), 0xE0120147));
    EXPECT_TRUE(body.IsNULL());
    // Hiding the surfaces of a cube gives one finding for each of its six faces, so the import
    // does not stop at the first.
    ASSERT_EQ(findings.size(), 6u);
    EXPECT_EQ(findings.front().kind, ImportResult::Kind::kMissingGeometry);

    ASSERT_OK(QRxImport().compute(&loose, body, findings));
    // The list still came in with the earlier findings, so the newest is read from the back.
    EXPECT_EQ(findings.back().kind, ImportResult::Kind::kTolerantVertex);
}

}  // namespace
