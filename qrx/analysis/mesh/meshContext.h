#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hux/threading.h"
#include "platform/mesh/meshUtil.h"
#include "platform/obe/segment.h"
#include "platform/obe/transaction.h"

class HXTxPolysculptContext;
class QRxPolysculptContext;

/// Names a context that may be deleted at any time. It holds nothing, and so can lie in a transacted segment.
class QRxMeshContextLink {
public:
    QRxMeshContextLink(const HXTxPolysculptContext* context = nullptr);

    /// Null once the context is gone.
    HXTxPolysculptContext* Get() const;
    /// The same, and null for a context of the base class.
    QRxPolysculptContext* GetQRx() const;
    /// Whether it was given a context, alive or not.
    bool IsSet() const { return serial_ != 0; }

private:
    std::uint64_t serial_;
};

/// A point in the history of a mesh context, or none.
class QRxMeshHistoryNode {
public:
    QRxMeshHistoryNode() = default;
    explicit QRxMeshHistoryNode(const PSC::HISTORY_NODE& node) : node_(node) {}

    const PSC::HISTORY_NODE& Get() const { return node_; }
    /// False for none, and for a node whose future was replaced or whose context is gone.
    bool IsAlive() const { return HXTxMeshUtil::IsHistoryNodeAlive(node_); }
    bool operator==(const QRxMeshHistoryNode& other) const {
        return HXTxMeshUtil::IsHistoryNodeEqual(node_, other.node_);
    }

private:
    PSC::HISTORY_NODE node_;
};

/// Owns a context of the mesh library, and with it the meshes and selections made there.
class HXTxPolysculptContext : public HuxThreading::HuxVoidData {
public:
    HXTxPolysculptContext();
    ~HXTxPolysculptContext() override;

    static unsigned C_ID() { return 1; }
    unsigned ClassID() override { return C_ID(); }
    void Delete() override { delete this; }
    virtual bool IsQRxPolysculptContext() { return false; }

    /// Null after `QRxMeshUtil::DeleteMeshContext`.
    PSC::CONTEXT* GetMeshContext() const { return context_; }
    void EnableHistory(bool enable);
    bool HistoryEnabled() const;
    void GetMeshes(std::vector<PSC::MESH*>& meshes) const;

private:
    friend class QRxMeshContextLink;
    friend class QRxMeshUtil;

    PSC::CONTEXT* context_ = nullptr;
    std::uint64_t serial_;
};

/// The mesh context of a document segment. Its history starts switched off.
class QRxPolysculptContext : public HXTxPolysculptContext {
public:
    /// A context with a segment is made with `new`, and deleted when the segment ends unless it was before.
    explicit QRxPolysculptContext(ObeSegment* segment = nullptr);

    bool IsQRxPolysculptContext() override { return true; }

    /// The host's own data for each thread; null without a segment.
    HuxThreading::HuxThreadMapData* GetMeshContextMap() { return thread_map_.get(); }
    void DeleteMeshContextMap() { thread_map_.reset(); }

    QRxMeshHistoryNode GetCurrentHistoryNode() const;
    QRxMeshHistoryNode GetCacheHistoryNode() const { return cached_node_; }
    void SetCacheHistoryNode(const QRxMeshHistoryNode& node) { cached_node_ = node; }
    /// False, with nothing moved, for a node that is dead or of another context.
    bool RollToHistoryNode(const QRxMeshHistoryNode& node);
    bool AbortToHistoryNode(const QRxMeshHistoryNode& node) { return RollToHistoryNode(node); }

private:
    QRxMeshHistoryNode cached_node_;
    std::unique_ptr<HuxThreading::HuxThreadMapData> thread_map_;
};

/// Deletes a context when its segment ends, unless the process does.
class QRxMeshContextTerminator : public ObeTerminator {
public:
    QRxMeshContextTerminator(ObeSegment* segment, std::uint8_t order, QRxPolysculptContext* context);

    void OnTerm(Obe::ESituation situation) override;

private:
    QRxMeshContextLink context_;
};

/// Takes a context's history through the undo, redo and abort of the host's transaction.
class QRxMeshTxnBulletin : public ObeTxnBulletin {
public:
    QRxMeshTxnBulletin(QRxPolysculptContext* context, const QRxMeshHistoryNode& before,
                       const QRxMeshHistoryNode& after);

    void Undo() override { RollTo(before_); }
    void Redo() override { RollTo(after_); }

private:
    void RollTo(const QRxMeshHistoryNode& node) const;

    QRxMeshContextLink context_;
    QRxMeshHistoryNode before_;
    QRxMeshHistoryNode after_;
};

/// Posts a bulletin for what the context's history recorded while the scope lived. The context may be null.
class QRxMeshHistoryScope {
public:
    explicit QRxMeshHistoryScope(QRxPolysculptContext* context);
    QRxMeshHistoryScope(const QRxMeshHistoryScope&) = delete;
    QRxMeshHistoryScope& operator=(const QRxMeshHistoryScope&) = delete;
    ~QRxMeshHistoryScope();

private:
    /// Not set unless history was on at the start.
    QRxMeshContextLink context_;
    QRxMeshHistoryNode start_;
};
