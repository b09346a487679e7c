// Synthesises the sound effects and the two looping music tracks.
//   pf_sound_gen SOUNDS_DIR MUSIC_DIR
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "synth.h"
#include "wav_file.h"

namespace {

// Each rate goes both to the Synth and to WavFile::Write. The two must agree, or the file plays at
// the wrong pitch and speed.
constexpr int EffectRate = 44100;
constexpr int MusicRate = 22050;

// Equal temperament around 69 = 440 Hz, where 12 steps double the frequency: 60 gives 440 *
// 2^(-9/12), about 261.6 Hz.
double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// `seconds` fixes the buffer length before `play` runs, so a voice that would ring longer is cut
// there.
struct Effect {
    const char* name;
    double seconds;
    std::function<void(pf::Synth&)> play;
};

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"button_default", 0.12,
         [](pf::Synth& s) {
             s.Blip(0, 1250, 880, 0.1, 0.8, 0.002, 0.035);
             s.Tick(0, 0.01, 0.15, 0.6);
         }},
        {"button_back", 0.2,
         [](pf::Synth& s) {
             s.Blip(0, 760, 620, 0.08, 0.7, 0.002, 0.04);
             s.Blip(0.07, 560, 440, 0.12, 0.6, 0.002, 0.05);
         }},
        // Wooden knocks: a low damped body tone struck by a soft noise tick.
        {"piece_connect", 0.25,
         [](pf::Synth& s) {
             s.Blip(0, 700, 520, 0.2, 0.9, 0.001, 0.045);
             s.Blip(0, 1450, 1300, 0.1, 0.25, 0.001, 0.02);
             s.Tick(0, 0.025, 0.35, 0.35);
         }},
        {"piece_connect2", 0.45,
         [](pf::Synth& s) {
             s.Blip(0, 780, 600, 0.2, 0.8, 0.001, 0.045);
             s.Tick(0, 0.025, 0.3, 0.35);
             s.Bell(0.03, Note(84), 0.18, 0.12);
         }},
        {"piece_connect3", 0.5,
         [](pf::Synth& s) {
             s.Blip(0, 620, 460, 0.2, 0.8, 0.001, 0.05);
             s.Tick(0, 0.025, 0.3, 0.35);
             s.Bell(0.03, Note(88), 0.16, 0.12);
         }},
        {"piece_out", 0.16, [](pf::Synth& s) { s.Blip(0, 300, 640, 0.14, 0.7, 0.004, 0.05); }},
        {"piece_in", 0.18,
         [](pf::Synth& s) {
             s.Blip(0, 520, 260, 0.16, 0.8, 0.002, 0.045);
             s.Tick(0, 0.02, 0.2, 0.25);
         }},
        {"piece_connect_pre_last", 0.9,
         [](pf::Synth& s) {
             s.Blip(0, 700, 520, 0.2, 0.6, 0.001, 0.045);
             s.Bell(0.02, Note(76), 0.35, 0.18);
             s.Bell(0.14, Note(79), 0.35, 0.2);
         }},
        // A little celebration: a rising C major arpeggio and a final sparkle.
        {"piece_connect_last", 2.0,
         [](pf::Synth& s) {
             s.Blip(0, 700, 520, 0.2, 0.5, 0.001, 0.045);
             const int notes[] = {72, 76, 79, 84};
             // Starts fall at 0.02, 0.13, 0.24 and 0.35 s with decays of 0.22, 0.28, 0.34 and
             // 0.40, so the top note rings longest. Its six decays would run to 2.75 s, but the
             // 2.0 s buffer cuts it.
             for (int i = 0; i < 4; ++i) s.Bell(0.02 + 0.11 * i, Note(notes[i]), 0.32, 0.22 + 0.06 * i);
             s.Bell(0.5, Note(88), 0.2, 0.35);
             s.Bell(0.5, Note(91), 0.14, 0.35);
             s.Pad(0.45, Note(60), 0.6, 0.12);
             s.Pad(0.45, Note(67), 0.6, 0.08);
         }},
    };
    return effects;
}

struct Track {
    const char* name;
    double bpm;
    int bars;
    int key;                               // MIDI note of the tonic
    std::vector<std::vector<int>> chords;  // scale offsets, one chord per two bars
    std::vector<int> pattern;              // chord-tone index per eighth, -1 for a rest
    bool bells;
    std::uint32_t seed;
};

std::vector<float> MakeTrack(const Track& t) {
    const double beat = 60.0 / t.bpm, bar = 4 * beat;
    // The buffer spans whole bars, so tails that wrap to the start stay in tempo: at 72 bpm a bar
    // is 3.33 s and 20 bars are 66.7 s.
    pf::Synth s(MusicRate, bar * t.bars, true, t.seed);
    pf::SeededRandom random(t.seed);
    for (int b = 0; b < t.bars; ++b) {
        // The modulo starts the chord list over when the bars outlast it: 20 bars need ten chords,
        // so a list of eight supplies its first two again for bars 16 to 19.
        const std::vector<int>& chord = t.chords[static_cast<size_t>(b / 2) % t.chords.size()];
        const double start = b * bar;
        // Pads start only on the first bar of a pair. They hold until 0.3 s before the next chord,
        // and the 1.5 s release in Pad then blends the two.
        if (b % 2 == 0) {
            for (int tone : chord) s.Pad(start, Note(t.key - 12 + tone), bar * 2 - 0.3, 0.07);
            s.Pad(start, Note(t.key - 24 + chord[0]), bar * 2 - 0.3, 0.09);
        }
        for (size_t e = 0; e < t.pattern.size(); ++e) {
            // Indices of 3 and up wrap round the chord and move up an octave: with key 60 and
            // chord {0, 4, 7}, index 4 picks tone 1 and gives 60 + 4 + 12 = 76.
            int idx = t.pattern[e];
            if (idx < 0) continue;
            // Now and then a passing tone an octave up keeps the loop from sounding mechanical.
            int midi = t.key + chord[static_cast<size_t>(idx) % chord.size()] + (idx >= 3 ? 12 : 0);
            // A sounding note takes three draws (octave, delay, gain) and a rest takes none, so
            // turning a note into a rest changes the variation of the notes after it.
            if (random.Unit() < 0.12) midi += 12;
            const double at = start + e * beat / 2 + random.Uniform(0, 0.012);
            const double gain = 0.22 + 0.06 * random.Unit();
            if (t.bells) {
                s.Bell(at, Note(midi), gain * 0.6, 0.45);
            } else {
                s.Pluck(at, Note(midi), gain, 2.2, 0.996);
            }
        }
    }
    // Echo copies the mix as it stands, so it has to follow the last voice. At 72 bpm the taps are
    // 0.625 s apart, at levels 0.3, 0.09 and 0.027.
    s.Echo(beat * 0.75, 0.3, 3);
    return s.Finish(0.6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOUNDS_DIR MUSIC_DIR\n", argv[0]);
        return 2;
    }
    const std::string soundDir = argv[1], musicDir = argv[2];
    // Major-scale chords as semitone offsets from the tonic: I, V, vi, IV and friends.
    const std::vector<Track> tracks = {
        {"main_music_1",
         72,
         20,
         60,
         {{0, 4, 7}, {-5, -1, 2}, {-3, 0, 4}, {-7, -3, 0}, {0, 4, 7}, {2, 5, 9}, {-7, -3, 0}, {-5, -1, 2}},
         {0, 1, 2, 3, 2, 1, 4, -1},
         false,
         7},
        {"main_music_2",
         66,
         18,
         67,
         {{-3, 0, 4},
          {-7, -3, 0},
          {0, 4, 7},
          {-5, -1, 2},
          {-3, 0, 4},
          {2, 5, 9},
          {-5, -1, 2},
          {0, 4, 7},
          {0, 4, 7}},
         {0, -1, 2, 1, 3, -1, 2, 4},
         true,
         11},
    };
    // Each worker writes only its own element, so no lock is needed. The size and the final return
    // are tied to two tracks; a third needs both extended.
    bool ok[2] = {false, false};
    std::vector<std::thread> workers;
    // `i` is captured by value because the loop moves on while the worker runs; `tracks` and `ok`
    // are shared by reference and outlive the join.
    for (size_t i = 0; i < tracks.size(); ++i)
        workers.emplace_back([&, i] {
            ok[i] =
                pf::WavFile::Write(musicDir + "/" + tracks[i].name + ".wav", MakeTrack(tracks[i]), MusicRate);
        });
    bool effectsOk = true;
    for (const Effect& e : Effects()) {
        pf::Synth s(EffectRate, e.seconds, false, 1);
        e.play(s);
        // Write stands left of `&& effectsOk`, so an earlier failure doesn't stop the remaining
        // effects from being written.
        effectsOk =
            pf::WavFile::Write(soundDir + "/" + e.name + ".wav", s.Finish(0.7), EffectRate) && effectsOk;
    }
    // Joining comes before `ok` is read, and must happen before `workers` is destroyed, since
    // destroying a joinable thread ends the program.
    for (std::thread& w : workers) w.join();
    return effectsOk && ok[0] && ok[1] ? 0 : 1;
}
