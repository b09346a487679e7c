/*
 * Builds sounds by adding voices sample by sample into one buffer of doubles. The voices turn
 * seconds into sample positions and pass their values to Add, which alone decides what happens
 * outside the buffer. Since voices only add, they may overlap freely, and levels are settled at
 * the end. Echo repeats what has been mixed so far, so it belongs after the voices, and Finish
 * comes last to return scaled floats.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;
}

Synth::Synth(int sampleRate, double seconds, bool loop, std::uint32_t seed)
    : _rate(sampleRate), _loop(loop), _mix(static_cast<size_t>(seconds * sampleRate), 0.0), _random(seed) {}

// In a loop the double modulo also handles negative indices, because % keeps the sign: with n =
// 100, 105 lands on 5 and -3 on 97. The buffer must not be empty then. One-shot sounds drop
// whatever falls outside.
void Synth::Add(long index, double value) {
    const long n = static_cast<long>(_mix.size());
    if (_loop) {
        _mix[static_cast<size_t>(((index % n) + n) % n)] += value;
    } else if (index >= 0 && index < n) {
        _mix[static_cast<size_t>(index)] += value;
    }
}

void Synth::Blip(double at, double fromHz, double toHz, double length, double gain, double attack,
                 double decay) {
    const long start = std::lround(at * _rate), count = std::lround(length * _rate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / _rate;
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / (length * 0.3));
        // Phase is accumulated because the pitch moves; computing it as hz * t would bend the
        // glide. From 700 to 520 Hz over 0.2 s, the pitch is about 586 Hz at 0.06 s.
        phase += TwoPi * hz / _rate;
        const double env =
            std::min(1.0, t / attack) * std::exp(-t / decay) * std::min(1.0, (length - t) * 200);
        Add(start + i, gain * env * (std::sin(phase) + 0.15 * std::sin(2 * phase)));
    }
}

void Synth::Bell(double at, double hz, double gain, double decay) {
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double levels[] = {1.0, 0.45, 0.25, 0.12, 0.06};
    const long start = std::lround(at * _rate), count = std::lround(decay * 6 * _rate);
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / _rate;
        double v = 0;
        // Partial p fades 1 + p times as fast as the fundamental, so the tone gets purer as it
        // rings. Six decays leave the fundamental at about 0.25 %.
        for (int p = 0; p < 5; ++p)
            v += levels[p] * std::sin(TwoPi * hz * ratios[p] * t) * std::exp(-t * (1 + p) / decay);
        Add(start + i, gain * std::min(1.0, t * 400) * v);
    }
}

void Synth::Tick(double at, double length, double gain, double brightness) {
    const long start = std::lround(at * _rate), count = std::lround(length * _rate);
    double low = 0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / _rate;
        // One-pole low-pass: a brightness of 1 passes the noise unchanged, while smaller values
        // make it duller and quieter.
        low += brightness * (_random.Uniform(-1, 1) - low);
        Add(start + i, gain * low * std::exp(-t / (length * 0.25)));
    }
}

void Synth::Pluck(double at, double hz, double gain, double length, double damping) {
    // The line holds one period, so pitch is rounded to whole samples: 440 Hz at 22050 gives 50
    // samples, or 441 Hz.
    const int period = std::max(2, static_cast<int>(std::lround(_rate / hz)));
    std::vector<double> line(static_cast<size_t>(period));
    // A softened noise burst gives a warmer, less metallic pluck.
    double prev = 0;
    for (double& v : line) {
        prev = 0.5 * prev + 0.5 * _random.Uniform(-1, 1);
        v = prev;
    }
    const long start = std::lround(at * _rate), count = std::lround(length * _rate);
    size_t k = 0;
    for (long i = 0; i < count; ++i) {
        const size_t next = (k + 1) % line.size();
        const double out = line[k];
        // Averaging neighbours on every pass wears away high frequencies first; damping below 1
        // makes the whole string die down.
        line[k] = damping * 0.5 * (line[k] + line[next]);
        k = next;
        const double fade = std::min(1.0, double(count - i) / (0.05 * _rate));
        Add(start + i, gain * out * fade);
    }
}

void Synth::Pad(double at, double hz, double length, double gain) {
    const long start = std::lround(at * _rate), count = std::lround((length + 1.5) * _rate);
    // Short notes swell for 40 % of their length, long ones for at most 1.2 s. `length` must be
    // above zero, as the envelope divides by this.
    const double swell = std::min(1.2, length * 0.4);
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / _rate;
        double env = std::min(1.0, t / swell);
        if (t > length) env *= std::exp(-(t - length) / 0.5);
        const double v = std::sin(TwoPi * hz * t) + 0.6 * std::sin(TwoPi * hz * 1.003 * t + 1.0) +
                         0.4 * std::sin(TwoPi * hz * 0.997 * t + 2.0) +
                         0.12 * std::sin(TwoPi * hz * 2.001 * t);
        Add(start + i, gain * env * v / 2.1);
    }
}

void Synth::Echo(double delay, double feedback, int taps) {
    // The taps read from a copy; reading `_mix` while adding to it would echo the echoes.
    const std::vector<double> dry = _mix;
    const long d = std::lround(delay * _rate);
    double level = 1;
    for (int tap = 1; tap <= taps; ++tap) {
        level *= feedback;
        for (size_t i = 0; i < dry.size(); ++i) Add(static_cast<long>(i) + d * tap, level * dry[i]);
    }
}

std::vector<float> Synth::Finish(double peak) {
    // The tiny floor keeps a silent mix from dividing by zero.
    double top = 1e-9;
    for (double v : _mix) top = std::max(top, std::abs(v));
    std::vector<float> out(_mix.size());
    // Dividing by tanh(1.2) puts the loudest sample at `peak`, while quieter ones are lifted: half
    // of the top comes out at about 0.64 of the peak.
    for (size_t i = 0; i < _mix.size(); ++i)
        out[i] = static_cast<float>(peak * std::tanh(1.2 * _mix[i] / top) / std::tanh(1.2));
    // Loops skip this fade, which would leave a dip at the seam.
    if (!_loop) {
        // One-shot sounds end at silence however their voices were cut.
        const size_t tail = std::min(out.size(), static_cast<size_t>(_rate / 60));
        for (size_t i = 0; i < tail; ++i)
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
    }
    return out;
}

}  // namespace pf
