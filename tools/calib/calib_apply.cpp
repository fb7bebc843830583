#include "calib_apply.h"
#include "calib_store.h"
#include "error_box.h"
#include "orvenda_ids.h"

namespace {

bool SendOffsets(const CalibPlace &place, const CalibRecord &r)
{
    return place.pellux->SetOffsets(r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY) != 0;
}

// The registry and the driver as they were before the run. Without a whole
// record before it, the run's values are taken away and the driver keeps
// the neutral offsets, which is what it uses without a record.
void PutPreviousBack(const CalibPlace &place)
{
    if (!place.hadPrevious) {
        RemoveCalibration(place.kind);
        return;
    }
    StoreCalibration(place.kind, place.previous);
    SendOffsets(place, place.previous);
}

}  // namespace

bool ApplyNeutralState(const CalibPlace &place)
{
    const CalibRecord neutral = NeutralRecord();
    if (!SendOffsets(place, neutral)) {
        ShowError(IDS_ORVENDA_DRIVER, place.owner);
        return false;
    }
    const StoreResult stored = StoreCalibration(place.kind, neutral);
    if (stored != StoreResult::Stored)
        ShowError(IDS_ORVENDA_REGISTRY, place.owner);
    return stored != StoreResult::KeyFailed;
}

// The boxes come before the quit: a posted quit would close a message box
// that is shown after it at once.
bool ApplyCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy)
{
    const CalibRecord record = ComputeCalibration(points, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
    const bool stored = StoreCalibration(place.kind, record) == StoreResult::Stored;
    if (!stored)
        ShowError(IDS_ORVENDA_REGISTRY, place.owner);
    const bool sent = SendOffsets(place, record);
    if (!sent) {
        PutPreviousBack(place);
        ShowError(IDS_ORVENDA_DRIVER, place.owner);
    }
    if (stored && sent)
        return true;
    PostQuitMessage(-1);
    return false;
}
