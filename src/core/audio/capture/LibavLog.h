#pragma once

// FFmpeg prints encoder statistics and probing complaints to stderr on its
// own. The program keeps no log and reports every failure as a value, so the
// libraries are told to stay quiet except for fatal errors. Idempotent and
// thread-safe; called before the first use of libavcodec/libavformat.
void quietLibav();
