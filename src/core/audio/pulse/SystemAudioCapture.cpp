/*
 * Points the shared recorder at the default sink's monitor and words each failed open step for the
 * user.
 */
#include "audio/pulse/SystemAudioCapture.h"
#include "text/Lang.h"

SystemAudioCapture::SystemAudioCapture(int retryDelayMs)
    : PulseRecorder(Device::defaultSinkMonitor, QStringLiteral("Computer audio"), &SystemAudioCapture::describe,
                    retryDelayMs)
{
}

// The recorder calls this only when start() fails; failures in a restart series are retried
// without a message.
CaptureError SystemAudioCapture::describe(const Failure &failure)
{
    switch (failure.step) {
    // Also reported, with PA_ERR_TIMEOUT, when any part of the open outlasts the five-second
    // deadline.
    case Step::connect:
        return {withServerHint(QStringLiteral("컴퓨터에서 나는 소리를 받을 준비를 하지 못했습니다"),
                           QStringLiteral("Couldn't prepare to capture computer audio"), failure.error)};
    case Step::noDevice:
        return {T(QStringLiteral("소리를 내보내는 장치를 찾지 못했습니다."),
                  QStringLiteral("Couldn't find the audio output device."))};
    case Step::badFormat:
        return {T(QStringLiteral("컴퓨터에서 나는 소리의 형식을 알 수 없습니다."),
                  QStringLiteral("Unknown computer audio format."))};
    case Step::prepare:
        return {withServerHint(QStringLiteral("소리 받기를 준비하지 못했습니다"), QStringLiteral("Couldn't prepare audio capture"),
                           failure.error)};
    // Shares the final return, which also covers a value outside the enum.
    case Step::start:
        break;
    }
    return {withServerHint(QStringLiteral("소리 받기를 시작하지 못했습니다"), QStringLiteral("Couldn't start audio capture"),
                       failure.error)};
}
