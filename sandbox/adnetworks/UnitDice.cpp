/*
 * Hashes the network and unit id into a seed, then turns raw 64-bit engine values into yes/no
 * answers, delays and show outcomes. Every draw takes its engine value before any early return.
 * The order of calls alone therefore decides which value a draw gets.
 */
#include <mivo/sandbox/adnetworks/UnitDice.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {
namespace {

std::uint64_t fnv1a(std::uint64_t h, std::string_view text) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

UnitDice::UnitDice(std::uint64_t seed, std::string_view network, std::string_view unitId) {
    std::uint64_t h = fnv1a(14695981039346656037ULL, network);
    // The 0xff marks the boundary between the two texts: without it "ab" + "c" and "a" + "bc"
    // would hash alike and share a stream.
    h = fnv1a(h ^ 0xffULL, unitId);
    m_engine.seed(splitmix(seed ^ splitmix(h)));
}

bool UnitDice::chance(double probability) {
    // 53 random bits make a double in [0, 1).
    const double u = static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740992.0);
    return u < probability;
}

// Both ends are included: 100 to 300 gives a span of 201, so v % 201 adds 0 to 200. Equal or
// reversed bounds give min.
std::int64_t UnitDice::within(const MsRange& range) {
    const std::uint64_t v = m_engine();
    if (range.max <= range.min) return range.min;
    const auto span = static_cast<std::uint64_t>(range.max - range.min) + 1U;
    return range.min + static_cast<std::int64_t>(v % span);
}

// Negative weights count as 0. With 70/20/10, r from 0 to 69 completes, 70 to 89 skips and 90 to
// 99 fails; with no weight at all the show completes.
ShowOutcome UnitDice::outcome(const OutcomeWeights& weights) {
    const std::uint64_t v = m_engine();
    const auto c = static_cast<std::uint64_t>(weights.completed > 0 ? weights.completed : 0);
    const auto s = static_cast<std::uint64_t>(weights.skipped > 0 ? weights.skipped : 0);
    const auto f = static_cast<std::uint64_t>(weights.failed > 0 ? weights.failed : 0);
    const std::uint64_t total = c + s + f;
    if (total == 0) return ShowOutcome::Completed;
    const std::uint64_t r = v % total;
    if (r < c) return ShowOutcome::Completed;
    if (r < c + s) return ShowOutcome::Skipped;
    return ShowOutcome::Failed;
}

}  // namespace Mivo::sandbox::adnetworks
