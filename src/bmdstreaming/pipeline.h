// The road from the device's packets to paced frames with audio:
//
//   NAL units  -> video decoder -> assembler
//   AAC frames -> audio decoder -> assembler -> rate timer -> sink
//
// Frames leave on the audio decoder's output worker, so without audio there are none.
#pragma once

#include "bmdstreaming/capture_base.h"
#include "bmdstreaming/decoder_mft.h"
#include "bmdstreaming/frame_assembler.h"
#include "bmdstreaming/rate_timer.h"
#include "interfaces/sdk_core.h"

namespace zd::streaming {

// Takes leaf locks only. The owner keeps Open and Stop apart; packets may come on any thread.
class DecodingPipeline {
 public:
  struct Setup {
    ComPtr<ISdkService> service;
    VideoFormatIndex input = eMVF_Custom;  // The signal that the device encodes.
    uint32_t audioChannels = 0;
  };

  explicit DecodingPipeline(FrameSink& sink);

  // To be stopped again, also after a failure.
  HRESULT Open(Setup setup);
  // Drops all that is on its way. No frame follows.
  void Stop();

  HRESULT PutNalUnit(std::span<const uint8_t> payload, int64_t time);
  HRESULT PutAacFrame(std::span<const uint8_t> payload, int64_t time);

 private:
  void OnPicture(const AVProps& props, IMFSample& sample);
  void OnAudio(const AVProps& props, IMFSample& sample);

  FrameSink& sink_;
  Setup setup_;  // Changes only while the decoders are stopped.
  FrameAssembler assembler_;
  MRateTimer timer_;
  DecoderMft videoDecoder_;
  DecoderMft audioDecoder_;
};

}  // namespace zd::streaming
