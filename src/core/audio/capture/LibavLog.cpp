/*
 * Lowers FFmpeg's process-wide log level once, whichever thread calls first.
 */
#include "audio/capture/LibavLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

void quietLibav()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}
