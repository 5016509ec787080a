#include "qrx/session/historyGuards.h"

#include "platform/vek/model/history.h"
#include "qrx/session/partition.h"

namespace {
bool backups_suppressed = false;
}

QRxHistorySetter::QRxHistorySetter(ObeRef<QRxPartition> partition) {
    KAPI_HISTORY::get_default(previous_);
    if (partition.HasTarget()) partition->SetActive();
}

QRxHistorySetter::~QRxHistorySetter() { KAPI_HISTORY::set_default(previous_); }

QRxAtomicCall::QRxAtomicCall() : bracket_(std::make_unique<VEK::Bracket>()) {}

QRxAtomicCall::~QRxAtomicCall() = default;

HuxResult QRxAtomicCall::Kept(const HuxResult& result) {
    if (!result.IsError()) bracket_->keep();
    return result;
}

QRxSuppressBackups::QRxSuppressBackups() { backups_suppressed = true; }

QRxSuppressBackups::~QRxSuppressBackups() { backups_suppressed = false; }

bool QRxSuppressBackups::SuppressBackups() { return backups_suppressed; }
