/*
 * Checks how attribute definitions read and write their records. Tape stands in for a save file: a
 * definition restores itself from a queue of fields and saves into another, and the tests compare
 * the two. HostKind adds a kind defined outside the library and notes the version it was read
 * with. The tests on Files send the same kinds through a real save and load of the cube.
 */
#include <deque>

#include "platform/host/modellingUtil.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/bendKinds.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/attributes/legacyKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/attributes/transformKinds.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/session/interrupts.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/qrx/attributes/markedCube.h"

namespace {

using Fields = std::deque<std::variant<int, double, std::string>>;

/// One record, as the list of its fields.
class Tape : public VEK::save_context, public VEK::restore_context {
public:
    explicit Tape(Fields stored = {}, int format = 232) : fields(std::move(stored)), format_(format) {}

    void get_save_format_version(int& major, int&) const override { major = format_; }
    void write_int(std::int32_t value) const override { fields.emplace_back(value); }
    // The records tested here consist of ints, doubles and strings, so a 64-bit integer or an
    // entity pointer written to the tape fails the test.
    void write_int64(std::int64_t) const override { ADD_FAILURE(); }
    void write_double(double value) const override { fields.emplace_back(value); }
    void write_string(std::string_view text) const override { fields.emplace_back(std::string(text)); }
    void write_entity(const ENTITY*) const override { ADD_FAILURE(); }

    void get_restore_format_version(int& major, int&) const override { major = format_; }
    ENTITY* entity() const override { return nullptr; }
    std::size_t remaining() const override { return fields.size(); }
    std::int32_t read_int() const override { return Next<int>(); }
    // Fields has no 64-bit alternative, so a wide read takes an ordinary int field and widens it.
    std::int64_t read_int64() const override { return Next<int>(); }
    double read_double() const override { return Next<double>(); }
    std::string read_string() const override { return Next<std::string>(); }
    ENTITY* read_entity() const override { return nullptr; }

    // Mutable because the context interfaces declare their reads and writes const, while a read
    // here consumes a field and a write appends one.
    mutable Fields fields;

private:
    template <class T>
    T Next() const {
        // An empty tape makes at() throw std::out_of_range, and a field of another type makes
        // std::get throw std::bad_variant_access, so a definition that reads in the wrong order
        // cannot pass unnoticed. The value is copied out because pop_front destroys the field.
        const T value = std::get<T>(fields.at(0));
        fields.pop_front();
        return value;
    }

    int format_;
};

/// What a record of the kind holds after it has been read and written again.
template <class Kind>
Fields rewritten(const Fields& record) {
    Kind def;
    const Tape in(record), out;
    EXPECT_TRUE(def.restore(in) && def.save(out));
    // Leftover fields would mean that the definition stopped short of the end of its record, which
    // would put the next record in a file out of step.
    EXPECT_TRUE(in.fields.empty());
    return out.fields;
}

// The first field is the version, and a rewritten record has 44 there. Fields that the old record
// lacks come back as defaults: {29} becomes {44, -1, 0.0}, while {30, 2, 0.5} keeps its 2 and 0.5.
// Some values are converted: in version 35 of the contour roll extent, 0 turns into 2 and 7 into
// 1. A negative count, as in the last row, is read as an empty list.
TEST(Records, OldOnesGetTheDefaultsOfTheirTime) {
    const struct {
        Fields (*rewrite)(const Fields&);
        Fields old, current;
    } cases[] = {
        {rewritten<QRxLegacySmoothBendEdgeAttribDef>, {29}, {44, -1, 0.0}},
        {rewritten<QRxLegacySmoothBendEdgeAttribDef>, {30, 2, 0.5}, {44, 2, 0.5}},
        {rewritten<QRxLegacyCornerEdgeAttribDef>, {12}, {44, -1, 0.0, -1}},
        {rewritten<QRxLegacyRefoldInfoAttribDef>, {34, 1.0, 2.0, 3.0, 7}, {44, 1.0, 2.0, 3.0, 1, 2}},
        {rewritten<QRxLegacyUFFaceTypeAttribDef>, {38, 2}, {44, 2, 1, -1}},
        {rewritten<QRxLegacyUFFaceTypeAttribDef>, {39, 2, 0, 5}, {44, 2, 0, 5}},
        {rewritten<QRxLegacyBendCenterEdgeAttribDef>,
         {24, 1, 1.0, 2.0, 3.0, 4, 1},
         {44, 1, 1.0, 2.0, 3.0, 4, 1, 0, 0.0, 1, 0, -1}},
        {rewritten<QRxMBxContourRollExtentAttribDef>, {35, 0}, {44, 2, "PreRTM", 0.0, 1.57}},
        {rewritten<QRxMBxContourRollExtentAttribDef>, {35, 7}, {44, 1, "PreRTM", 0.0, 1.57}},
        {rewritten<QRxEntityQualityAttribDef>, {16}, {44, 0}},
        {rewritten<QRxUnfoldMethodInfoAttribDef>, {25}, {44, 2, 0, 0}},
        {rewritten<QRxUnfoldMethodInfoAttribDef>, {28, 1, 2, 0xD83D, 0xDE00}, {44, 1, 2, 0xD83D, 0xDE00, 0}},
        {rewritten<QRxBendExtentEdgeProgenitorTagIdsAttribDef>, {44, -3}, {44, 0}},
    };
    // Subtraction binds tighter than the stream operator, so this prints the zero-based index of
    // the row.
    for (const auto& row : cases) EXPECT_EQ(row.rewrite(row.old), row.current) << "row " << &row - cases;
}

// The first record announces two billion entries and holds one, the second announces three and
// holds one. Tape itself reports a missing field as std::out_of_range, so VEK::Failure has to come
// from the definition's own handling of the count.
TEST(Records, ACountBeyondTheRecordIsRefused) {
    EXPECT_THROW(QRxBendExtentEdgeProgenitorTagIdsAttribDef().restore(Tape({44, 2'000'000'000, 1})),
                 VEK::Failure);
    EXPECT_THROW(QRxUnfoldMethodInfoAttribDef().restore(Tape({44, 1, 3, 65})), VEK::Failure);
}

/// A host's own kind, which notes the version that it was read with.
class HostKind : public TalvernVersionedAttrib {
public:
    static inline TalvernSDKAttribSaveRestoreDef<HostKind>* s_def = nullptr;

    const TalvernSDKAttribSaveRestoreDefBase& get_save_restore_def() const override { return *s_def; }
    TalvernSDKAttribDef* createCopy() const override { return new HostKind(*this); }
    bool restore(const VEK::restore_context& context) override {
        TalvernVersionedAttrib::restore(context);
        // Noted during the read, so that a test can still ask for it once the definition hangs on
        // a loaded body.
        restoredVersion = GetVersion();
        return true;
    }

    int restoredVersion = 0;
};

// The record says 40 in each row, so a result of 40 means that its own version was used, and 36 or
// 44 that it was overruled. File version 36 overrules it and 37 does not; in format 215 it counts
// with controller 3 but not with 2.
TEST(Records, TheVersionComesFromTheFileTheRecordOrTheRelease) {
    const struct {
        int file, format, controller, version;
    } cases[] = {{36, 216, 0, 36}, {37, 216, 0, 40}, {44, 215, 2, 44}, {44, 215, 3, 40}};
    auto* library = EKxFind<EKxMIUtil>();
    ASSERT_TRUE(library);
    for (const auto& [file, format, controller, version] : cases) {
        const ObeZoduEntityWrapper::FileVersionScope loading(file);
        library->SetNMAttributeVersion(controller);
        HostKind def;
        def.restore(Tape({40}, format));
        EXPECT_EQ(def.restoredVersion, version);
    }
    QRxOxbowNMAttributeVersionController::SetVersion(0);
    const Tape old({}, 215);
    // With the version set to 0, a save in format 215 writes no field at all, not even the
    // version.
    HostKind().save(old);
    EXPECT_TRUE(old.fields.empty());
}

using Files = test::MarkedCube;

TEST_F(Files, AHostKindIsFoundByEitherNameAndSkippedWhenUnknown) {
    TalvernSDKAttribSaveRestoreDef<HostKind> kind("TLV_HOST", "host-attrib", true);
    HostKind::s_def = &kind;
    // The host's attribute sits between two known ones, so the second bend order can only be read
    // if the loader gets past the host's record correctly.
    qrx::add_attrib<QRxBendOrderAttribDef>(qrx::entity_of(cube), 1U);
    qrx::add_attrib<HostKind>(qrx::entity_of(cube));
    qrx::add_attrib<QRxBendOrderAttribDef>(qrx::entity_of(cube), 2U);
    EXPECT_EQ(qrx::entity_of(Reloaded(cube))->attribs().size(), 2U);

    // The fixture's constructor registered the kinds before this one existed, so the load above
    // dropped it and kept two attributes. Registering again makes it known, and the loads below
    // return all three.
    TalvernSDKAttribSaveRestoreDefBase::registerSDKAttributes();
    for (const auto& [legacyNames, format] : {std::pair{false, 0}, {true, 0}, {false, 215}}) {
        const qrx::vek_legacy_attri_name_enabler names(legacyNames);
        const VEK::Children<ATTRIB> loaded = qrx::entity_of(Reloaded(cube, format))->attribs();
        ASSERT_EQ(loaded.size(), 3U);
        EXPECT_EQ(dynamic_cast<HostKind&>(*qrx::custom_attrib_def(loaded[1])).restoredVersion, 44);
        EXPECT_EQ(qrx::attrib_def_of<QRxBendOrderAttribDef>(loaded[2])->order, 2U);
    }
    // The definition is a local of this test and the cube's attribute reaches it through s_def, so
    // the partition is emptied while the definition still exists.
    qrx::ClearExternalAppPartition(partition);
}

TEST(Records, ADefinitionPrintsItsNameTypeAndAddress) {
    // The stream gets one byte less than the zeroed array, so the text stays terminated however
    // much is printed. Closing the stream flushes it, which has to happen before the text is read.
    std::array<char, 256> text{};
    std::FILE* file = fmemopen(text.data(), text.size() - 1, "w");
    QRxDecalAttribDef().debug(file);
    std::fclose(file);
    EXPECT_THAT(
        text.data(),
        testing::StartsWith("\t\n\tName = QRxDecalAttribDef\n\tTypeName = TLV_QRX_DECAL\n\tAddress = 0x"));
}

}  // namespace
