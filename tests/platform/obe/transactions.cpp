#include <gmock/gmock.h>

#include "tests/platform/obe/nodes.h"
#include "tests/support/host/document.h"

namespace {

using test::Redo;
using test::Undo;
using testing::ElementsAre;

class Transactions : public testing::Test {
protected:
    Transactions() {
        document.Transact([&] { node = document.Make<Node>(); });
    }

    std::vector<std::string> log;
    test::Document document;
    ObeRef<Node> node;
};

TEST_F(Transactions, UndoAndRedoRestoreMemoryWithoutConstructors) {
    document.Transact([&] { node->values = {1, 2}; });
    document.Transact([&] { node->values.resize(50'000, 7); });
    document.Transact([&] { delete node.Get(); });
    const int lifetime_events = Node::lifetime_events;
    EXPECT_FALSE(node.IsNull() || node.HasTarget());

    for (int round = 0; round < 2; ++round) {
        Undo();
        EXPECT_EQ(node->values.at(49'999), 7);
        Undo();
        EXPECT_THAT(node->values, ElementsAre(1, 2));
        Undo();
        EXPECT_TRUE(node->values.empty());
        Redo();
        Redo();
        EXPECT_EQ(node->values.at(49'999), 7);
        Redo();
        EXPECT_FALSE(node.HasTarget());
    }
    EXPECT_EQ(Node::lifetime_events, lifetime_events);
}

TEST_F(Transactions, AbortedChildLeavesItsParentsChanges) {
    document.Transact([&] {
        node->values = {1};
        document.Transact([&] { node->values.push_back(2); });
        document.TransactAndAbort([&] { node->values.assign(1000, 3); });
        EXPECT_THAT(node->values, ElementsAre(1, 2));
    });
    Undo();
    EXPECT_TRUE(node->values.empty());
}

TEST_F(Transactions, ReferenceNeverReachesTheNextObjectAtItsAddress) {
    const Node* address = node.Get();
    Undo();
    document.Transact([&] { ASSERT_EQ(document.Make<Node>(), address); });
    EXPECT_FALSE(node.HasTarget());
}

TEST_F(Transactions, UndoKeepsOnlyTheChangedPages) {
    std::vector<Node*> nodes(100'000);
    for (Node*& each : nodes) each = document.Make<Node>();
    document.Transact([&] { nodes[54'321]->kilograms = 2; });
    EXPECT_EQ(ObeTxnMgr::UndoMemory(), std::size_t(sysconf(_SC_PAGESIZE)));
    Undo();
    EXPECT_EQ(nodes[54'321]->kilograms, 0);
}

TEST_F(Transactions, WriteOutsideIsPermanentAndDropsTheLists) {
    node->kilograms = 3;
    EXPECT_FALSE(ObeTxnMgr::CanUndo());
    document.TransactAndAbort([&] { node->kilograms = 4; });
    EXPECT_EQ(node->kilograms, 3);
}

TEST_F(Transactions, ForkedProcessLeavesItsParentAlone) {
    document.Transact([&] { node->kilograms = 1; });
    EXPECT_EXIT((Undo(), _exit(node->kilograms == 0)), testing::ExitedWithCode(1), "");
    EXPECT_EQ(node->kilograms, 1);
}

TEST_F(Transactions, StaticPointerAndItsSegmentFollowUndo) {
    static ObeTransactedPtr<Node> pointer;
    document.Transact([&] { pointer.Set(node.Get()); });
    Undo();
    EXPECT_EQ(pointer.Get(), nullptr);
    Redo();
    EXPECT_EQ(pointer.Get(), node.Get());
}

TEST_F(Transactions, ContainersAllocateWhereTheyLie) {
    struct Rows : ObeSegmented {
        ObeVector<ObeVector<int>> rows;
    };
    const std::unique_ptr<Rows> table(new (document.Segment()) Rows);
    table->rows.push_back(ObeVector<int>{1, 2});
    node->values = ObeVector<std::int32_t>{3};
    const ObeVector<std::int32_t> local = node->values;

    EXPECT_EQ(Obe::SegmentOf(table->rows[0].data()), document.Segment());
    EXPECT_EQ(Obe::SegmentOf(node->values.data()), document.Segment());
    EXPECT_EQ(Obe::SegmentOf(local.data()), nullptr);
}

/// Logs each call with the weight that the node has at that time.
struct Witness {
    void Note(const std::string& event) const { log.push_back(event + std::to_string(int(node->kilograms))); }

    std::vector<std::string>& log;
    ObeRef<Node> node;
};

struct Bulletin : ObeTxnBulletin {
    Bulletin(const Witness& witness, std::string name)
        : ObeTxnBulletin(nullptr, Obe::SegmentOf(witness.node)), witness(witness), name(std::move(name)) {}
    ~Bulletin() override { witness.Note(name + " gone "); }
    void Commit() override { witness.Note(name + " commit "); }
    void Abort() override { witness.Note(name + " abort "); }
    void Undo() override { witness.Note(name + " undo "); }
    void Redo() override { witness.Note(name + " redo "); }

    Witness witness;
    std::string name;
};

struct Observer : ObeTxnObserver {
    explicit Observer(const Witness& witness) : witness(witness) {}
    HuxResult OnEnd(const ObeTxn& transaction) override {
        witness.Note(transaction.IsOutermost() ? "end " : "nested ");
        return {};
    }
    void OnAbort(const ObeTxn&) override { witness.Note("abort "); }
    HuxResult OnUndo() override {
        witness.Note("undo ");
        return {};
    }
    void OnRedo(const ObeTxn&) override { witness.Note("redo "); }
    void OnPreClearUndoneTxns() override { witness.Note("dropping redo "); }
    void OnPostClearUndoneTxns() override { witness.Note("redo dropped "); }
    void OnPreClearDoneTxns() override { witness.Note("dropping undo "); }
    void OnPostClearDoneTxns() override { witness.Note("undo dropped "); }

    Witness witness;
};

TEST_F(Transactions, ObserversAndBulletinsAreCalledInOrder) {
    const Witness witness{log, node};
    const Observer observer(witness);
    const auto take_log = [&] { return std::exchange(log, {}); };

    document.Transact([&] {
        node->kilograms = 1;
        new Bulletin(witness, "a");
        document.Transact([&] { new Bulletin(witness, "b"); });
    });
    EXPECT_THAT(take_log(), ElementsAre("nested 1", "end 1", "a commit 1", "b commit 1"));
    Undo();
    EXPECT_THAT(take_log(), ElementsAre("undo 1", "b undo 1", "a undo 1"));
    Redo();
    EXPECT_THAT(take_log(), ElementsAre("a redo 1", "b redo 1", "redo 1"));
    Undo();
    log.clear();
    document.TransactAndAbort([&] {
        node->kilograms = 2;
        new Bulletin(witness, "c");
    });
    EXPECT_THAT(take_log(), ElementsAre("dropping redo 0", "b gone 0", "a gone 0", "redo dropped 0",
                                        "abort 2", "c abort 2", "c gone 0"));
    // The undo list is dropped around its observers; with nothing to drop they hear nothing.
    ObeTxnMgr::ClearTxns();
    take_log();
    document.Transact([&] { node->kilograms = 3; });
    EXPECT_THAT(take_log(), ElementsAre("end 3"));
    ObeTxnMgr::ClearTxns();
    EXPECT_THAT(take_log(), ElementsAre("dropping undo 3", "undo dropped 3"));
    ObeTxnMgr::ClearTxns();
    EXPECT_THAT(take_log(), ElementsAre());
}

TEST_F(Transactions, CacheRefreshedAfterARestoreDoesNotCostTheRedo) {
    struct Cache : ObeTransactedData {
        explicit Cache(ObeRef<Node> node) : ObeTransactedData(Obe::SegmentOf(node)), node(node) {}
        void InvalidateData() override { doubled.clear(); }
        void ValidateData() override { doubled.assign(5000, 2 * node->kilograms); }

        ObeRef<Node> node;
        ObeVector<double> doubled;
    };
    const Cache* cache = new (document.Segment()) Cache(node);
    for (const double weight : {1, 2}) document.Transact([&] { node->kilograms = weight; });

    for (const auto& [roll, doubled] : {std::pair{&Undo, 2}, {&Undo, 0}, {&Redo, 2}, {&Redo, 4}}) {
        roll();
        EXPECT_EQ(cache->doubled.back(), doubled);
    }
}

TEST_F(Transactions, SegmentEndsWithItsBulletinsThenItsTerminators) {
    struct Terminator : ObeTerminator {
        Terminator(const Witness& witness, std::uint8_t order)
            : ObeTerminator(Obe::SegmentOf(witness.node), order), witness(witness) {}
        void OnTerm(Obe::ESituation) override { witness.Note("term" + std::to_string(Order()) + " "); }

        Witness witness;
    };
    const Witness witness{log, node};
    document.Transact([&] {
        for (const std::uint8_t order : {115, 7}) new (document.Segment()) Terminator(witness, order);
    });
    document.TransactAndAbort([&] { new (document.Segment()) Terminator(witness, 50); });
    new Bulletin(witness, "a");

    EXPECT_TRUE(Obe::DeleteSegment(Obe::TransientSegment(Obe::eTransacted)).IsError());
    EXPECT_TRUE(Obe::DeleteSegment(document.Segment()).IsOk());
    EXPECT_THAT(log, ElementsAre("a gone 0", "term7 0", "term115 0"));
    EXPECT_FALSE(node.HasTarget() || ObeTxnMgr::CanUndo());
}

}  // namespace
