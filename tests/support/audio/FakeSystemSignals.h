#pragma once

#include "system/SystemSignals.h"

// Lid and sleep under the test's control.
class FakeSystemSignals : public SystemSignals
{
public:
    bool lidClosed() override
    {
        ++lidReads;
        return lid;
    }
    void setSleepHandler(SleepHandler handler) override { sleepHandler = std::move(handler); }

    // Raises the sleep notification as logind would.
    void announceSleep(bool sleeping)
    {
        if (sleepHandler)
            sleepHandler(sleeping);
    }

    bool lid = false;
    int lidReads = 0;
    SleepHandler sleepHandler;
};
