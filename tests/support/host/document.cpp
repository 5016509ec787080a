/*
 * Wraps loading, editing and saving of a test document in transactions and streams. A transaction
 * scope commits only through `End`; one left without it is aborted, which is how the two transact
 * methods differ.
 */
#include "tests/support/host/document.h"

#include <gtest/gtest.h>

#include "platform/obe/persistence.h"

namespace test {

Document::Document() { CreateSegment(); }

Document::Document(const Bytes& saved, const std::vector<std::wstring>& migrators) {
    ObeStream stream(saved);
    Transact([&] { Obe::LoadSegments(*this, stream, migrators); });
}

void Document::Transact(const std::function<void()>& work) {
    ObeTxnScope transaction(this);
    work();
    EXPECT_TRUE(transaction.End().IsOk());
}

void Document::TransactAndAbort(const std::function<void()>& work) {
    const ObeTxnScope transaction(this);
    work();
}

// The formats have to be set on the stream before the segments are written to it.
Bytes Document::Save(const std::vector<RecordFormat>& formats) const {
    ObeStream stream;
    for (const RecordFormat& format : formats)
        stream.SaveAsVersion(*format.type, format.version, format.writer);
    Obe::SaveSegments(Segments(), stream);
    return stream.Bytes();
}

std::vector<ObeVMeta*> Document::Objects() const {
    std::vector<ObeVMeta*> objects;
    // Blocks with no type, or whose type has no `to_vmeta` step, are passed over. The step turns
    // the untyped block address into an `ObeVMeta` pointer, which `All` can then cast dynamically.
    Segment()->ForEachBlock([&](void* block, std::size_t, const ObeMetaType* type) {
        if (type && type->Steps().to_vmeta) objects.push_back(type->Steps().to_vmeta(block));
    });
    return objects;
}

void Undo() { EXPECT_TRUE(ObeTxnMgr::Undo().IsOk()) << "nothing to undo"; }

void Redo() { EXPECT_TRUE(ObeTxnMgr::Redo().IsOk()) << "nothing to redo"; }

}  // namespace test
