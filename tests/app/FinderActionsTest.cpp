/*
 * Checks that sleep, shut-down and reveal requests reach the actions object handed in, here a
 * recorder that counts calls and keeps paths.
 */
#include <gtest/gtest.h>

#include "app/FinderActions.h"
#include "platform/SystemActions.h"

TEST(FinderActions, SleepShutDownAndRevealGoThroughTheSeam)
{
    RecordingSystemActions actions;
    EXPECT_FALSE(globalFunctions::Go_To_Sleep(actions));
    EXPECT_FALSE(globalFunctions::Go_Shut_Down(actions));
    globalFunctions::Reveal(actions, "/tmp/x.mp3");
    EXPECT_EQ(actions.sleeps, 1);
    EXPECT_EQ(actions.shutdowns, 1);
    EXPECT_EQ(actions.revealed, QStringList{"/tmp/x.mp3"});
}
