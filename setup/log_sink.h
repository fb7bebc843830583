// How the detection and the device-state code report: through a callback, so
// that a build without a log (the applet's) simply leaves it unset.
#pragma once

using LogSink = void (*)(const char *level, const char *tag, const char *text);

inline void Report(LogSink sink, const char *level, const char *tag, const char *text)
{
    if (sink)
        sink(level, tag, text);
}
