/*
 * Keeps a list of the save-and-restore objects of the position-track kinds, makes them known to
 * the kernel by name, and passes a save or a restore on to the definition concerned. An object
 * joins the list as it is constructed and leaves it as it is destroyed, so registration covers
 * just the objects alive when it runs. In a record the common part comes before the kind's own
 * fields, and the debug dumps follow the same order.
 */
#include "qrx/attributes/positionTrackKinds.h"

namespace {

using SaveRestoreDef = TalvernUnfoldPositionTrackAttribSaveRestoreDefBase;

// The list is built at the first call, so a static kind in another source file can list itself
// whatever the order of static initialization.
std::vector<SaveRestoreDef*>& listed_kinds() {
    static std::vector<SaveRestoreDef*> kinds;
    return kinds;
}

}  // namespace

SaveRestoreDef::TalvernUnfoldPositionTrackAttribSaveRestoreDefBase(const char* saveName,
                                                                   const char* alternativeName)
    : saveName_(saveName), alternativeName_(alternativeName) {
    listed_kinds().push_back(this);
}

SaveRestoreDef::~TalvernUnfoldPositionTrackAttribSaveRestoreDefBase() { std::erase(listed_kinds(), this); }

void SaveRestoreDef::registerUPTAttributes() {
    for (SaveRestoreDef* kind : listed_kinds())
        KAPI_CUSTOM_ENTITY::set_save_restore_def(kind->getName(), kind);
}

bool SaveRestoreDef::save(const KAPI_CUSTOM_ENTITY::save_context& context,
                          KAPI_CUSTOM_ENTITY::entity_def* def) {
    // A definition of another type gives null here, and the save then reports false with nothing
    // written.
    auto* track = dynamic_cast<TalvernUnfoldPositionTrackAttribDef*>(def);
    return track && ufld_pos_track_save_restore_def::save(context, track) && track->saveExtra(context);
}

bool SaveRestoreDef::restore(const KAPI_CUSTOM_ENTITY::restore_context& context,
                             KAPI_CUSTOM_ENTITY::entity_def*& def) {
    TalvernUnfoldPositionTrackAttribDef* track = createEmpty();
    // Handed over first, so that the kernel disposes of it if the record ends early.
    def = track;
    restore_common(context, *track);
    return track->restoreExtra(context);
}

void TalvernUnfoldPositionTrackAttribDef::debug(std::FILE* file) const {
    entity_def::debug(file);
    std::fputs("\tInitial Transf: ", file);
    debug_transf(get_initial_position(), "\t\t", file);
    std::fputs("\n\tCurrent Transf: ", file);
    debug_transf(get_current_position(), "\t\t", file);
    std::fputs("\n", file);
}

void QRxUFTransposePositionTrackAttribDef::debug(std::FILE* file) const {
    QRxPositionTrackKind::debug(file);
    std::fprintf(file, "\tsketchNodeId:\n\t\t%u\n", sketchNodeId);
}

void QRxUFRobustPositionTrackAttribDef::debug(std::FILE* file) const {
    QRxPositionTrackKind::debug(file);
    std::fprintf(file, "\tRobustId:\n\t\t%s\n", robustId.c_str());
}
