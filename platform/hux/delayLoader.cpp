#include "platform/hux/delayLoader.h"

#include "platform/hux/text.h"
#include "platform/os/debugOutput.h"
#include "platform/os/modules.h"

void* HuxSharedDelayLoader::DelayLoadHook(HuxDelayLoadNotification notification, const HuxDelayLoadInfo& info,
                                          const HuxDelayLoader& loader) {
    using enum HuxDelayLoadNotification;
    if (notification != kBeforeFindingProcedure && notification != kProcedureNotFound) return nullptr;

    void* procedure = os::find_procedure(info.procedure);
    if (!procedure && notification == kProcedureNotFound && loader.alerts_on_failure)
        os::show_alert(loader.name +
                       HuxText::FromUtf8(Hux::FormatString8(": %s has no %s", info.library, info.procedure)));
    return procedure;
}
