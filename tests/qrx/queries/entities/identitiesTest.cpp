/*
 * Checks that a face leads to the node id of its body, and that a node id leads back to the body
 * once a body service is installed. The wrapper added to the segment's root container ties body to
 * id 7, and each lookup is tried before and after the service or context it depends on exists.
 */
#include "platform/host/bodyInterface.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/accessors.h"
#include "qrx/queries/identities.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/queries/entities/fixtures.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"

namespace {

using namespace qrx;
using namespace test;

using Identities = ModelTest;

struct Bodies : Installed<EKxBody> {
    explicit Bodies(const Document& document)
        : Installed(HuxGuidForEKxBody, document), segment(document.Segment()) {}
    // GetBody with alt false searches this segment. The alternate one is null, so the alt lookup
    // must come back null.
    ObeSegment* BodySegment() const override { return segment; }
    ObeSegment* AlternateBodySegment() const override { return nullptr; }

    ObeSegment* segment;
};

TEST_F(Identities, LeadFromAFaceToItsBodysNodeAndBack) {
    Document document;
    const ObeRef own(
        document.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true));
    const QRxSetActivePartition scope(own);
    const QRxBODY body = Cube(), unwrapped = Cube();
    const QRxFACE face = faces_of(body).front();
    auto* container = document.Make<ObeZoduEntityContainer>();
    document.Segment()->SetRoot(Obe::eEntityContainerRoot, container);
    container->AddWrapper(document.Make<ObeZoduEntityWrapper>(body, 7, Wbx::eSolidBody, Wbx::eResultBody));

    EXPECT_EQ(Activate(Passivate(face, nullptr), own), face);
    // A handle passivated with its partition does not activate against a null one.
    EXPECT_TRUE(Activate(Passivate(face, own), nullptr).IsNULL());
    EXPECT_EQ(find_node_id(face), 7u);
    EXPECT_EQ(find_node_id(unwrapped), 0u);
    EXPECT_TRUE(GetBody(&document, 7, /*alt=*/false).IsNULL());

    const Bodies bodies(document);
    EXPECT_EQ(GetBody(&document, 7, /*alt=*/false), body);
    EXPECT_TRUE(GetBody(&document, 7, /*alt=*/true).IsNULL());
    EXPECT_EQ(GetBodyId(&document, face), 7u);
    // Id 9 is found without a document, while the wrapper's 7 needed one.
    AddBodyManagementContext(body, &document, 9);
    EXPECT_EQ(GetBodyId(nullptr, face), 9u);
}

}  // namespace
