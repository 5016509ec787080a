/*
 * Checks that a body's T-spline surface in the cache follows the body through deletion, undo and
 * redo.
 */
#include "platform/tspline/handle.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/session/deletion.h"
#include "tests/qrx/session/documents/part.h"

namespace {

class FreeFormUndo : public test::ModelTest {
protected:
    // Runs before `part` is destroyed, so the cached surfaces go first.
    ~FreeFormUndo() override { TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose(); }
    Part part;
};

TEST_F(FreeFormUndo, ABodyBroughtBackByUndoHasItsSurfaceAgain) {
    const QRxBODY body = part.Body();
    tspline::Surface* surface = nullptr;
    ASSERT_TRUE(TSWrapper::CreateBoxPrimitive(&part, GqGePlane(), {0, 0, 0}, {1, 1, 1}, surface, nullptr, 1,
                                              1, 1, false, false, false)
                    .ok());
    TSWrapper::SetTSplineInCache(body, surface);
    part.Transact([&] { ASSERT_TRUE(qrx::delete_entity(body).IsOk()); });
    // Asked for while the body is gone, it has none.
    EXPECT_EQ(TSWrapper::GetTSplineSurface(body), nullptr);
    test::Undo();
    ASSERT_EQ(part.Body(), body);
    EXPECT_EQ(TSWrapper::GetTSplineSurface(body), surface);
    test::Redo();
    EXPECT_EQ(TSWrapper::GetTSplineSurface(body), nullptr);
}

}  // namespace
