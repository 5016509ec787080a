/*
 * Asks a restore whether it met a security issue and, if so, passes the details to the host's
 * analytics interface where one exists.
 */
#include "qrx/session/detail/restore.h"

#include "platform/host/sessionInterfaces.h"

void qrx::report_security_issue(const KAPI_RESTORE& restore) {
    bool found = false;
    bool restored_anyway = false;
    int number = 0;
    restore.security_issue_found(found, restored_anyway, number).ignore();
    if (auto* analytics = found ? EKxFind<EKxKVTUtil>() : nullptr)
        analytics->ReportSecurityIssue(number, restored_anyway);
}
