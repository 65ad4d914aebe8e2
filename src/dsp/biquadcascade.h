#pragma once

#include <QList>

#include <vector>

// One second-order section, normalised to a0 = 1.
struct BiquadSection
{
    double b0 = 1, b1 = 0, b2 = 0;
    double a1 = 0, a2 = 0;

    bool operator==(const BiquadSection& other) const = default;
};

// Second-order sections in series, designed and run in double precision (transposed direct
// form II, as scipy's sosfilt), so that poles very close to 1 stay where the design put them.
// The one runner of sections in the studio: sample by sample, whole channels, and several channels
// of one design side by side.
class BiquadCascade
{
public:
    // The most channels that run side by side in one vector loop.
    static constexpr int MaxLanes = 4;

    BiquadCascade() = default;
    explicit BiquadCascade(std::vector<BiquadSection> sections);

    bool isEmpty() const { return m_sections.empty(); }
    int count() const { return int(m_sections.size()); }
    // The sections as designed.
    const std::vector<BiquadSection>& sections() const { return m_sections; }
    // Whether two cascades run the same sections with the same coefficients, bit for bit.
    bool sameDesign(const BiquadCascade& other) const;

    void reset();
    double step(double x)
    {
        State* z = m_state.data();
        for (const BiquadSection& s : m_running) {
            const double y = s.b0 * x + z->z1;
            z->z1 = (s.b1 * x + z->z2) - s.a1 * y;
            z->z2 = s.b2 * x - s.a2 * y;
            x = y;
            ++z;
        }
        return x * m_gain;
    }

    // Complex gain |H| at a frequency given as a fraction of the sampling rate.
    double magnitudeAt(double fraction) const;

    // The Butterworth low- or high-pass of the given even order at f (0 < f < fs/2): one section
    // per pole pair, each with unit gain at 0 Hz (low-pass) or at fs/2 (high-pass).
    static std::vector<BiquadSection> butterworth(bool highPass, int order, double f, double fs);

    // Runs whole channels through several cascades in turn. Between two cascades the value is
    // rounded to single precision, and a sample that is not finite at a cascade's input passes
    // the rest unchanged: the same as running the filters one after the other, sample by sample,
    // and to the last bit the same numbers.
    static void run(std::vector<BiquadCascade*>& chain, const float* in, float* out, qsizetype count);

    // Runs up to MaxLanes channels in place, each through its own cascade, all of one design, in double
    // from input to output: to the last bit what step() gives each channel alone. A value that is not
    // finite passes unchanged and stays out of the state (its stretch of samples runs channel by channel).
    static void runSideBySide(BiquadCascade* const* cascades, float* const* samples, int channels, qsizetype count);
    // Runs up to MaxLanes channels in place, each through its own cascades in series as run() does, the
    // channels' cascades of one design: to the last bit what run() gives each channel alone. The chains of the
    // one-shot filters (a one-section notch and two-section low- and high-passes, any of them) run side by side;
    // any other chain runs channel by channel.
    static void runStagesSideBySide(std::vector<BiquadCascade>* const* stages, float* const* samples, int channels,
                                    qsizetype count);
    // The side-by-side loops, as every loop over whole signals, use the processor's wide registers where it has
    // them; off, they run as on any x86-64 (tests run both). Either way the numbers are the same.
    static void allowWideRegisters(bool allow);

    struct State
    {
        double z1 = 0, z2 = 0;
    };

private:
    std::vector<BiquadSection> m_sections;
    // What runs: sections with b0 = b2 (all our designs) are scaled to b0 = b2 = 1 and their gain is
    // applied once at the end, which saves two products per section and sample.
    std::vector<BiquadSection> m_running;
    double m_gain = 1.0;
    bool m_unit = false;
    std::vector<State> m_state;
};
