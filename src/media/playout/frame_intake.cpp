/*
 * Brings a client's frame into this process, has the transformer apply the hints and settings to
 * it, and hands back the result as an IFrameBuffer; separately turns a queue's answer to a put
 * into an HRESULT.
 */
#include "media/playout/frame_intake.h"

#include "proptree/attribute_text.h"

namespace zd {
namespace {

XMLNodePtr ParseHints(std::wstring_view text) {
  if (text.empty()) return nullptr;
  XMLNodePtr hints = CreateNode(L"hints");
  SetAttributesText(*hints, text);
  return hints;
}

}  // namespace

HRESULT FrameIntake::PrepareFrame(IUnknown* frame, std::wstring_view hints,
                                  const XMLNodeImpl& settings, ComPtr<IFrameBuffer>& prepared) {
  ComPtr<IFrameBuffer> local;
  RETURN_IF_FAILED(GetLocalFrame(frame, local));
  FramePtr transformed;
  RETURN_IF_FAILED(transformer_.ApplyFrameTransform(local.Get(), ParseHints(hints).Get(), &settings,
                                                    transformed));
  // Assigned only after both steps succeeded, so their failures leave the caller's pointer
  // untouched.
  prepared = transformed.As<IFrameBuffer>();
  return prepared ? S_OK : E_NOINTERFACE;
}

HRESULT QueuedPutResult(int32_t queueAnswer, XMLNodeImpl& settings) {
  RETURN_HR_IF(S_OK, queueAnswer >= 0);
  settings.EnsureNode(L"stat")->AddIntByPath(kRefusedPuts);
  return S_FALSE;
}

}  // namespace zd
