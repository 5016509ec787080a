/*
 * Makes brep features out of hole data: QRxBrepHole carries one full hole, QRxBrepHoleLite a map
 * from id to light hole data. Both save their base first and their own data after it, and both
 * loading methods follow that order. LoadMigrate takes data whose stored version is 0, where holes
 * have no version number of their own. In the map, an id occurs once and kNoId does not occur,
 * because AddData refuses both cases, also while loading.
 */
#include "qrx/records/holeFeatures.h"

#include "platform/host/occurrencePath.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxBrepHole, QRxBrepFeature, 1, 0x0F08, "B9B797D780471E8A79D34EBD1476EAB0")
QRX_DEFINE_META(QRxBrepHoleLite, QRxBrepFeature, 1, 0x0F08, "FD92D2ABA546FAF53197219265F4E494")

namespace {

/// The least that one hole of a light record takes: its id and the version of its data.
constexpr std::size_t kLeastHoleBytes = 2 * sizeof(std::uint32_t);

}  // namespace

// Holes.

QRxBrepHole::QRxBrepHole(const QRxHoleData& data, std::uint32_t id, std::uint16_t type)
    : QRxBrepFeature(id, type), data_(data) {}

QRxBrepHole::QRxBrepHole(const QRxHoleData& data, std::uint32_t id, std::uint16_t type,
                         std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type, children), data_(data) {}

// The new object is made in the given segment under this class's own meta object, and is a full
// copy with base and hole data.
QRxBrepFeature* QRxBrepHole::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepHole>::Get(), segment) QRxBrepHole(*this);
}

void QRxBrepHole::Save(ObeStream& stream) const {
    stream.SaveBase();
    data_.Save(stream);
}

void QRxBrepHole::Load(ObeStream& stream) {
    stream.LoadBase();
    data_.Load(stream);
}

void QRxBrepHole::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    // With any other stored version nothing is read after the base, and the hole data stays as it
    // was.
    if (stream.StoredVersion() == 0) QRxHoleData::StreamInOldVersion(0, stream, data_);
}

// Light holes.

QRxBrepHoleLite::QRxBrepHoleLite(std::uint32_t id, std::uint16_t type) : QRxBrepFeature(id, type) {}

QRxBrepHoleLite::QRxBrepHoleLite(std::uint32_t id, std::uint16_t type,
                                 std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type, children) {}

QRxBrepHoleLite::QRxBrepHoleLite(const QRxBrepHoleLite& other, std::uint32_t id, std::uint16_t type)
    : QRxBrepFeature(id, type) {
    // The base was built from the new id and type, so the holes are all that is taken from the
    // other feature.
    CopyHolesOf(other);
}

QRxBrepHoleLite::QRxBrepHoleLite(const QRxBrepHoleLite& other, std::uint32_t id, std::uint16_t type,
                                 std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type, children) {
    CopyHolesOf(other);
}

QRxBrepHoleLite::QRxBrepHoleLite(const QRxBrepHoleLite& other) : QRxBrepFeature(other) { CopyHolesOf(other); }

QRxBrepHoleLite& QRxBrepHoleLite::operator=(const QRxBrepHoleLite& other) {
    // Without this test, assigning a feature to itself would clear the holes before they could be
    // copied.
    if (&other == this) return *this;
    QRxBrepFeature::operator=(other);
    holes_.clear();
    CopyHolesOf(other);
    return *this;
}

void QRxBrepHoleLite::CopyHolesOf(const QRxBrepHoleLite& other) {
    // An id already in the map would keep its old data, so callers start with an empty map: a
    // newly built one, or one just cleared as in the assignment.
    for (const auto& [id, data] : other.holes_) holes_.try_emplace(id, data);
}

void QRxBrepHoleLite::Dump_Attributes(ObeDumpAttrs& attributes) {
    QRxBrepFeature::Dump_Attributes(attributes);
    std::vector<std::uint32_t> ids;
    for (const auto& [id, data] : holes_) ids.push_back(id);
    // The path object serves here to turn the ids into text; the data of the holes is not shown.
    attributes.AddAttr(L"FaceHoleMap", DVKxPassiveOccPath(std::move(ids)).Text());
}

QRxBrepFeature* QRxBrepHoleLite::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepHoleLite>::Get(), segment) QRxBrepHoleLite(*this);
}

void QRxBrepHoleLite::AddData(std::uint32_t id, const QRxHoleDataLite& data) {
    // The first data for an id wins: adding a and then b under 7 leaves a. SetData is the way to
    // replace it.
    if (id != kNoId) holes_.try_emplace(id, data);
}

bool QRxBrepHoleLite::SetData(std::uint32_t id, const QRxHoleDataLite& data) {
    // kNoId is treated like an unknown id, so both give false below and the map stays unchanged.
    const auto found = id == kNoId ? holes_.end() : holes_.find(id);
    if (found == holes_.end()) return false;
    found->second = data;
    return true;
}

bool QRxBrepHoleLite::GetData(std::uint32_t id, QRxHoleDataLite& data) const {
    const auto found = id == kNoId ? holes_.end() : holes_.find(id);
    // On false the caller's object is left untouched, so it may still hold the data of an earlier
    // call.
    if (found == holes_.end()) return false;
    data = found->second;
    return true;
}

void QRxBrepHoleLite::ClearData(std::uint32_t id) {
    if (id != kNoId) holes_.erase(id);
}

void QRxBrepHoleLite::ClearData() { holes_.clear(); }

void QRxBrepHoleLite::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream.WriteCount(holes_.size());
    for (const auto& [id, data] : holes_) {
        stream.Write(id);
        data.Save(stream);
    }
}

void QRxBrepHoleLite::Load(ObeStream& stream) {
    stream.LoadBase();
    holes_.clear();
    for (std::uint32_t left = stream.ReadCount(kLeastHoleBytes); left > 0; --left) {
        // A new object for each turn, so that nothing of one hole carries over to the next.
        QRxHoleDataLite data;
        const auto id = stream.Read<std::uint32_t>();
        data.Load(stream);
        // Called after the data is read, so that an entry it refuses has still been passed over in
        // the stream.
        AddData(id, data);
    }
}

void QRxBrepHoleLite::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    holes_.clear();
    // The map is already empty at this point, so data of another version leaves a feature without
    // holes.
    if (stream.StoredVersion() != 0) return;
    for (std::uint32_t left = stream.ReadCount(kLeastHoleBytes); left > 0; --left) {
        QRxHoleDataLite data;
        const auto id = stream.Read<std::uint32_t>();
        QRxHoleDataLite::StreamInOldVersion(0, stream, data);
        AddData(id, data);
    }
}
