/*
 * Builds the media types of the two HDV streams, each from constants alone. The video type carries
 * an MPEG2VIDEOINFO with the sequence header laid over its last field; the audio type carries a
 * ready-made wave format block.
 */
#include "directshow/chain/hdv_types.h"

#include "interfaces/declare.h"

#include <dvdmedia.h>

#include <array>
#include <cstring>

namespace zd {
namespace {

constexpr LONG kWidth = 1440, kHeight = 1080;
constexpr uint32_t kBitRate = 25'000'000;
// In units of 100 ns: 400,000 of them are 40 ms, which makes 25 frames a second.
constexpr REFERENCE_TIME kFrameTime = 400'000;
constexpr DWORD kMainProfile = 2, kMainLevel = 2;

constexpr std::array<uint8_t, 22> kSequenceHeader = {0x00, 0x00, 0x01, 0xB3, 0x5A, 0x04, 0x38, 0x33,
                                                     0x3D, 0x09, 0x23, 0x80, 0x00, 0x00, 0x01, 0xB5,
                                                     0x14, 0x82, 0x00, 0x01, 0x00, 0x00};

// The wave format with its MPEG audio extension, as the deck sends it.
constexpr std::array<uint8_t, 40> kAudioFormat = {
    0x50, 0x00, 0x02, 0x00, 0x80, 0xBB, 0x00, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x00, 0x03,
    0x00, 0x00, 0x16, 0x00, 0x02, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

constexpr GUID kMpegAudioSubtype = MakeGuid("00000050-0000-0010-8000-00AA00389B71");

}  // namespace

MediaType BuildHdvVideoType() {
  // The sequence header starts in the structure's last field; the block is as long as decks send
  // it.
  std::array<uint8_t, sizeof(MPEG2VIDEOINFO) + kSequenceHeader.size()> block{};
  MPEG2VIDEOINFO info{};
  VIDEOINFOHEADER2& header = info.hdr;
  header.rcSource = header.rcTarget = {0, 0, kWidth, kHeight};
  header.dwBitRate = kBitRate;
  header.AvgTimePerFrame = kFrameTime;
  header.dwPictAspectRatioX = 16;
  header.dwPictAspectRatioY = 9;
  header.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER), .biWidth = kWidth, .biHeight = kHeight};
  // Counts the 22 header bytes only, not the rest of the block, so a reader knows where the header
  // ends.
  info.cbSequenceHeader = kSequenceHeader.size();
  info.dwProfile = kMainProfile;
  info.dwLevel = kMainLevel;
  std::memcpy(block.data(), &info, offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
  // The structure is 136 bytes long and its last field starts at 132, so the header ends at 154
  // and the block of 158 bytes closes with four zeros.
  std::memcpy(block.data() + offsetof(MPEG2VIDEOINFO, dwSequenceHeader), kSequenceHeader.data(),
              kSequenceHeader.size());

  MediaType type(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO);
  // Compressed pictures differ in length and lean on one another, hence no fixed size and a sample
  // size of 0.
  type.bFixedSizeSamples = FALSE;
  type.bTemporalCompression = TRUE;
  type.lSampleSize = 0;
  type.SetFormatBlock(FORMAT_MPEG2Video, block);
  return type;
}

MediaType BuildHdvAudioType() {
  MediaType type(MEDIATYPE_Audio, kMpegAudioSubtype);
  type.bFixedSizeSamples = TRUE;
  // With a unit of one byte, a buffer of any length holds whole samples.
  type.lSampleSize = 1;
  type.SetFormatBlock(FORMAT_WaveFormatEx, kAudioFormat);
  return type;
}

}  // namespace zd
