#pragma once

#include <functional>

// The computer's lid and sleep state, as the capture path needs it. The Linux
// implementation reads logind over the system bus; tests use a fake.
class SystemSignals
{
public:
    // `sleeping` is true just before the computer suspends, false after it resumed.
    using SleepHandler = std::function<void(bool sleeping)>;

    virtual ~SystemSignals() = default;

    // Whether the lid is closed now; false when unknown. May block briefly on a
    // bus call, so callers read it at most once a second.
    virtual bool lidClosed() = 0;

    // Replaces the sleep handler (an empty one removes it). The handler runs on
    // the thread that owns the implementation (its event loop).
    virtual void setSleepHandler(SleepHandler handler) = 0;
};
