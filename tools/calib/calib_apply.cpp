#include "calib_apply.h"
#include "error_box.h"
#include "orvenda_ids.h"

namespace {

bool SendOffsets(const CalibPlace &place, const CalibRecord &r)
{
    return place.pellux->SetOffsets(r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY) != 0;
}

// The driver gets the record the registry holds; without a whole one, the
// whole raw range, which is what it uses without a record.
bool SendStored(const CalibPlace &place)
{
    CalibRecord stored;
    if (!ReadCalibration(place.kind, stored))
        stored = NeutralRecord();
    return SendOffsets(place, stored);
}

void ShowBox(const CalibPlace &place, UINT textId)
{
    ShowError(textId, place.owner, place.limitMs);
}

}  // namespace

bool ApplyNeutralState(const CalibPlace &place)
{
    if (SendOffsets(place, NeutralRecord()))
        return true;
    ShowBox(place, IDS_ORVENDA_DRIVER);
    return false;
}

bool TryCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy, CalibRecord &trial)
{
    trial = ComputeCalibration(points, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
    if (SendOffsets(place, trial))
        return true;
    SendStored(place);
    ShowBox(place, IDS_ORVENDA_DRIVER);
    return false;
}

bool ConfirmCalibration(const CalibPlace &place, const CalibRecord &trial)
{
    // A record that cannot be stored whole leaves the previous one in the
    // registry, and the driver goes back to it.
    const bool stored = StoreCalibration(place.kind, trial, place.write) == StoreResult::Stored;
    const bool sent = SendStored(place);
    if (stored && sent)
        return true;
    ShowBox(place, stored ? IDS_ORVENDA_DRIVER : IDS_ORVENDA_REGISTRY);
    return false;
}

bool PutPreviousBack(const CalibPlace &place, Boxes boxes)
{
    if (SendStored(place))
        return true;
    if (boxes == Boxes::Shown)
        ShowBox(place, IDS_ORVENDA_DRIVER);
    return false;
}
