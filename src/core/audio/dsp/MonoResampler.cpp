#include "audio/dsp/MonoResampler.h"

#include "audio/dsp/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace {

constexpr qint64 maxPhases = 1024;  // beyond this the fractional position is rounded to 1/1024 sample
constexpr double zeroCrossings = 8; // sinc lobes on each side of the centre
constexpr double passband = 0.92;   // cutoff as a share of the lower Nyquist frequency
constexpr double kaiserBeta = 7.0;

double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12)
            break;
    }
    return sum;
}

// `taps` is a multiple of 4.
inline float dot(const float *x, const float *c, int taps)
{
    using Lanes::load;
    Lanes::F4 a = {0, 0, 0, 0};
    Lanes::F4 b = {0, 0, 0, 0};
    int j = 0;
    for (; j + 8 <= taps; j += 8) {
        a += load(x + j) * load(c + j);
        b += load(x + j + 4) * load(c + j + 4);
    }
    if (j < taps)
        a += load(x + j) * load(c + j);
    return Lanes::sum(a + b);
}

} // namespace

void MonoResampler::configure(int rate)
{
    const qint64 g = std::gcd(qint64(rate), qint64(outputRate));
    m_rate = rate;
    m_up = outputRate / g;
    m_down = rate / g;
    m_phases = std::min(m_up, maxPhases);

    // Cutoff in cycles per input sample, below the Nyquist frequency of the lower rate.
    const double cutoff = 0.5 * passband * std::min(1.0, double(outputRate) / rate);
    m_half = int(std::ceil(zeroCrossings / (2.0 * cutoff)));
    m_half += m_half % 2; // 2 * m_half a multiple of 4 for the unrolled dot product
    m_taps = 2 * m_half;

    const double i0Beta = besselI0(kaiserBeta);
    m_table.assign(size_t(m_phases * m_taps), 0.0f);
    for (qint64 phase = 0; phase < m_phases; ++phase) {
        const double frac = double(phase) / double(m_phases);
        std::vector<double> row(static_cast<size_t>(m_taps));
        double sum = 0.0;
        for (int j = 0; j < m_taps; ++j) {
            const double d = frac + m_half - 1 - j; // output instant minus tap position
            const double x = 2.0 * cutoff * d;
            const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = d / m_half;
            const double window = std::abs(r) >= 1.0 ? 0.0 : besselI0(kaiserBeta * std::sqrt(1.0 - r * r)) / i0Beta;
            row[size_t(j)] = sinc * window;
            sum += row[size_t(j)];
        }
        for (int j = 0; j < m_taps; ++j)
            m_table[size_t(phase * m_taps + j)] = float(row[size_t(j)] / sum);
    }

    // Left context of silence, so that the first output lies at the first input sample.
    m_history.assign(size_t(m_half - 1), 0.0f);
    m_acc = qint64(m_half - 1) * m_up;
}

std::vector<float> MonoResampler::convert(std::span<const float> samples, double sampleRate)
{
    std::vector<float> out;
    convert(samples, sampleRate, out);
    return out;
}

void MonoResampler::convert(std::span<const float> samples, double sampleRate, std::vector<float> &out)
{
    out.clear();
    if (samples.empty() || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return;
    const long rounded = std::lround(sampleRate);
    if (rounded == outputRate && sampleRate == double(outputRate)) {
        out.assign(samples.begin(), samples.end());
        return;
    }
    const int rate = int(std::max(1L, std::min(rounded, 1'000'000L)));
    if (rate != m_rate)
        configure(rate);

    m_history.insert(m_history.end(), samples.begin(), samples.end());
    const qint64 available = qint64(m_history.size());
    out.reserve(size_t(double(samples.size()) * outputRate / rate) + 64);

    const float *history = m_history.data();
    const float *table = m_table.data();
    const int taps = m_taps;
    for (;;) {
        const qint64 centre = m_acc / m_up;
        const qint64 first = centre - m_half + 1;
        if (first + taps > available)
            break;
        const qint64 phase = m_phases == m_up ? m_acc % m_up : (m_acc % m_up) * m_phases / m_up;
        out.push_back(dot(history + first, table + phase * taps, taps));
        m_acc += m_down;
    }

    // Keep only what the next output still reaches back to.
    const qint64 drop = std::clamp<qint64>(m_acc / m_up - m_half + 1, 0, available);
    m_history.erase(m_history.begin(), m_history.begin() + drop);
    m_acc -= drop * m_up;
}
