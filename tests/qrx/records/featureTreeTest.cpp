/*
 * Builds small feature trees, saves them and checks what a load makes of them, besides editing,
 * copying and dumping them directly. A component holds features under their ids, and features hold
 * child features in the same way, so a path of ids leads to any depth. Old releases are imitated
 * by writing records in an earlier layout, which the loader and the migrators then have to
 * convert. Damaged records use the same means. Where type conversion, patterns, units or derived
 * parts depend on the host, a helper object supplies the host's side while it lives.
 */
#include <gtest/gtest.h>

#include "platform/hux/exception.h"
#include "platform/obe/auxData.h"
#include "platform/obe/data.h"
#include "qrx/records/derivedComponent.h"
#include "qrx/records/featureTree.h"
#include "qrx/records/holeFeatures.h"
#include "qrx/records/migrators.h"
#include "qrx/records/patternFeatures.h"
#include "tests/qrx/records/hostUtilities.h"

namespace {

using records_test::FeatureTypes;
using records_test::Load;
using records_test::RootOf;

constexpr std::uint16_t kPolarType = 40;

std::vector<std::uint32_t> IdsOf(const std::vector<QRxBrepFeature*>& features) {
    std::vector<std::uint32_t> ids;
    for (const QRxBrepFeature* feature : features) ids.push_back(feature->NodeId());
    return ids;
}

struct FeatureTree : testing::Test {
    // Creates the object in the document, a plain feature unless another class is named: Make(9,
    // 2) has id 9 and type 2.
    template <class T = QRxBrepFeature, class... Arguments>
    T* Make(Arguments&&... arguments) {
        return document.Make<T>(std::forward<Arguments>(arguments)...);
    }

    // The component is made by the document, so the document has to be declared first.
    test::Document document;
    QRxBrepComponent* component = Make<QRxBrepComponent>();
};

TEST_F(FeatureTree, FindsPathsAcrossSegmentsAfterALoad) {
    // Makes type 40 count as a pattern, which the path search below relies on.
    const records_test::Patterns patterns({kPolarType});
    const FeatureTypes types;
    ObeSegment* second_segment = document.CreateSegment();
    // This tree lives in a segment of its own, and the flat pattern in the first segment only
    // points to it. After a load both ways to feature 11 have to end at the same object.
    auto* flat_component = new (ObeMeta<QRxBrepComponent>::Get(), second_segment) QRxBrepComponent;
    flat_component->Add(new (ObeMeta<QRxBrepFeature>::Get(), second_segment) QRxBrepFeature(11, 3));
    second_segment->SetRoot(Obe::eFeatureComponentRoot, flat_component);
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);

    QRxHoleData hole;
    hole.SetHoleDiameter(6);
    component->Add(Make<QRxBrepHole>(hole, 5, 1));
    component->Add(Make<QRxBrepPolarPattern>(QRxPolarPatternData(), 7, kPolarType));
    QRxBrepFeature* parent = Make(9, 2);
    parent->Add(Make(2, 4));
    component->Add(parent);
    component->Add(Make<QRxBrepFlatPatternFeature>(12, 6, flat_component));

    test::Document loaded;
    const std::vector<ObeSegment*> segments = Load(loaded, document.Save());
    ASSERT_EQ(segments.size(), 2u);
    const auto* tree = RootOf<QRxBrepComponent>(segments[0]);
    const auto* flat_tree = RootOf<QRxBrepComponent>(segments[1]);
    ASSERT_TRUE(tree && flat_tree);

    EXPECT_EQ(IdsOf(tree->GetChildFeatures()), (std::vector<std::uint32_t>{5, 7, 9, 12}));
    EXPECT_EQ(tree->GetFeature({9, 2}), tree->Find(9)->Find(2));
    EXPECT_EQ(tree->GetFeature({9, 2})->FeatureType(), 4);
    // The pattern 7 has no child 5, so the search for 5 goes on at the level of the pattern
    // itself. The hole 5 is no pattern, so under {5, 9} the search doesn't return to that level
    // and finds nothing.
    EXPECT_EQ(tree->GetFeature({7, 5}), tree->Find(5)) << "a pattern is passed over";
    EXPECT_EQ(dynamic_cast<const QRxBrepHole&>(*tree->GetFeature({7, 5})).Data().GetHoleDiameter(), 6);
    EXPECT_EQ(tree->GetFeature({5, 9}), nullptr) << "a plain feature is not";
    EXPECT_EQ(tree->GetFeature({}), nullptr);
    const auto* flat = dynamic_cast<const QRxBrepFlatPatternFeature*>(tree->Find(12));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->Find(11), flat_tree->Find(11));
    EXPECT_EQ(flat->Find(12), nullptr);
    EXPECT_EQ(tree->GetFeature({12, 11}), flat_tree->Find(11));

    std::vector<std::uint16_t> found;
    // The search breaks off at 99, and from there on the entries get the default type, even 2,
    // which does exist below 9. The next call replaces the list instead of extending it.
    EXPECT_FALSE(tree->GetFeatureTypes({9, 99, 2}, found));
    EXPECT_EQ(found, (std::vector<std::uint16_t>{2, FeatureTypes::kDefault, FeatureTypes::kDefault}));
    EXPECT_TRUE(tree->GetFeatureTypes({9, 2}, found));
    EXPECT_EQ(found, (std::vector<std::uint16_t>{2, 4}));
}

TEST_F(FeatureTree, WritesOnlyTheTagAndTheCountOfAnEmptyComponent) {
    ObeStream whole;
    whole.SaveRecord(*ObeMeta<QRxBrepComponent>::Get(), component);
    ObeStream base;
    base.SaveRecord(*ObeMeta<ObeIDed>::Get(), static_cast<ObeIDed*>(component));
    // The frame's length, the base record, the tag and the count, and the two unit codes.
    ASSERT_EQ(whole.Bytes().size(), 4 + base.Bytes().size() + 16);
    // Skips the frame's length and the base record. An empty map ends after its count, without the
    // key and value codes that WriteEntries puts next.
    whole.Seek(4 + base.Bytes().size(), ObeStream::eFromStart);
    EXPECT_EQ(whole.Read<std::uint32_t>(), 0x30000006u);
    EXPECT_EQ(whole.Read<std::uint32_t>(), 0u);

    test::Document loaded;
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    EXPECT_TRUE(RootOf<QRxBrepComponent>(Load(loaded, document.Save())[0])->Features().empty());
}

TEST_F(FeatureTree, AddsAndReplacesWithoutLosingFeatures) {
    QRxBrepFeature* first = Make(3, 1);
    ASSERT_TRUE(component->Add(first));
    QRxBrepFeature* same_id = Make(3, 2);
    // The id is taken, so the first holder stays. The refused feature remains usable and goes into
    // Replace further down.
    EXPECT_FALSE(component->Add(same_id));
    EXPECT_FALSE(component->Add(nullptr));
    EXPECT_FALSE(component->Replace(nullptr));
    EXPECT_EQ(component->Find(3), first);

    first->Add(Make(30, 1));
    // Old and new feature are the same object here, so deleting the old one would destroy the new
    // one along with child 30.
    EXPECT_TRUE(component->Replace(first)) << "replacing a feature by itself keeps it";
    EXPECT_EQ(component->Find(3), first);
    EXPECT_EQ(IdsOf(first->GetChildFeatures()), std::vector<std::uint32_t>{30});

    same_id->Add(Make(31, 1));
    EXPECT_TRUE(component->Replace(same_id));
    EXPECT_EQ(component->Find(3), same_id);
    EXPECT_EQ(IdsOf(same_id->GetChildFeatures()), std::vector<std::uint32_t>{30})
        << "the old feature's children move over and the new one's own are gone";
    EXPECT_TRUE(component->Replace(Make(4, 1))) << "a new id is added";
    component->Remove(4);
    // Removing an id that isn't there changes nothing.
    component->Remove(99);
    EXPECT_EQ(IdsOf(component->GetChildFeatures()), std::vector<std::uint32_t>{3});
}

TEST_F(FeatureTree, CopiesFeaturesButNotFlatPatterns) {
    QRxBrepFeature* feature = Make(1, 1);
    feature->Add(Make(2, 1));
    feature->Add(Make<QRxBrepFlatPatternFeature>(3, 1, component));
    // The copy belongs to the caller, hence the unique_ptr, although it is built in the segment.
    // Children are copied as well, except for the flat pattern, whose own MakeCopy returns null.
    const std::unique_ptr<QRxBrepFeature> copy(feature->MakeCopy(document.Segment()));
    EXPECT_EQ(IdsOf(copy->GetChildFeatures()), std::vector<std::uint32_t>{2});
    EXPECT_NE(copy->Find(2), feature->Find(2));
    EXPECT_EQ(feature->Find(3)->MakeCopy(document.Segment()), nullptr);

    // Through the reference, source and target are one object; clearing the children before
    // copying them would leave it empty.
    const QRxBrepFeature& same = *feature;
    *feature = same;
    EXPECT_EQ(IdsOf(feature->GetChildFeatures()), (std::vector<std::uint32_t>{2, 3}))
        << "assigning a feature to itself keeps its children";

    // A component that is assigned keeps what it holds and takes the rest.
    component->Add(Make(1, 9));
    QRxBrepComponent* other = Make<QRxBrepComponent>();
    // Both components hold id 1, with types 9 and 5. The target's type 9 stays, and only feature 6
    // is taken over.
    other->Add(Make(1, 5));
    other->Add(Make(6, 5));
    *component = *other;
    EXPECT_EQ(component->Find(1)->FeatureType(), 9);
    EXPECT_EQ(IdsOf(component->GetChildFeatures()), (std::vector<std::uint32_t>{1, 6}));
}

TEST_F(FeatureTree, RemovesDerivedComponentsOnlyWhereTheHostAllows) {
    // -1 is a host without the utility, 0 one that refuses and 1 one that allows. A missing
    // utility counts as a refusal: RemoveAll takes the plain feature in each round but leaves the
    // derived component unless the host allows it.
    for (const int host : {-1, 0, 1}) {
        SCOPED_TRACE(host);
        component->Add(Make(1, 1));
        component->Add(Make<QRxBrepDerivedComponent>(QRxDerivedComponentData(), 2, 1));
        const auto derived_parts =
            host < 0 ? nullptr : std::make_unique<records_test::DerivedParts>(host == 1);
        component->RemoveAll();
        EXPECT_EQ(IdsOf(component->GetChildFeatures()),
                  host == 1 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{2});
        // Takes out the derived component that RemoveAll may have left, so that the next round can
        // add its own under id 2.
        component->Remove(2);
    }
}

TEST_F(FeatureTree, FillsUnitTextsFromTheirCodes) {
    {
        // The host's utility exists only inside this block and turns mm into code 3 and deg into
        // code 7. The record holds just the codes, so loading has to fill in the texts from them.
        const records_test::Units units;
        component->SetUnitLength(L"mm");
        component->SetUnitAngle(L"deg");
        EXPECT_EQ(component->UnitLengthEnumValue(), 3);
        EXPECT_EQ(component->UnitAngleEnumValue(), 7);
        document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
        test::Document loaded;
        auto* tree = RootOf<QRxBrepComponent>(Load(loaded, document.Save())[0]);
        EXPECT_EQ(tree->UnitLengthEnumValue(), 3);
        EXPECT_EQ(tree->GetUnitLength(), L"mm");
        EXPECT_EQ(tree->GetUnitAngle(), L"deg");
        component->SetUnitLength(L"");
        EXPECT_EQ(component->UnitLengthEnumValue(), 0);
    }
    component->SetUnitAngle(L"rad");
    EXPECT_EQ(component->UnitAngleEnumValue(), 7) << "without the host's utility the code stays";
}

// Old records, as the releases before wrote them.

test::RecordFormat FeatureAsVersion(std::uint16_t version) {
    // Writes a feature in the layout of the given version: base, id, type, children. Version 0
    // keeps the type in a single byte, so types used with it must not exceed 255.
    return test::AsVersion<QRxBrepFeature>(version,
                                           [version](const QRxBrepFeature& feature, ObeStream& stream) {
                                               stream.SaveBase();
                                               stream << feature.NodeId();
                                               if (version == 0)
                                                   stream << static_cast<std::uint8_t>(feature.FeatureType());
                                               else
                                                   stream << feature.FeatureType();
                                               stream << feature.Children();
                                           });
}

TEST_F(FeatureTree, ConvertsTheTypesOfOldFeatures) {
    QRxBrepFeature* feature = Make(8, 5);
    feature->Add(Make(9, 6));
    component->Add(feature);
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    const FeatureTypes types;
    struct Case {
        std::uint16_t version;
        std::uint16_t type;
    };
    // Each older version has a conversion of its own, which shows in the thousands: type 5 loads
    // as 1005 from version 0 and as 4005 from version 3. Version 4 leaves it at 5.
    for (const Case& c : {Case{0, 1005}, Case{1, 2005}, Case{2, 3005}, Case{3, 4005}, Case{4, 5}}) {
        SCOPED_TRACE(c.version);
        test::Document loaded;
        const auto* tree =
            RootOf<QRxBrepComponent>(Load(loaded, document.Save({FeatureAsVersion(c.version)}))[0]);
        EXPECT_EQ(tree->Find(8)->FeatureType(), c.type);
        EXPECT_EQ(tree->GetFeature({8, 9})->NodeId(), 9u);
    }
}

TEST_F(FeatureTree, RemapsTheTypesOfRelease24OnlyForTheVersionBefore) {
    QRxHoleData hole;
    hole.SetHoleDepth(12);
    component->Add(Make<QRxBrepHole>(hole, 8, 5));
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    const std::vector<std::wstring> migrator{L"QRxFixCmRdBrepFeaturesMigrator"};
    struct Case {
        std::uint16_t version;
        std::int32_t release;
        bool marked;
        std::uint16_t type;
        // One entry for each time a conversion was asked for, so an empty list means that the
        // migrator left the feature alone.
        std::vector<bool> older_than_24;
    };
    // The migrator changes version 4 only, where 5 becomes 105; the release merely sets the flag
    // passed along. A mark in the auxiliary data keeps it from converting again. Versions 0 to 3
    // get their types from the conversion on load, so version 3 gives 4005 and not a value
    // converted twice.
    const Case cases[] = {
        {4, 23, false, 105, {true}}, {4, 24, false, 105, {false}}, {4, 23, true, 5, {}},
        {5, 23, false, 5, {}},       {3, 23, false, 4005, {}},     {2, 23, false, 3005, {}},
        {1, 23, false, 2005, {}},    {0, 23, false, 1005, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.release << " " << c.marked);
        const FeatureTypes types;
        // All rows share the component, so the mark set by an earlier row has to go first.
        component->SetObAuxData(nullptr);
        if (c.marked) {
            component->SetObAuxData(new (document.Segment()) ObeAuxData);
            component->GetObAuxData()->SetValue("R24FeatureTypesMigrated", true);
        }
        std::vector<test::RecordFormat> formats;
        // Version 5 is what a save writes anyway, so it needs no format of its own.
        if (c.version < 5) formats.push_back(FeatureAsVersion(c.version));
        test::Document loaded;
        // The release has to be set before the load, because the migrator runs during it.
        loaded.SetVersionInfo(qrx::kFeatureVersionKind, HuxVersionInfo(c.release, 0));
        const auto* tree = RootOf<QRxBrepComponent>(Load(loaded, document.Save(formats), migrator)[0]);
        EXPECT_EQ(tree->Find(8)->FeatureType(), c.type);
        EXPECT_EQ(types.older_than_24, c.older_than_24);
        // Only the plain feature part is written in the old layout; the hole's own data has to
        // survive that.
        EXPECT_EQ(dynamic_cast<const QRxBrepHole&>(*tree->Find(8)).Data().GetHoleDepth(), 12);
    }
}

TEST_F(FeatureTree, GivesAPseudoPartAnEmptyComponentAndANewIdentity) {
    component->Add(Make(1, 1));
    component->SetUnitAngle(L"deg");
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    test::Document loaded;
    // The migrator leaves an empty component, so the feature and the unit code set above are gone.
    // The segment also gets a new id and no longer shares that of the saved one.
    const ObeSegment* segment = Load(loaded, document.Save(), {L"QRxBrepSegPseudoPartMigrator"})[0];
    const auto* tree = RootOf<QRxBrepComponent>(segment);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->Features().empty());
    EXPECT_EQ(tree->UnitAngleEnumValue(), 0);
    EXPECT_NE(segment->Guid(), document.Segment()->Guid());
    EXPECT_FALSE(segment->Guid().IsNil());
}

TEST_F(FeatureTree, ReadsOldComponentsAndFlatPatterns) {
    const records_test::Units units;
    component->SetUnitLength(L"mm");
    component->SetUnitAngle(L"deg");
    component->Add(Make<QRxBrepFlatPatternFeature>(12, 6, component));
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    const auto component_v1 =
        test::AsVersion<QRxBrepComponent>(1, [](const QRxBrepComponent& c, ObeStream& stream) {
            // Version 1 stored the unit texts where the codes are now, so loading has to look up
            // the codes with the host's utility.
            stream.SaveBase();
            stream << c.Features() << std::wstring(L"mm") << std::wstring(L"deg");
        });
    const auto flat_v0 = test::AsVersion<QRxBrepFlatPatternFeature>(
        0, [](const QRxBrepFlatPatternFeature& flat, ObeStream& stream) {
            stream.SaveBase();
            stream << flat.FlatPatternComponent();
        });
    test::Document loaded;
    auto* tree = RootOf<QRxBrepComponent>(Load(loaded, document.Save({component_v1, flat_v0}))[0]);
    EXPECT_EQ(tree->UnitLengthEnumValue(), 3);
    EXPECT_EQ(tree->UnitAngleEnumValue(), 7);
    EXPECT_EQ(tree->GetUnitLength(), L"mm");
    const auto* flat = dynamic_cast<const QRxBrepFlatPatternFeature*>(tree->Find(12));
    ASSERT_TRUE(flat);
    // The component still holds this feature under key 12 while its own id is now 4. Removing by
    // NodeId would miss it, which is what RemoveAll below checks.
    EXPECT_EQ(flat->NodeId(), 4u) << "an old flat pattern always has id 4";
    EXPECT_EQ(flat->FeatureType(), 0xFFFF);
    EXPECT_EQ(flat->FlatPatternComponent().Get(), tree);
    tree->RemoveAll();
    EXPECT_TRUE(tree->Features().empty()) << "a feature is removed by the key it is stored under";
}

// Records that no save of ours writes.

/// Writes a feature's children map as `write` says, in place of the true one.
test::RecordFormat HostileFeature(std::function<void(const QRxBrepFeature&, ObeStream&)> write) {
    // Base, id and type are written as version 5 has them, so the reader gets as far as the
    // children before it meets anything wrong.
    return test::AsVersion<QRxBrepFeature>(5, [write](const QRxBrepFeature& feature, ObeStream& stream) {
        stream.SaveBase();
        stream << feature.NodeId() << feature.FeatureType();
        write(feature, stream);
    });
}

void WriteEntries(ObeStream& stream, std::uint32_t count,
                  const std::vector<std::pair<std::uint32_t, const ObeVMeta*>>& entries) {
    // The count is passed apart from the entries, so a record can claim a number it doesn't hold.
    // The codes for key and value follow, then each key with its object.
    stream << ObeTypeCode::kMap << count << ObeTypeCode::kScalar << ObeTypeCode::kOwnedObject;
    for (const auto& [key, object] : entries) {
        stream << key;
        stream._WriteHelper(object);
    }
}

TEST_F(FeatureTree, RefusesHostileRecordsAndLoadsNothing) {
    QRxBrepFeature* parent = Make(1, 1);
    QRxBrepFeature* child = Make(2, 1);
    parent->Add(child);
    component->Add(parent);
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    // Belongs to the same document but is a component, so it has the wrong class for a child
    // feature.
    QRxBrepComponent* stranger = Make<QRxBrepComponent>();
    struct Case {
        const char* what;
        std::function<void(const QRxBrepFeature&, ObeStream&)> write;
    };
    const Case cases[] = {
        {"a count beyond the bytes",
         [](const QRxBrepFeature&, ObeStream& stream) { stream << ObeTypeCode::kMap << 0xFFFFFFFFu; }},
        {"a truncated map",
         [](const QRxBrepFeature&, ObeStream& stream) { stream << ObeTypeCode::kMap << 3u; }},
        {"an entry of another class",
         [&](const QRxBrepFeature& f, ObeStream& stream) {
             // Only feature 1 is falsified. Feature 2 goes through the same writer and has to stay
             // correct, or the load could fail for another reason.
             if (f.NodeId() == 1)
                 WriteEntries(stream, 1, {{2, stranger}});
             else
                 stream << f.Children();
         }},
        {"a child owned twice",
         [&](const QRxBrepFeature& f, ObeStream& stream) {
             // The same child is entered under 2 and 3, so two entries claim to own one object.
             if (f.NodeId() == 1)
                 WriteEntries(stream, 2, {{2, child}, {3, child}});
             else
                 stream << f.Children();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::Bytes saved = document.Save({HostileFeature(c.write)});
        test::Document loaded;
        ObeStream stream(saved);
        // The expectation sits inside the transaction, so the exception is caught before it can
        // leave Transact. The one segment counted afterwards is the document's own: nothing of the
        // failed load remains.
        loaded.Transact([&] { EXPECT_THROW(Obe::LoadSegments(loaded, stream), HuxException); });
        EXPECT_EQ(loaded.Segments().size(), 1u);
    }
}

TEST_F(FeatureTree, DeletesAFeatureStoredUnderAKeyTakenBefore) {
    QRxBrepFeature* parent = Make(1, 1);
    parent->Add(Make(2, 1));
    parent->Add(Make(3, 1));
    component->Add(parent);
    document.Segment()->SetRoot(Obe::eFeatureComponentRoot, component);
    const auto twice = HostileFeature([](const QRxBrepFeature& f, ObeStream& stream) {
        if (f.NodeId() != 1) return void(stream << f.Children());
        // Features 2 and 3 are both entered under key 2. The first entry wins, and the feature of
        // the second has to be deleted, since no map would own it.
        WriteEntries(stream, 2, {{2, f.Find(2)}, {2, f.Find(3)}});
    });
    test::Document loaded;
    const ObeSegment* segment = Load(loaded, document.Save({twice}))[0];
    const auto* tree = RootOf<QRxBrepComponent>(segment);
    EXPECT_EQ(IdsOf(tree->Find(1)->GetChildFeatures()), std::vector<std::uint32_t>{2});
    std::vector<std::uint32_t> left;
    // The tree cannot show a feature that nothing points to, so the blocks of the segment are
    // walked instead. The sort makes the comparison independent of their order.
    segment->ForEachBlock([&](void* block, std::size_t, const ObeMetaType* type) {
        if (type == ObeMeta<QRxBrepFeature>::Get())
            left.push_back(static_cast<QRxBrepFeature*>(block)->NodeId());
    });
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::uint32_t>{1, 2})) << "the second entry's feature is deleted";
}

}  // namespace

namespace {

TEST(FeatureDump, NamesTheNodeAndListsItsChildren) {
    const FeatureTypes types;
    test::Document document;
    QRxBrepFeature* feature = document.Make<QRxBrepFeature>(9, 4);
    feature->Add(document.Make<QRxBrepFeature>(3, 1));
    feature->Add(document.Make<QRxBrepFeature>(1, 1));
    std::vector<std::wstring> names;
    feature->Dump_Name(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"QRxBrepFeature", L"[id=9]"}));
    std::wstring title;
    std::vector<IDumpObj*> children;
    feature->Dump_Children(IDumpObj::eOwnedChildren, title, children);
    // Feature 3 was added before 1, yet the children are listed by rising id.
    EXPECT_EQ(children, (std::vector<IDumpObj*>{feature->Find(1), feature->Find(3)}));
    ObeDumpAttrs attributes;
    feature->Dump_Attributes(attributes);
    // Guards the index size() - 2 below, which would wrap around with fewer than two entries. Id
    // and type are the last two attributes, in this order.
    ASSERT_GE(attributes.Entries().size(), 2u);
    EXPECT_EQ(attributes.Entries().back().value, L"type 4");
    EXPECT_EQ(attributes.Entries()[attributes.Entries().size() - 2].value, L"9");
}

}  // namespace
