// The tint (TTint) works on the bitmap's rows of pixel words, red and blue together.
#include "engine/BMPP.h"

#include "platform/PictureFile.h"

#include <algorithm>
#include <cstdint>

// The vector tint needs an x86 processor with AVX2, asked for when the program runs; other
// processors tint word by word.
#if defined(__x86_64__) || defined(__i386__)
#define KS_TINT_AVX2 1
#include <immintrin.h>
#else
#define KS_TINT_AVX2 0
#endif

void TBMPP::LoadFromFile(const std::string& fileName) {
    Assign(ReadBmpFile(fileName));
}

int TBMPP::ClampLevel(int value) {
    return std::clamp(value, 0, 255);
}

void TBMPP::ClipRect(int& x, int& y, int& width, int& height) const {
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    x = std::min(x, Width());
    y = std::min(y, Height());
    if (width > Width() - x) width = Width() - x;
    if (height > Height() - y) height = Height() - y;
}

TTint::TTint(int alpha, TColor color)
    : keep_(std::uint32_t(TBMPP::ClampLevel(256 - alpha))),
      addRedBlue_((std::uint32_t(RedOf(color) * alpha) >> 8) << 16 |
                  std::uint32_t(BlueOf(color) * alpha) >> 8),
      addGreen_((std::uint32_t(GreenOf(color) * alpha) >> 8) << 8) {}

namespace {

#if KS_TINT_AVX2
// Eight pixel words tinted at once, each channel in a 16-bit lane, where channel x keep (at
// most 255 x 255) fits: red and blue as they lie, green and the top byte shifted down a byte.
// The products' high bytes are the channels' (channel x keep) >> 8, as the word-wise tint has
// them; the colour's part is added to all three channels at once, none carrying.
__attribute__((target("avx2"))) inline __m256i TintEight(__m256i p, __m256i keep, __m256i add) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i redBlue =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, lowBytes), keep), 8);
    const __m256i green =
        _mm256_andnot_si256(lowBytes, _mm256_mullo_epi16(_mm256_srli_epi16(p, 8), keep));
    return _mm256_or_si256(_mm256_add_epi32(_mm256_or_si256(redBlue, green), add),
                           _mm256_set1_epi32(std::int32_t(0xFF000000u)));
}

// The runs of a bitmap's rows tinted eight words at a time; the last words of a run, fewer
// than eight, are read and written under a mask, so no word outside the run is touched.
class TTintAvx2 {
  public:
    __attribute__((target("avx2"))) TTintAvx2(std::uint32_t keep, std::uint32_t add)
        : keep_(_mm256_set1_epi16(std::int16_t(keep))), add_(_mm256_set1_epi32(std::int32_t(add))),
          lanes_(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)) {}

    __attribute__((target("avx2"))) void Run(std::uint32_t* pixels, std::ptrdiff_t count) const {
        std::ptrdiff_t i = 0;
        for (; i + 8 <= count; i += 8) {
            auto* at = reinterpret_cast<__m256i*>(pixels + i);
            _mm256_storeu_si256(at, TintEight(_mm256_loadu_si256(at), keep_, add_));
        }
        if (i == count) return;
        auto* at = reinterpret_cast<int*>(pixels + i);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(std::int32_t(count - i)), lanes_);
        _mm256_maskstore_epi32(at, mask, TintEight(_mm256_maskload_epi32(at, mask), keep_, add_));
    }

  private:
    __m256i keep_, add_, lanes_;
};

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool HasAvx2() {
    return false;
}
#endif

} // namespace

inline void TTint::Prefetch(std::uint32_t* origin, std::ptrdiff_t stride,
                            const TPolygonSpans::TSpan& span) {
    constexpr int kLineWords = 16; // pixel words in a 64-byte cache line
    std::uint32_t* const row = origin + span.Y * stride;
    for (int x = span.X0; x <= span.X1; x += kLineWords)
        __builtin_prefetch(row + x, 1);
    __builtin_prefetch(row + span.X1, 1);
}

#if KS_TINT_AVX2
__attribute__((target("avx2"))) void TTint::ApplyAvx2(std::uint32_t* origin, std::ptrdiff_t stride,
                                                      std::span<const TPolygonSpans::TSpan> spans,
                                                      size_t ahead) const {
    const TTintAvx2 tint(keep_, addRedBlue_ | addGreen_);
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i + ahead < spans.size()) Prefetch(origin, stride, spans[i + ahead]);
        const TPolygonSpans::TSpan span = spans[i];
        tint.Run(origin + span.Y * stride + span.X0, span.X1 - span.X0 + 1);
    }
}
#else
void TTint::ApplyAvx2(std::uint32_t* origin, std::ptrdiff_t stride,
                      std::span<const TPolygonSpans::TSpan> spans, size_t ahead) const {
    ApplyWordWise(origin, stride, spans, ahead);
}
#endif

void TTint::ApplyWordWise(std::uint32_t* origin, std::ptrdiff_t stride,
                          std::span<const TPolygonSpans::TSpan> spans, size_t ahead) const {
    // A copy the pixel stores cannot reach, so its words stay in registers.
    const TTint tint = *this;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (i + ahead < spans.size()) Prefetch(origin, stride, spans[i + ahead]);
        const TPolygonSpans::TSpan span = spans[i];
        std::uint32_t* const pixels = origin + span.Y * stride + span.X0;
        const int count = span.X1 - span.X0 + 1;
        for (int x = 0; x < count; ++x)
            pixels[x] = tint(pixels[x]);
    }
}

void TTint::Apply(std::span<std::uint32_t> pixels, TPath path) const {
    if (pixels.empty()) return;
    const TPolygonSpans::TSpan run{0, 0, int(pixels.size()) - 1};
    if (path == TPath::Fastest && HasAvx2())
        ApplyAvx2(pixels.data(), 0, {&run, 1}, 1);
    else
        ApplyWordWise(pixels.data(), 0, {&run, 1}, 1);
}

// A polygon's spans are short and its rows lie a bitmap's width apart, so each span's pixels
// are usually not in the cache: the spans a few places ahead are fetched while this one is
// tinted.
void TTint::ApplySpans(std::uint32_t* origin, std::ptrdiff_t stride,
                       std::span<const TPolygonSpans::TSpan> spans) const {
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < std::min(kAhead, spans.size()); ++i)
        Prefetch(origin, stride, spans[i]);
    if (HasAvx2())
        ApplyAvx2(origin, stride, spans, kAhead);
    else
        ApplyWordWise(origin, stride, spans, kAhead);
}

void TBMPP::TintRect(int x, int y, int width, int height, TColor color) {
    const TTint tint(Alpha, color);
    ClipRect(x, y, width, height);
    if (width <= 0 || height <= 0) return;
    for (int row = y; row < y + height; ++row)
        tint.Apply(Row(row).subspan(size_t(x), size_t(width)));
}
