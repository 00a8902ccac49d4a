/*
 * Tests the translation between the program's format codes or audio properties and the structures
 * of DirectShow. Properties are written out as a wave format, and wave formats are read back from
 * blocks of exact size, some of them cut short. Unusable input gives zeroed fields in both
 * directions, and an error code when reading.
 */
#include "foundation/media_type.h"

#include "foundation/value_text.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/results.h"

#include <mmreg.h>

#include <cstring>

namespace zd::test {
namespace {

TEST(MediaType, SubtypesAreThoseOfDirectShow) {
  EXPECT_EQ(SubtypeFromFourCC(kRGB8), MEDIASUBTYPE_RGB8);
  EXPECT_EQ(SubtypeFromFourCC(kRGB24), MEDIASUBTYPE_RGB24);
  EXPECT_EQ(SubtypeFromFourCC(kUYVY), MEDIASUBTYPE_UYVY);
  // The RGB subtypes have identifiers of their own, not ones built from the code as for UYVY.
  EXPECT_EQ(GuidToText(SubtypeFromFourCC(kARGB32)), L"{773C9AC0-3274-11D0-B724-00AA006C1A01}");
}

TEST(MediaType, WaveFormatsArePcmInWholeBytes) {
  const auto fields = [](const AudioProps& props) {
    const WAVEFORMATEX wave = AudioPropsToWaveFormat(props);
    return std::vector<DWORD>{wave.wFormatTag,      wave.nChannels,   wave.nSamplesPerSec,
                              wave.nAvgBytesPerSec, wave.nBlockAlign, wave.wBitsPerSample};
  };
  // 20 bits widen to 24, which makes a block of 2 * 3 = 6 bytes and 48000 * 6 = 288000 bytes per
  // second. Float properties also come out as PCM, with 32 bits, and 33 channels give an all-zero
  // structure.
  EXPECT_EQ(fields({2, 48000, 20}), (std::vector<DWORD>{1, 2, 48000, 288000, 6, 24}));
  EXPECT_EQ(fields({1, 8000, kFloatBits}), (std::vector<DWORD>{1, 1, 8000, 32000, 4, 32}));
  EXPECT_EQ(fields({33, 48000, 16}), std::vector<DWORD>(6));
}

TEST(MediaType, AudioPropsAreReadWithinTheFormatBlock) {
  const struct {
    WORD tag;
    // The PCM fields end at byte 16, so 15 bytes cut into the bit depth and are refused. At 39
    // bytes the subformat is incomplete: it is not read, and the samples count as 32-bit integers
    // instead of float.
    ULONG size;
    int32_t bits;  // 0: refused.
  } cases[] = {{WAVE_FORMAT_PCM, 16, 32},
               {WAVE_FORMAT_PCM, 15, 0},
               {WAVE_FORMAT_IEEE_FLOAT, 18, kFloatBits},
               {WAVE_FORMAT_EXTENSIBLE, 40, kFloatBits},
               {WAVE_FORMAT_EXTENSIBLE, 39, 32},
               {WAVE_FORMAT_ALAW, 18, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The byte rate and block alignment are left at 0, and this does not keep the format from
    // being accepted.
    const WAVEFORMATEXTENSIBLE wave = {.Format = {c.tag, 2, 44100, 0, 0, 32},
                                       .SubFormat = SubtypeFromFourCC(WAVE_FORMAT_IEEE_FLOAT)};
    const GuardedBuffer block(c.size);
    std::memcpy(block.Data(), &wave, c.size);
    AM_MEDIA_TYPE type = {
        .formattype = FORMAT_WaveFormatEx, .cbFormat = c.size, .pbFormat = block.Data()};

    AudioProps props{.channelMask = 9};
    EXPECT_HR(MediaTypeToWaveFormat(type, props), c.bits ? S_OK : VFW_E_INVALIDMEDIATYPE);
    // A refusal clears channels, rate and bits, but the channel mask of 9 survives in either case.
    EXPECT_EQ(props, (c.bits ? AudioProps{2, 44100, c.bits, 9} : AudioProps{0, 0, 0, 9}));
    // The same block under another format type is refused, whatever its content.
    type.formattype = FORMAT_VideoInfo;
    EXPECT_HR(MediaTypeToWaveFormat(type, props), VFW_E_INVALIDMEDIATYPE);
  }
}

}  // namespace
}  // namespace zd::test
