// The bodies the page of `vantalo serve` sends: taps, wheel turns, keys, the
// sample values and the device kind. The first byte chooses the reader, the
// rest is the body; every body is taken or refused, and nothing acts on a
// device.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "serve/requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string error;
  switch (data[0] % 5) {
    case 0: {
      host::ScreenPoint point;
      host::ReadTap(body, 480, 640, point, error);
      break;
    }
    case 1: {
      host::WheelTurn turn;
      host::ReadWheel(body, 240, 320, turn, error);
      break;
    }
    case 2: {
      std::u16string keys;
      host::ReadKeys(body, keys, error);
      break;
    }
    case 3: {
      host::SampleValues values = host::DefaultSampleValues();
      if (host::ReadValues(body, values, error)) host::ValuesJson(values).dump();
      break;
    }
    default: {
      host::DeviceKind kind;
      if (host::ReadDeviceKind(body, kind, error)) host::ScreenText(kind);
      break;
    }
  }
  return 0;
}
