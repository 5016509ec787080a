#pragma once

#include <string>

#include "platform/vek/api/positionTrack.h"
#include "qrx/attributes/attribKind.h"

/// The base of the kinds that follow a frame through unfolding. They are not `TalvernSDKAttribDef`s: they
/// have no meta-type records and no version, and are not quick-tracked.
class TalvernUnfoldPositionTrackAttribDef : public KAPI_LEGACY::ufld_pos_track_attrib_def {
public:
    void debug(std::FILE* file) const override;

    /// Write and read the kind's own fields, which follow the kernel's.
    virtual bool saveExtra(const KAPI_CUSTOM_ENTITY::save_context& context) = 0;
    virtual bool restoreExtra(const KAPI_CUSTOM_ENTITY::restore_context& context) = 0;
};

/// Names one position-track kind in saved data.
class TalvernUnfoldPositionTrackAttribSaveRestoreDefBase
    : public KAPI_LEGACY::ufld_pos_track_save_restore_def {
public:
    /// Lists the kind for `registerUPTAttributes`. Both names must outlive the object.
    TalvernUnfoldPositionTrackAttribSaveRestoreDefBase(const char* saveName, const char* alternativeName);
    ~TalvernUnfoldPositionTrackAttribSaveRestoreDefBase() override;

    /// Makes the listed kinds known to the kernel. The host calls it before it saves or loads.
    static void registerUPTAttributes();

    const char* getName() const { return saveName_; }

    bool save(const KAPI_CUSTOM_ENTITY::save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) override;
    bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context,
                 KAPI_CUSTOM_ENTITY::entity_def*& def) override;
    const char* get_alternative_restore_name() const override { return alternativeName_; }
    virtual TalvernUnfoldPositionTrackAttribDef* createEmpty() = 0;

private:
    const char* saveName_;
    const char* alternativeName_;
};

template <class Kind>
class TalvernUnfoldPositionTrackAttribSaveRestoreDef
    : public TalvernUnfoldPositionTrackAttribSaveRestoreDefBase {
public:
    using TalvernUnfoldPositionTrackAttribSaveRestoreDefBase::
        TalvernUnfoldPositionTrackAttribSaveRestoreDefBase;

    TalvernUnfoldPositionTrackAttribDef* createEmpty() override { return new Kind(); }
};

/// The base of a concrete position-track kind, as `QRxAttribKind` is of the others.
template <class Kind>
class QRxPositionTrackKind : public QRxRuledAttribDef<Kind, TalvernUnfoldPositionTrackAttribDef> {
public:
    using Entry = TalvernUnfoldPositionTrackAttribSaveRestoreDef<Kind>;
    static constexpr QRxAttribRules kRules = kQRxCopyUnlessMatched;

    const char* type_name() const override { return Kind::s_entry.getName(); }
    KAPI_CUSTOM_ENTITY::entity_def* copy_for_backup() const override { return new Kind(this->Self()); }

    bool saveExtra(const KAPI_CUSTOM_ENTITY::save_context& context) override {
        return this->TransferOwn(QRxAttribRecord(context));
    }
    bool restoreExtra(const KAPI_CUSTOM_ENTITY::restore_context& context) override {
        return this->TransferOwn(QRxAttribRecord(context));
    }
};

/// Tracks what its cookie names.
class QRxUFPositionTrackAttribDef final : public QRxPositionTrackKind<QRxUFPositionTrackAttribDef> {
public:
    static Entry s_entry;

    bool Matches(const QRxUFPositionTrackAttribDef& other) const {
        return get_cookie() == other.get_cookie();
    }
};

/// Tracks a node of a sketch.
class QRxUFTransposePositionTrackAttribDef final
    : public QRxPositionTrackKind<QRxUFTransposePositionTrackAttribDef> {
public:
    static Entry s_entry;

    explicit QRxUFTransposePositionTrackAttribDef(std::uint32_t sketchNodeId = 0)
        : sketchNodeId(sketchNodeId) {}

    void debug(std::FILE* file) const override;
    void Transfer(QRxAttribRecord& record) { record.Fields(sketchNodeId); }
    bool Matches(const QRxUFTransposePositionTrackAttribDef& other) const {
        return sketchNodeId == other.sketchNodeId && get_initial_position() == other.get_initial_position();
    }

    std::uint32_t sketchNodeId;
};

/// Tracks what a robust id names.
class QRxUFRobustPositionTrackAttribDef final
    : public QRxPositionTrackKind<QRxUFRobustPositionTrackAttribDef> {
public:
    static Entry s_entry;

    explicit QRxUFRobustPositionTrackAttribDef(std::string robustId = {}) : robustId(std::move(robustId)) {}

    void debug(std::FILE* file) const override;
    void Transfer(QRxAttribRecord& record) { record.Fields(robustId); }
    bool Matches(const QRxUFRobustPositionTrackAttribDef& other) const {
        return robustId == other.robustId && get_initial_position() == other.get_initial_position();
    }

    std::string robustId;
};
