/*
 * Runs the kernel's entity checker with the entity's partition made active, and appends what it
 * finds to the caller's list.
 */
#include "qrx/queries/entityCheck.h"

#include "platform/vek/api/check.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/options.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {

namespace {
constexpr int kDefaultCheckLevel = 60;
}

HuxResult check_entity(const QRxENTITY& entity, ObeVector<QRxENTITY>& bad, std::FILE* report) {
    // Passing on the option's present setting makes the scope in the longer function set it to
    // what it already is, so the spline tests stay as the session has them.
    return check_entity_with_options(entity, bad, report, kDefaultCheckLevel, /*abort=*/false,
                                     VEK::KAPI_LEGACY::d3_checks_option.on());
}

HuxResult check_entity_with_options(const QRxENTITY& entity, ObeVector<QRxENTITY>& bad, std::FILE* report,
                                    int level, bool abort, bool checks3d) {
    const QRxSetActivePartition scope(entity);
    const VEK::OptionScope spline_checks(VEK::KAPI_LEGACY::d3_checks_option, checks3d);
    VEK::KAPI_CHECK_ENTITY checker(xqrx::GetPointer(entity));
    checker.set_check_level(level);
    checker.set_abort(abort);
    checker.set_warning_messages(false);

    ENTITY_LIST at_fault;
    // A failed run returns here, so `bad` gains nothing from it.
    HUX_RETURN_UNLESS_OK(result_from_outcome(checker.compute(&at_fault, report)));
    xqrx::AppendCurrencies(bad, at_fault);
    return {};
}

}  // namespace qrx
