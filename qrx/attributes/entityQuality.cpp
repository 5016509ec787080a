/*
 * Checks an entity and remembers the verdict as an attribute, and corrects the loops of toroidal
 * faces. The attribute is read first and written last, so that the check itself runs only while no
 * verdict is stored.
 */
#include "qrx/attributes/entityQuality.h"

#include "platform/hux/messages.h"
#include "platform/vek/api/torusLoops.h"
#include "qrx/attributes/accessors.h"
#include "qrx/queries/entityCheck.h"
#include "qrx/session/activePartition.h"

namespace qrx {
namespace {

constexpr int kQualityCheckLevel = 30;

}  // namespace

void check_entity_quality(const QRxENTITY& entity, ObeVector<QRxENTITY>& problems, bool& checked,
                          bool& good) {
    const QRxSetActivePartition scope(entity);
    is_entity_quality_attrib_set(entity, checked, good);
    if (checked) return;

    HuxResultMessageParent messages;
    ObeVector<QRxENTITY> found;
    const HuxResult result = check_entity_with_options(entity, found, nullptr, kQualityCheckLevel,
                                                       /*abort=*/true, /*checks3d=*/false);
    if (result.IsError()) messages.AbortMessages();
    problems.insert(problems.end(), found.begin(), found.end());
    checked = true;
    // A check that fails counts as a bad entity, not as an unchecked one: the verdict stored is
    // false, and a later call does not try again.
    good = !result.IsError() && found.empty();
    set_entity_quality_attrib(entity, good);
}

bool FixTorusLoopOrientation(const ObeVector<QRxBODY>& bodies, double tolerance) {
    std::vector<BODY*> given;
    for (const QRxBODY& body : bodies) {
        // Null bodies are left out, so `given.front()` below is a real body, and a list of nulls
        // ends like an empty one.
        if (body.IsNotNULL()) given.push_back(xqrx::GetPointer(body));
    }
    if (given.empty()) return false;
    const QRxSetActivePartition scope(xqrx::MakeCurrency(given.front()));
    return KAPI_HEAL::fix_torus_loop_orientations(given.size(), given.data(), tolerance).ok();
}

}  // namespace qrx
