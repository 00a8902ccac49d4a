/*
 * Keeps encoder settings in a map from setting to number and writes each call on a mode, except
 * the one for its preset number, to the device's log. An iterator makes the presets one by one; a
 * client copies one, changes the copy and hands it to the device. The log is passed along by
 * reference from object to object, so it must outlive them all.
 */
#include "simulators/streaming/encoding_mode.h"

#include "platform/com/object.h"

namespace zd::sim {
namespace {

using streaming::EncoderSetting;
using Values = std::map<EncoderSetting, int64_t>;

class EncodingMode : public ComObjectRoot,
                     public IBMDStreamingVideoEncodingMode,
                     public IBMDStreamingMutableVideoEncodingMode {
 public:
  using Interfaces =
      InterfaceMap<IBMDStreamingVideoEncodingMode, IBMDStreamingMutableVideoEncodingMode>;

  EncodingMode(CallLog& log, uint32_t preset, Values values)
      : log_(log), preset_(preset), values_(std::move(values)) {}

  uint32_t GetPresetID() override { return preset_; }

  HRESULT GetInt(EncoderSetting setting, int64_t* value) override {
    SIMULATED_CALL(log_, "GetInt", setting);
    RETURN_HR_IF_NULL(E_POINTER, value);
    // Checked first because the lookup below would otherwise add the missing setting with a value
    // of 0.
    RETURN_HR_IF(E_INVALIDARG, !values_.contains(setting));
    *value = values_[setting];
    return S_OK;
  }

  // The copy starts with the present values and the same preset number; later changes to either
  // object do not reach the other.
  HRESULT CreateMutableVideoEncodingMode(IBMDStreamingMutableVideoEncodingMode** copy) override {
    SIMULATED_CALL(log_, "CreateMutableVideoEncodingMode", preset_);
    return MakeObject<EncodingMode>(log_, preset_, values_).CopyTo(copy);
  }

  // Flags share the map with the numbers, so GetInt reads them back as well.
  HRESULT SetFlag(EncoderSetting setting, BOOL value) override {
    SIMULATED_CALL(log_, "SetFlag", setting, value);
    return Set(setting, value);
  }

  HRESULT SetInt(EncoderSetting setting, int64_t value) override {
    SIMULATED_CALL(log_, "SetInt", setting, value);
    return Set(setting, value);
  }

 private:
  // Only settings that the preset came with can be changed. The value itself is not checked.
  HRESULT Set(EncoderSetting setting, int64_t value) {
    RETURN_HR_IF(E_INVALIDARG, !values_.contains(setting));
    values_[setting] = value;
    return S_OK;
  }

  CallLog& log_;
  const uint32_t preset_;
  Values values_;
};

class PresetIterator : public ComObjectRoot, public IBMDStreamingVideoEncodingModePresetIterator {
 public:
  using Interfaces = InterfaceMap<IBMDStreamingVideoEncodingModePresetIterator>;

  PresetIterator(CallLog& log, std::vector<uint32_t> ids) : log_(log), ids_(std::move(ids)) {}

  HRESULT Next(IBMDStreamingVideoEncodingMode** preset) override {
    SIMULATED_CALL(log_, "Next");
    // Each step makes a new object. At the end the answer is S_FALSE, and the caller's pointer is
    // left as it was.
    return next_ < ids_.size() ? MakePreset(log_, ids_[next_++]).CopyTo(preset) : S_FALSE;
  }

 private:
  CallLog& log_;
  const std::vector<uint32_t> ids_;
  size_t next_ = 0;
};

}  // namespace

// Presets differ in their number only. The settings listed here are also the full set that a mode
// accepts; any other gives E_INVALIDARG.
ComPtr<IBMDStreamingVideoEncodingMode> MakePreset(CallLog& log, uint32_t id) {
  using enum EncoderSetting;
  return MakeObject<EncodingMode>(log, id,
                                  Values{{Profile, streaming::kProfileHigh},
                                         {EntropyCoding, streaming::kEntropyCabac},
                                         {HasBFrames, FALSE},
                                         {VideoBitrate, 5000},
                                         {AudioChannels, 2},
                                         {AudioBitrate, 128}});
}

ComPtr<IBMDStreamingVideoEncodingModePresetIterator> MakePresetIterator(CallLog& log,
                                                                        std::vector<uint32_t> ids) {
  return MakeObject<PresetIterator>(log, std::move(ids));
}

}  // namespace zd::sim
