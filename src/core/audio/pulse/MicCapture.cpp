/*
 * Supplies the shared recorder with the default source, a stream name and the wording for a failed
 * open.
 */
#include "audio/pulse/MicCapture.h"
#include "text/Lang.h"

MicCapture::MicCapture(int retryDelayMs)
    : PulseRecorder(Device::defaultSource, QStringLiteral("Microphone"), &MicCapture::describe, retryDelayMs)
{
}

CaptureError MicCapture::describe(const Failure &failure)
{
    switch (failure.step) {
    // A default source that only monitors a sink also ends here, with error 0, so no number is
    // shown.
    case Step::noDevice:
    case Step::badFormat:
        return {T(QStringLiteral("마이크를 쓸 수 없습니다. 입력 장치가 있는지 확인해 주세요."),
                  QStringLiteral("Can't use the mic. Check that an input device is available."))};
    case Step::connect:
    case Step::prepare:
    case Step::start:
        break;
    }
    return {withServerHint(QStringLiteral("마이크를 켜지 못했습니다"), QStringLiteral("Couldn't start the mic"), failure.error)};
}
