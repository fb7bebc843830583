// The hand-over between the debug page's reader and the page: one notice
// per batch, order kept, and a full queue that holds the reader back
// without dropping a line.
#include <gtest/gtest.h>
#include <string>
#include "debug_line_queue.h"

namespace {

// Walks one queue with a limit of three through a whole cycle. Push sets its out-flag only for the
// first line of a batch and refuses a line at the limit unless forced. SpaceEvent is signalled
// while the queue is below its limit. TakeAll hands back every line in push order, frees space and
// starts a new batch. NotifyFailed makes the next Push ask for a notice again.
TEST(DebugLineQueue, NotifiesOncePerBatchAndKeepsOrderAndSpace)
{
    DebugLineQueue queue(3);
    bool notify = false;
    ASSERT_TRUE(queue.Push(DebugLine::Clear, nullptr, &notify));
    EXPECT_TRUE(notify) << "the first line of a batch tells the page";
    ASSERT_TRUE(queue.Push(DebugLine::Overrun, "\t\t\t\t\t\tOVERRUN", &notify));
    EXPECT_FALSE(notify) << "the page has been told already";
    // With two of the three places filled, the space event is still signalled; it clears only when
    // the count reaches the limit.
    EXPECT_EQ(WaitForSingleObject(queue.SpaceEvent(), 0), WAIT_OBJECT_0);
    ASSERT_TRUE(queue.Push(DebugLine::Text, "X: 1", &notify));
    EXPECT_EQ(WaitForSingleObject(queue.SpaceEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "full";
    EXPECT_FALSE(queue.Push(DebugLine::Text, "X: 2", &notify)) << "full: refused, not dropped";
    // The force flag takes the queue past its limit, so TakeAll below returns four lines from a
    // queue of three.
    ASSERT_TRUE(queue.Push(DebugLine::Text, "X: 2", &notify, true)) << "forced past the limit";

    std::vector<DebugLine> taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].kind, DebugLine::Clear);
    EXPECT_EQ(taken[1].kind, DebugLine::Overrun);
    EXPECT_EQ(std::string(taken[1].text), "\t\t\t\t\t\tOVERRUN");
    EXPECT_EQ(std::string(taken[2].text), "X: 1");
    EXPECT_EQ(std::string(taken[3].text), "X: 2");
    EXPECT_EQ(WaitForSingleObject(queue.SpaceEvent(), 0), WAIT_OBJECT_0) << "space again";
    EXPECT_TRUE(queue.TakeAll().empty());

    // The queue is empty after TakeAll, so this line opens a new batch. Its 100 characters come
    // back below as only 63.
    ASSERT_TRUE(queue.Push(DebugLine::Text, std::string(100, 'x').c_str(), &notify));
    EXPECT_TRUE(notify) << "a new batch after the page took the last";
    // The notice for this batch counts as not delivered, so the next Push asks for one again
    // although the page never took the batch.
    queue.NotifyFailed();
    ASSERT_TRUE(queue.Push(DebugLine::Text, "y", &notify));
    EXPECT_TRUE(notify) << "an undelivered notice is sent again";
    EXPECT_EQ(std::string(queue.TakeAll()[0].text), std::string(63, 'x')) << "cut, terminated";
}

}  // namespace
