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

enum class Back { Done, RegistryFailed, DriverRefused };

Back RestorePrevious(const CalibPlace &place)
{
    const bool stored = place.hadPrevious
                            ? StoreCalibration(place.kind, place.previous, place.write) == StoreResult::Stored
                            : RemoveCalibration(place.kind);
    const bool sent = SendStored(place);
    if (!stored)
        return Back::RegistryFailed;
    return sent ? Back::Done : Back::DriverRefused;
}

void ShowBox(const CalibPlace &place, UINT textId)
{
    ShowError(textId, place.owner, place.limitMs);
}

}  // namespace

bool ApplyNeutralState(const CalibPlace &place)
{
    const CalibRecord neutral = NeutralRecord();
    if (!SendOffsets(place, neutral)) {
        ShowBox(place, IDS_ORVENDA_DRIVER);
        return false;
    }
    if (StoreCalibration(place.kind, neutral, place.write) == StoreResult::Stored)
        return true;
    SendStored(place);
    ShowBox(place, IDS_ORVENDA_REGISTRY);
    return false;
}

bool ApplyCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy)
{
    const CalibRecord record = ComputeCalibration(points, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy));
    UINT failure = 0;
    if (StoreCalibration(place.kind, record, place.write) != StoreResult::Stored)
        failure = IDS_ORVENDA_REGISTRY;
    else if (!SendOffsets(place, record))
        failure = IDS_ORVENDA_DRIVER;
    if (!failure)
        return true;
    RestorePrevious(place);  // the box says what failed first
    ShowBox(place, failure);
    return false;
}

bool PutPreviousBack(const CalibPlace &place)
{
    switch (RestorePrevious(place)) {
    case Back::Done:
        return true;
    case Back::RegistryFailed:
        ShowBox(place, IDS_ORVENDA_REGISTRY);
        return false;
    case Back::DriverRefused:
        ShowBox(place, IDS_ORVENDA_DRIVER);
        return false;
    }
    return false;
}
