/*
 * Checks the ways to name an entity without holding it: passive handles with a type and an id,
 * old-style tags made from positions, and transient tags on a copy. The fixture drills the block
 * of a Part and serves as the synchronizer itself, so a handle given `this` can look up its entity
 * in that body. Expected faces are named by their position in FacesOf, from 0 to 6 on the drilled
 * block.
 */
#include "platform/vek/api/attrib.h"
#include "platform/vek/model/namedAttrib.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/transientTags.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/qrx/session/documents/part.h"

namespace {

using Handle = QRxSynchronizedDualCurrency;

class Tags : public test::ModelTest, public QRxDualCurrencySynchronizer {
protected:
    Tags() { Drill(body); }

    QRxBODY& GetBody(QRxBODY& out) const override { return out = body; }
    bool HasBody() const override { return true; }
    void* GetBodyNode() const override { return nullptr; }

    QRxENTITY Face(std::size_t position) const { return FacesOf(body).at(position); }

    Part part;
    // Read from `part`, which therefore has to be declared first.
    const QRxBODY body = part.Body();
};

TEST_F(Tags, PassiveHandlesFindTheirEntities) {
    QRxDualCurrency passive(Face(2), QRxDualCurrency::eUnknown);
    EXPECT_EQ(passive.Type(), QRxDualCurrency::eFace);
    passive.Passivate(part.partition);
    ASSERT_TRUE(passive.IsPassivated());

    // With 1 as last argument, id 9 finds face 2 and 4 * 7 finds nothing. Dividing by 4 gives the
    // position: 9 / 4 is 2, while 7 is one past the last face. A negative id or an unknown one
    // also gives a null entity, as does a handle without a synchronizer, which has no body to
    // search.
    const std::pair<Handle, QRxENTITY> kCases[] = {
        {{passive, this, -1}, Face(2)},
        {{passive, this, 2}, Face(2)},
        {{passive, nullptr, -1}, {}},
        {{{QRxDualCurrency::eFace, 9}, this, 1}, Face(2)},
        {{{QRxDualCurrency::eFace, 4 * 7}, this, 1}, {}},
        {{{QRxDualCurrency::eFace, -8}, this, 0}, {}},
        {{QRxDualCurrency::eFace, 12345, this}, {}},
        {{QRxDualCurrency::eBody, -1, this}, body},
    };
    for (const auto& [handle, entity] : kCases) EXPECT_EQ(handle.GetEntity(), entity);
    EXPECT_EQ(Handle(passive, this, -1), Handle(Face(2)));
    EXPECT_EQ(Handle(passive, nullptr, -1), Handle());
    EXPECT_EQ(Handle(Face(2)).Database(), &part);

    // A handle with a live entity comes before the passive ones. Among those the type decides
    // first, which puts edge 800 after face 901, then the id, then the synchronizer, with null
    // lowest. Each neighbouring pair is tried both ways round, so that equal handles would fail
    // too.
    const Handle ascending[] = {Face(0),
                                {QRxDualCurrency::eFace, 900, nullptr},
                                {QRxDualCurrency::eFace, 900, this},
                                {QRxDualCurrency::eFace, 901, this},
                                {QRxDualCurrency::eEdge, 800, this}};
    for (std::size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_TRUE(ascending[i - 1] < ascending[i] && !(ascending[i] < ascending[i - 1])) << i;
}

TEST_F(Tags, OldStyleTagsNamePositions) {
    std::int32_t tag = 0;
    ASSERT_TRUE(qrx::FindEntityTagOldStyle(Face(2), tag));
    // The top three bits give the kind, and the rest the position: 0x20000002 is kind 1, position
    // 2. The id 12 in the next check leads to position 3.
    EXPECT_EQ(tag, 0x20000002);
    EXPECT_TRUE(qrx::FindEntityTagOldStyle({QRxDualCurrency::eFace, 12, this}, tag) && tag == 0x20000003);

    QRxBODY copy;
    ASSERT_OK(qrx::copy_body(body, copy, partition));
    QRxENTITY found;
    EXPECT_TRUE(qrx::FindTaggedEntityOldStyle(copy, 0x20000002, found) && found == FacesOf(copy)[2]);
    // One tag for each of the other kinds that can be found, led there and back. From 0x80000001
    // on they are negative as std::int32_t, hence the cast before comparing.
    for (const std::uint32_t wanted :
         {0x0U, 0x40000003U, 0x60000000U, 0x80000001U, 0xA0000005U, 0xC0000004U}) {
        EXPECT_TRUE(qrx::FindTaggedEntityOldStyle(copy, wanted, found) &&
                    qrx::FindEntityTagOldStyle(found, tag));
        EXPECT_EQ(static_cast<std::uint32_t>(tag), wanted);
    }
    // Position 7 is one past the last of the seven faces, and kind 7 finds nothing.
    for (const std::uint32_t absent : {0x20000007U, 0xE0000000U})
        EXPECT_FALSE(qrx::FindTaggedEntityOldStyle(copy, absent, found));
}

TEST_F(Tags, TransientTagsLeadFromAScratchCopyBackToTheDocument) {
    QRxBODY copy;
    ASSERT_OK(qrx::copy_body(body, copy, QRxScratchPartition::GetScratchPartition()));
    std::int32_t tag = 0;
    // A fresh copy carries no tags, so the tag found later can only come from the attach call
    // below.
    EXPECT_FALSE(qrx::FindEntityTag(QRxENTITY(FacesOf(copy)[6]), tag));
    ASSERT_TRUE(qrx::AttachTransientTagsToBody(body, copy, true));
    KAPI_GENERIC_NAMED_ATTRIB::add(xqrx::GetPointer(QRxENTITY(FacesOf(copy)[6])), "colour", {});

    // The cleaning must take the named attribute and spare the transient tag, which is then looked
    // up in the partition of the document and leads to the original face.
    ASSERT_TRUE(qrx::MakeCleanBodyExceptTransientTags(copy));
    const QRxENTITY face = FacesOf(copy)[6];
    EXPECT_EQ(VEK::find_named_attrib(xqrx::GetPointer(face), "colour"), nullptr);
    QRxENTITY original;
    EXPECT_TRUE(qrx::FindEntityTag(face, tag) && qrx::FindTaggedEntity(part.partition, tag, original));
    EXPECT_EQ(original, Face(6));
    // The plain block has six faces against seven, so the two bodies do not match and the call
    // refuses.
    EXPECT_FALSE(qrx::AttachTransientTagsToBody(body, MakeBlock(partition), true));
}

}  // namespace
