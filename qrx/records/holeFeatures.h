#pragma once

#include "qrx/records/featureTree.h"
#include "qrx/records/holeData.h"

/// The node of a hole feature, with its parameters.
class QRxBrepHole : public QRxBrepFeature {
public:
    explicit QRxBrepHole(const ObeStream* stream = nullptr) : QRxBrepFeature(stream) {}
    QRxBrepHole(const QRxHoleData& data, std::uint32_t id, std::uint16_t type);
    QRxBrepHole(const QRxHoleData& data, std::uint32_t id, std::uint16_t type,
                std::map<std::uint32_t, QRxBrepFeature*>& children);
    QRxBrepHole(const QRxBrepHole& other) = default;
    QRxBrepHole& operator=(const QRxBrepHole& other) = default;

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;

    QRxHoleData& Data() { return data_; }
    const QRxHoleData& Data() const { return data_; }
    void Data(const QRxHoleData& data) { data_ = data; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepHole);

private:
    QRxHoleData data_;
};

/// The node of a feature of many small holes, with the parameters of each under its id.
class QRxBrepHoleLite : public QRxBrepFeature {
public:
    /// Names no hole.
    static constexpr std::uint32_t kNoId = 0xFFFFFFFF;

    explicit QRxBrepHoleLite(const ObeStream* stream = nullptr) : QRxBrepFeature(stream) {}
    QRxBrepHoleLite(std::uint32_t id, std::uint16_t type);
    QRxBrepHoleLite(std::uint32_t id, std::uint16_t type, std::map<std::uint32_t, QRxBrepFeature*>& children);
    /// With the holes of `other`.
    QRxBrepHoleLite(const QRxBrepHoleLite& other, std::uint32_t id, std::uint16_t type);
    QRxBrepHoleLite(const QRxBrepHoleLite& other, std::uint32_t id, std::uint16_t type,
                    std::map<std::uint32_t, QRxBrepFeature*>& children);
    QRxBrepHoleLite(const QRxBrepHoleLite& other);
    QRxBrepHoleLite& operator=(const QRxBrepHoleLite& other);

    /// "FaceHoleMap": the ids of the holes, rising.
    void Dump_Attributes(ObeDumpAttrs& attributes) override;
    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;

    /// A copy under `id`, unless that is taken or `kNoId`.
    void AddData(std::uint32_t id, const QRxHoleDataLite& data);
    /// False for an id that is not held.
    bool SetData(std::uint32_t id, const QRxHoleDataLite& data);
    bool GetData(std::uint32_t id, QRxHoleDataLite& data) const;
    void ClearData(std::uint32_t id);
    void ClearData();
    const ObeMap<std::uint32_t, QRxHoleDataLite>& AllData() const { return holes_; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepHoleLite);

private:
    void CopyHolesOf(const QRxBrepHoleLite& other);

    ObeMap<std::uint32_t, QRxHoleDataLite> holes_;
};
