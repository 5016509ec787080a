#include "qrx/session/historyGuards.h"

#include "qrx/session/partition.h"

namespace {
bool backups_suppressed = false;
}

QRxHistorySetter::QRxHistorySetter(ObeRef<QRxPartition> partition) {
    KAPI_HISTORY::get_default(previous_);
    if (partition.HasTarget()) partition->SetActive();
}

QRxHistorySetter::~QRxHistorySetter() { KAPI_HISTORY::set_default(previous_); }

QRxSuppressBackups::QRxSuppressBackups() { backups_suppressed = true; }

QRxSuppressBackups::~QRxSuppressBackups() { backups_suppressed = false; }

bool QRxSuppressBackups::SuppressBackups() { return backups_suppressed; }
