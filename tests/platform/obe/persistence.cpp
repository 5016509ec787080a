#include <list>

#include <gmock/gmock.h>

#include "platform/hux/exception.h"
#include "platform/obe/auxData.h"
#include "platform/obe/migrator.h"
#include "tests/platform/obe/nodes.h"
#include "tests/support/host/anotherProcess.h"
#include "tests/support/host/document.h"

namespace {

using test::AsVersion;
using test::Bytes;
using test::Document;
using testing::ElementsAre;

/// Two nodes in a cycle that share a leaf. The root refers forward, and into another segment.
struct Ring : Document {
    Ring() {
        Node* first = Make<Node>();
        Node* second = new (ObeMeta<Node>::Get(), CreateSegment()) Node;
        first->kilograms = 1.5;
        first->values = {4, 5, 6};
        first->next = second;
        second->next = first;
        first->leaves[7] = second->leaves[8] = Make<Leaf>();
        first->leaves[7]->text = L"Ø \U0001F529";
        first->SetObAuxData(new ObeAuxData);
        first->GetObAuxData()->SetValue("checked", true);
        Segment()->SetRoot(Obe::eFeatureComponentRoot, first);
    }
};

Node* RootOf(const Document& document) {
    return ObeRef<Node>::Cast(document.Segment()->Root(Obe::eFeatureComponentRoot)).Get();
}

void ExpectRing(Node* first) {
    ASSERT_TRUE(first && first->next.HasTarget());
    EXPECT_THAT(first->values, ElementsAre(4, 5, 6));
    EXPECT_NE(first->next.Get(), first);
    EXPECT_EQ(first->next->next.Get(), first);
    EXPECT_EQ(first->leaves.at(7), first->next->leaves.at(8));
    EXPECT_TRUE(first->leaves.at(7)->text == L"Ø \U0001F529");
    bool checked = false;
    EXPECT_TRUE(first->GetObAuxData()->GetValue("checked", checked) && checked);
}

/// The code of the exception that opening the bytes throws, or 0.
std::uint32_t LoadFailure(const Bytes& bytes) {
    try {
        const Document document(bytes);
        return 0;
    } catch (const HuxException& exception) {
        return exception.Code();
    }
}

constexpr std::uint32_t kDamaged = 0xE00203E8;

TEST(Persistence, GraphLoadsEqualInAnotherProcess) {
    test::CheckInAnotherProcess([] { return Ring().Save(); },
                                [](const Bytes& saved) {
                                    const Document document(saved);
                                    ExpectRing(RootOf(document));
                                    EXPECT_EQ(RootOf(document)->kilograms, 1.5);
                                    EXPECT_EQ(Obe::SegmentOf(RootOf(document)->next),
                                              document.Segments().at(1));
                                });
}

TEST(Persistence, OnlyTheOlderLevelOfAChainMigrates) {
    const Document document(Ring().Save({AsVersion<Weighed>(0, [](const Weighed&, ObeStream& stream) {
        stream.SaveBase();
        stream << std::int32_t{250} << std::string("a field that the reader does not know");
    })}));
    ExpectRing(RootOf(document));
    EXPECT_EQ(RootOf(document)->kilograms, 0.25);
    EXPECT_TRUE(RootOf(document)->migrated);
}

TEST(Persistence, ReferenceToAnUnsavedObjectReachesNothing) {
    Ring ring;
    const Node elsewhere;
    RootOf(ring)->next = &elsewhere;
    const Document document(ring.Save());
    EXPECT_FALSE(RootOf(document)->next.IsNull() || RootOf(document)->next.HasTarget());
}

TEST(Persistence, ObjectsThatAClassSeedsAreSavedWithIt) {
    Ring ring;
    Node elsewhere;
    elsewhere.kilograms = 4;
    RootOf(ring)->next = &elsewhere;
    RootOf(ring)->keeps_next = true;
    const Document document(ring.Save());
    ASSERT_TRUE(RootOf(document)->next.HasTarget());
    EXPECT_EQ(RootOf(document)->next->kilograms, 4);
    EXPECT_EQ(Obe::SegmentOf(RootOf(document)->next), document.Segment());
}

TEST(Persistence, EveryTruncationThrows) {
    for (Bytes bytes = Ring().Save(); !bytes.empty();) {
        bytes.pop_back();
        ASSERT_EQ(LoadFailure(bytes), kDamaged) << bytes.size();
    }
}

TEST(Persistence, BadRecordsThrow) {
    const auto node_with = [](std::uint32_t value_count, std::uint32_t next_index) {
        return AsVersion<Node>(2, [=](const Node& node, ObeStream& stream) {
            stream.SaveBase();
            stream << ObeTypeCode::kVector << value_count << next_index << node.leaves;
        });
    };
    const struct {
        const char* fault;
        test::RecordFormat format;
        std::uint32_t code;
    } kCases[] = {
        {"none", node_with(0, 1), 0},
        {"huge count", node_with(0xFFFFFFFF, 1), kDamaged},
        {"index out of range", node_with(0, 4), kDamaged},
        {"index of another class", node_with(0, 3), kDamaged},
        {"newer version", AsVersion<Leaf>(1, &Leaf::Save), 0xE00203ED},
    };
    const Ring ring;
    for (const auto& [fault, format, code] : kCases)
        EXPECT_EQ(LoadFailure(ring.Save({format})), code) << fault;
}

TEST(Persistence, ScheduledMigratorRunsOnEachRestoredSegment) {
    struct Migrator : ObeSegmentMigrator {
        Migrator() : ObeSegmentMigrator(L"Doubler") {}
        void Migrate(ObeSegmentMigrationContext* context) override {
            EXPECT_EQ(Obe::SegmentMigrationContext(context->Segment(), *this), context);
            if (Node* root = ObeRef<Node>::Cast(context->Segment()->Root(Obe::eFeatureComponentRoot)).Get())
                root->next->next->kilograms *= 2;
        }
    } migrator;
    const Document document(Ring().Save(), {L"Doubler"});
    EXPECT_EQ(RootOf(document)->kilograms, 3);
    EXPECT_EQ(Obe::SegmentMigrationContext(document.Segment(), migrator), nullptr);
}

TEST(Persistence, AMigratorsSpecialContextIsUsedAndLeftToIt) {
    struct Context : ObeSegmentMigrationContext {
        using ObeSegmentMigrationContext::ObeSegmentMigrationContext;
        int runs = 0;
    };
    struct Migrator : ObeSegmentMigrator {
        Migrator() : ObeSegmentMigrator(L"Keeper") {}
        ObeSegmentMigrationContext* SpecialContext(ObeSegment* segment) override {
            return &contexts.emplace_back(segment);
        }
        void Migrate(ObeSegmentMigrationContext* context) override { ++static_cast<Context*>(context)->runs; }
        std::list<Context> contexts;
    } migrator;
    const Document document(Ring().Save(), {L"Keeper"});
    ASSERT_EQ(migrator.contexts.size(), 2);
    for (const Context& context : migrator.contexts) EXPECT_EQ(context.runs, 1);
    EXPECT_EQ(migrator.contexts.front().Segment(), document.Segment());
}

TEST(Cloning, KeepsSharingAndCycles) {
    const Document target;
    Node* clone;
    {
        const Ring ring;
        ObeCloneCommander commander(target.Segment());
        clone = commander.ClonePtr(RootOf(ring));
        EXPECT_TRUE(commander.Finish().IsOk());
    }
    ExpectRing(clone);
    EXPECT_EQ(target.All<Node>().size(), 2);
}

}  // namespace
