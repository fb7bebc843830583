#include "calib_apply.h"
#include "calib_store.h"
#include "error_box.h"
#include "orvenda_ids.h"

namespace {

// The box comes before the quit: a posted quit would close a message box
// that is shown after it at once.
StoreResult StoreOrComplain(PlatformKind kind, const CalibRecord &record)
{
    StoreResult result = StoreCalibration(kind, record);
    if (result != StoreResult::Stored)
        ShowError(IDS_ORVENDA_REGISTRY);
    return result;
}

int SendOffsets(const PelluxCalls &pellux, const CalibRecord &r)
{
    return pellux.SetOffsets(r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY);
}

}  // namespace

void ApplyNeutralState(PlatformKind kind, const PelluxCalls &pellux)
{
    const CalibRecord neutral = NeutralRecord();
    if (StoreOrComplain(kind, neutral) == StoreResult::KeyFailed)
        PostQuitMessage(-1);
    SendOffsets(pellux, neutral);
}

bool ApplyCalibration(PlatformKind kind, const PelluxCalls &pellux, const ScreenPoint points[4], int cx, int cy)
{
    const CalibRecord record = ComputeCalibration(points, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
    bool ok = true;
    if (StoreOrComplain(kind, record) != StoreResult::Stored) {
        PostQuitMessage(-1);
        ok = false;
    }
    if (!SendOffsets(pellux, record)) {
        PostQuitMessage(-1);
        ok = false;
    }
    return ok;
}
