#pragma once

#include "platform/vek/math/outcome.h"

class QRxShape;
class QRxTagManager;

namespace VEK {
class KAPI_ANNO_INTERFACE;
}

/// Keeps an operation's agent switched on, where the tag manager asks for the agent. Either may be null.
class QRxAnnoScopeCtrl {
public:
    QRxAnnoScopeCtrl(QRxShape* operation, QRxTagManager* tagManager);
    QRxAnnoScopeCtrl(const QRxAnnoScopeCtrl&) = default;
    QRxAnnoScopeCtrl& operator=(const QRxAnnoScopeCtrl&) = default;
    virtual ~QRxAnnoScopeCtrl();

    /// Switches the annotation off before the scope ends. What was recorded stays.
    outcome CleanUpAnno();

protected:
    virtual outcome _CleanUpAnno();

    QRxShape* operation_;
    QRxTagManager* tagManager_;
    bool cleanedUp_ = false;

private:
    bool UsesAgent() const;
};

/// Also keeps the operation's kernel object tracked, where the tag manager asks for SDK tracking and the
/// object has that interface.
class QRxAnnoScopeCtrl_SDK : public QRxAnnoScopeCtrl {
public:
    QRxAnnoScopeCtrl_SDK(QRxShape* operation, QRxTagManager* tagManager);
    QRxAnnoScopeCtrl_SDK(const QRxAnnoScopeCtrl_SDK&) = default;
    QRxAnnoScopeCtrl_SDK& operator=(const QRxAnnoScopeCtrl_SDK&) = default;
    ~QRxAnnoScopeCtrl_SDK() override;

private:
    outcome _CleanUpAnno() override;
    VEK::KAPI_ANNO_INTERFACE* TrackedObject() const;
};
