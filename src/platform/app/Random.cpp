#include "platform/app/Random.h"

#include <cmath>

namespace platform {

namespace {

// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
struct Generator {
    uint32_t s[4];

    void Seed(uint64_t seed) {
        for (int i = 0; i < 2; ++i) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[2 * i] = static_cast<uint32_t>(z);
            s[2 * i + 1] = static_cast<uint32_t>(z >> 32);
        }
    }

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t Next() {
        uint32_t result = Rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& State() {
    static Generator generator = [] {
        Generator g{};
        g.Seed(0);
        return g;
    }();
    return generator;
}

}  // namespace

void Random::InitState(uint64_t seed) { State().Seed(seed); }

uint32_t Random::NextBits() { return State().Next(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift, with rejection of the biased low values.
    uint64_t product = static_cast<uint64_t>(NextBits()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        auto threshold = static_cast<uint32_t>((UINT64_C(0x100000000) - span) % span);
        while (low < threshold) {
            product = static_cast<uint64_t>(NextBits()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<int64_t>(product >> 32));
}

float Random::FromBits(uint32_t bits, float min, float max) {
    // lerp is exact at both ends, where min + (max - min) * t can miss max by a rounding step.
    return std::lerp(min, max, static_cast<float>(static_cast<double>(bits) / 4294967295.0));
}

float Random::value() { return FromBits(NextBits()); }

float Random::Range(float min, float max) { return FromBits(NextBits(), min, max); }

}  // namespace platform
