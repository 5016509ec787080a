#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/obe/database.h"
#include "qrx/qrx.h"

/// Ends the example when a call of the library failed.
void Require(const HuxResult& result);

/// The least that a host's document needs: a segment, a partition in it for the kernel's entities, and a
/// wrapper that finds the body again after a load.
class Document : public ObeDatabase {
public:
    /// An empty document.
    Document();
    /// A document that `Save` wrote.
    explicit Document(const std::string& path);

    /// Runs `edit` as one step of undo. If it fails, the transaction is aborted and nothing has changed.
    HuxResult Edit(const std::function<HuxResult()>& edit);
    void Save(const std::string& path) const;

    ObeRef<QRxPartition> Partition() const { return qrx::PartitionOfObeSegmented(Segment()); }
    /// Call it inside an edit.
    void AddBody(const QRxBODY& body);
    QRxBODY Body() const { return ObeZoduEntityContainer::Of(Segment())->GetWrappers()[0]->GetEntity(); }

private:
    ObeSegment* Segment() const { return Segments().front(); }

    template <class T, class... Arguments>
    T* Make(Arguments... arguments) {
        return new (ObeMeta<T>::Get(), Segment()) T(arguments...);
    }
};
