/*
 * Keeps stopped debug-page readers in a process-wide list and drops each one once its end is seen.
 */
#include "kept_readers.h"
#include <vector>

namespace {

std::vector<ReaderRun *> &Kept()
{
    static std::vector<ReaderRun *> kept;
    return kept;
}

}  // namespace

void KeepReaderUntilEnded(ReaderRun *run)
{
    run->Unhook();
    // Those that ended since go now, so the list holds only running readers.
    KeptReadersEnded(0);
    Kept().push_back(run);
}

bool KeptReadersEnded(DWORD waitMs)
{
    std::vector<ReaderRun *> &kept = Kept();
    DWORD start = ::GetTickCount();
    for (auto it = kept.begin(); it != kept.end();) {
        // The budget is shared: later readers get only what earlier waits left, and 0 once it is
        // spent.
        DWORD spent = ::GetTickCount() - start;
        if (WaitForReaderEnd(**it, spent < waitMs ? waitMs - spent : 0)) {
            (*it)->Detach();
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    return kept.empty();
}
