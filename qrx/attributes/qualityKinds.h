#pragma once

#include "qrx/attributes/attribKind.h"

class ObeDatabase;

/// The remembered answer of an entity's check.
class QRxEntityQualityAttribDef final : public QRxAttribKind<QRxEntityQualityAttribDef> {
public:
    static Entry s_entry;

    explicit QRxEntityQualityAttribDef(bool good = false) : good(good) {}

    void Transfer(QRxAttribRecord& record) {
        if (record.From(17)) record.Fields(good);
    }

    bool good;
};

/// A quality state of 0, 1 or 2, whose meaning is the host's.
class QRxCREEntityQualityAttribDef final : public QRxAttribKind<QRxCREEntityQualityAttribDef> {
public:
    static Entry s_entry;

    explicit QRxCREEntityQualityAttribDef(std::int32_t state = 0) : state(state) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(state); }

    std::int32_t state;
};

/// One analysis tag; an entity may carry several.
class QRxCEEntityAnalysisAttribDef final : public QRxAttribKind<QRxCEEntityAnalysisAttribDef> {
public:
    static Entry s_entry;
    /// While set, tags are neither copied, moved nor saved.
    static bool s_disallowed;

    explicit QRxCEEntityAnalysisAttribDef(std::uint32_t tag = 0) : tag(tag) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(tag); }
    bool copyable() const override { return !s_disallowed; }
    bool moveable() const override { return !s_disallowed; }
    bool savable() const override { return !s_disallowed; }

    std::uint32_t tag;
};

/// The host's database that manages a body, which the host keeps alive, and its id there.
class QRxBodyManagementContextAttribDef final : public QRxAttribKind<QRxBodyManagementContextAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.savable = false};

    explicit QRxBodyManagementContextAttribDef(ObeDatabase* database = nullptr, std::uint32_t id = 0)
        : database(database), id(id) {}

    ObeDatabase* database;
    std::uint32_t id;
};

/// The entity that a wrapped one was made from.
class QRxWrapperEntityProgenitorAttribDef final : public QRxAttribKind<QRxWrapperEntityProgenitorAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .savable = false};

    explicit QRxWrapperEntityProgenitorAttribDef(ENTITY* progenitor = nullptr, double value = 0)
        : progenitor(progenitor), value(value) {}

    ENTITY* progenitor;
    double value;
};

/// On a sheet-metal plate body.
class QRxSheetMetalPlateBodyAttribDef final : public QRxAttribKind<QRxSheetMetalPlateBodyAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.merge = kMoveIfAbsent, .savable = false};
};

/// The type of a profile body. The attribute is saved, but its bits are not.
class QRxProfileTypeAttribDef final : public QRxAttribKind<QRxProfileTypeAttribDef> {
public:
    enum TypeBit : std::uint32_t { kUnknown = 0, kMatchInside = 1, kMatchOutside = 2, kFlipped = 4 };

    static Entry s_entry;

    explicit QRxProfileTypeAttribDef(std::uint32_t typeBits = kUnknown) : typeBits(typeBits) {}

    std::uint32_t typeBits;
};
